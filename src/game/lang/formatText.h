#pragma once
#include <string>
#include <vector>

#include "startup/debugText.h"

namespace game {

// Fills a text's placeholders: each "%s" takes the next value as it stands (a value that
// itself holds "%s" is not expanded again), "%%" gives "%". Any other "%" sequence is kept
// as it stands, and a "%s" without a value left gives the empty text. Values take their
// plainText form.
std::string formatText(const std::string& pattern, const std::vector<std::string>& values);

template <class... V>
std::string formatText(const std::string& pattern, const V&... values) {
  return formatText(pattern, std::vector<std::string>{plainText(values)...});
}

}  // namespace game

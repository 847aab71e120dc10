#pragma once
#include <string>
#include <vector>

#include "startup/debugText.h"

namespace game {

// Fills a text's placeholders: each "%s" takes the next value as it stands (a value that
// itself holds "%s" is not expanded again), "%%" gives "%". Any other "%" sequence is kept
// as it stands, and a "%s" without a value left gives the empty text.
std::string formatText(const std::string& pattern, const std::vector<std::string>& values);

// The text of a value as formatting shows it: texts as they are, numbers in decimal,
// booleans "true"/"false".
template <class V>
std::string formatValue(const V& v) {
  if constexpr (std::is_same_v<std::decay_t<V>, bool>) return v ? "true" : "false";
  else return toString(v);
}

template <class... V>
std::string formatText(const std::string& pattern, const V&... values) {
  return formatText(pattern, std::vector<std::string>{formatValue(values)...});
}

}  // namespace game

/*
 * Copies the pattern from left to right, filling in values on the way: "%s of %s%%" with 3 and 4
 * gives "3 of 4%".
 */
#include "lang/formatText.h"

namespace game {

std::string formatText(const std::string& pattern, const std::vector<std::string>& values) {
  std::string out;
  out.reserve(pattern.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // A "%" at the very end stays.
    if (c != '%' || i + 1 >= pattern.size()) {
      out += c;
      continue;
    }
    char k = pattern[i + 1];
    if (k == '%') {
      out += '%';
      ++i;
    } else if (k == 's') {
      if (next < values.size()) out += values[next++];
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace game

#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// A language's string table as its file holds it: one JSON object from key to text.
struct HalTable {
  std::map<std::string, std::string> texts;
  std::vector<std::string> notText;  // keys whose value is not a text, left out
};

// The table of a file's text, or nothing when it does not decode to a JSON object (through
// the bounded reader: too large or too deep is refused), with `why` saying what the text is
// ("is ...", "does not hold ...").
std::optional<HalTable> readHalTable(std::string_view text, std::string* why);

}  // namespace game

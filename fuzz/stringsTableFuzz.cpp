// Arbitrary bytes as the string table (content/strings/lang/<code>.json): the table reader,
// then every text formatted as a label is, with fewer and more values than it has places.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/json.h"
#include "lang/formatText.h"
#include "lang/halTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  auto table = game::readHalTable(std::string_view(reinterpret_cast<const char*>(data), size), &why);
  if (!table) {
    if (why.empty()) __builtin_trap();
    return 0;
  }
  for (const auto& key : table->notText)
    if (table->texts.count(key)) __builtin_trap();  // a key is a text or left out, never both
  for (const auto& [key, text] : table->texts) {
    std::string none = game::formatText(text, std::vector<std::string>{});
    std::string two = game::formatText(text, std::vector<std::string>{key, "%s"});
    if (none.size() > text.size()) __builtin_trap();  // without values nothing is added
  }
  return 0;
}

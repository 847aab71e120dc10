/*
 * Parses a language file and sorts its entries into texts and the keys of entries that are not
 * text.
 */
#include "lang/halTable.h"

#include "engine/json.h"

namespace game {

std::optional<HalTable> readHalTable(std::string_view text, std::string* why) {
  std::string error;
  auto j = engine::parseJson(text, &error);
  if (!j || !j->is_object()) {
    // Each reason continues a sentence that starts with the file's name.
    if (why) *why = j ? "does not hold a JSON object" : "is " + error;
    return std::nullopt;
  }
  HalTable t;
  for (auto it = j->begin(); it != j->end(); ++it) {
    if (it->is_string()) t.texts[it.key()] = it->get<std::string>();
    else t.notText.push_back(it.key());
  }
  return t;
}

}  // namespace game

/*
 * Looks up texts by key in one language's table, and loads that table from a JSON file.
 * setLanguage() checks the code, reads the file, parses it with readHalTable() and replaces the
 * table only after all of these succeed. Until a first load succeeds, language_ is empty and get()
 * finds nothing.
 */
#include "lang/hal.h"

#include <cctype>
#include <cstdio>

#include "app.h"
#include "lang/halTable.h"
#include "startup/utils.h"

namespace game {

std::optional<std::string> Hal::get(const std::string& key) const {
  if (language_.empty()) {
    std::fprintf(stderr, "Hal error, attempting to get string with no language selected\n");
    return std::nullopt;
  }
  auto it = table_.find(key);
  if (it == table_.end()) return std::nullopt;
  return it->second;
}

bool Hal::setLanguage(const std::string& code) {
  auto fail = [&](const std::string& why) {
    app_.utils().printError("hal: cannot load the language \"" + code + "\": " + why);
    return false;
  };
  // A code names a file: letters, digits and underscores only.
  if (code.empty()) return fail("no language code");
  for (char c : code)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return fail("not a language code");
  std::string name = "content/strings/lang/" + code + ".json";
  auto& files = app_.rt().files();
  std::string why;
  auto text = files.read(name, engine::BaseDir::resource, &why);
  // `why` may stay empty on a failed read; the full path then serves as the reason.
  if (!text) return fail(why.empty() ? files.path(name, engine::BaseDir::resource) + " cannot be read" : why);
  auto table = readHalTable(*text, &why);
  if (!table) return fail(name + " " + why);
  std::string notText;
  for (const auto& key : table->notText) notText += (notText.empty() ? "" : ", ") + key;
  // Labels of such keys show nothing: say so once, when the table loads.
  if (!notText.empty())
    app_.utils().printError("hal: " + name + " holds entries that are not text, left out: " + notText);
  // Table and code change together and last, so that a failed load leaves both as they were.
  table_ = std::move(table->texts);
  language_ = code;
  return true;
}

Hal& App::hal() { return module<Hal>(); }

}  // namespace game

#pragma once
#include <map>
#include <optional>
#include <string>

#include "lang/formatText.h"

namespace game {

class App;

// The string table: texts by key in the current language, read from
// content/strings/lang/<code>.json (one JSON object from key to text).
class Hal {
 public:
  explicit Hal(App& app) : app_(app) {}

  // The key's text, or nothing when the table lacks it (or no language is set yet).
  std::optional<std::string> get(const std::string& key) const;
  // The key's text, or the empty text.
  std::string text(const std::string& key) const { return get(key).value_or(""); }
  // The key's text with its "%s" placeholders filled; nothing when the table lacks the key.
  template <class... V>
  std::optional<std::string> format(const std::string& key, const V&... values) const {
    auto t = get(key);
    if (!t) return std::nullopt;
    return formatText(*t, values...);
  }

  const std::string& getLanguage() const { return language_; }
  // Loads the language's table; on failure the error goes to the native error log and the
  // current table and code stay.
  bool setLanguage(const std::string& code);
  void init() { setLanguage("eng_us"); }

 private:
  App& app_;
  std::string language_;
  std::map<std::string, std::string> table_;
};

}  // namespace game

/*
 * Stateless rules over text and JSON values: text becomes a store only if it parses to an object,
 * log output swaps private values for a fixed mark, and numbers pass between JSON and double.
 */
#include "startup/settingsFile.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "startup/settings.h"

namespace game {

namespace {
constexpr const char* kHidden = "<hidden>";
}

std::optional<engine::Json> decodeSettings(std::string_view text, std::string* why) {
  std::string error;
  auto j = engine::parseJson(text, &error);
  if (j && j->is_object()) return j;
  if (why) *why = j ? "not a JSON object" : error;
  return std::nullopt;
}

bool isPrivateSetting(const std::string& key) {
  return key == Settings::pushTokenKey || key == Settings::sellIDKey || key == Settings::velkauidKey;
}

std::optional<engine::Json> settingForLog(const std::string& key, const std::optional<engine::Json>& value) {
  // A missing or null value passes unchanged, so the log still shows that nothing is stored.
  if (value && !value->is_null() && isPrivateSetting(key)) return engine::Json(kHidden);
  return value;
}

std::string settingsForLog(const engine::Json& store) {
  if (!store.is_object()) return store.dump();
  std::string out = "{";
  for (auto it = store.begin(); it != store.end(); ++it) {
    if (out.size() > 1) out += ',';
    out += engine::Json(it.key()).dump() + ':' + (isPrivateSetting(it.key()) ? engine::Json(kHidden).dump() : it->dump());
  }
  return out + "}";
}

std::optional<double> settingNumber(const engine::Json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  while (end && *end && std::isspace(static_cast<unsigned char>(*end))) ++end;
  // The number must use up the whole text apart from trailing blanks: "12 " gives 12, "12a" stops
  // at the "a" and is refused, and "inf" fails the finite test.
  if (!s.empty() && end && *end == '\0' && std::isfinite(d)) return d;
  return std::nullopt;
}

engine::Json storedNumber(double n) {
  // Doubles hold whole numbers of this size exactly, so 3.0 becomes 3 without loss; infinity
  // passes the first test and is kept from the cast by the second.
  if (n == std::floor(n) && std::fabs(n) < 9e15) return static_cast<long long>(n);
  return n;
}

}  // namespace game

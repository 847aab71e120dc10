/*
 * Replaces secrets in a text in two passes: first the registered values, wherever they occur and
 * with exact case, then whatever follows one of the known names. The second pass thus also covers
 * values that were not registered.
 */
#include "startup/secretMask.h"

#include <cctype>

#include "app.h"

namespace game {

SecretMask& App::secretMask() { return module<SecretMask>(); }

namespace {

constexpr const char* kSecretNames[] = {"password", "doublelogintoken", "facebookToken", "token", "key"};

bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Masks the value after `name=` (form or query) and after `"name":"` (JSON), case-blind.
void maskNamed(std::string& text, const std::string& name) {
  std::string lower = text;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string n = name;
  for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t pos = 0, from = 0;
  while ((pos = lower.find(n, from)) != std::string::npos) {
    std::size_t end = pos + n.size();
    from = end;
    // The name must stand alone: token does not match inside mytoken or doublelogintoken, the
    // latter having its own entry in the list.
    if ((pos > 0 && nameChar(lower[pos - 1])) || (end < lower.size() && nameChar(lower[end]))) continue;
    std::size_t v = end;
    char stop = 0;
    if (v < lower.size() && lower[v] == '=') {
      ++v;
      stop = '&';
    } else if (v + 1 < lower.size() && lower[v] == '"') {
      ++v;
      while (v < lower.size() && (lower[v] == ' ' || lower[v] == ':')) ++v;
      if (v >= lower.size() || lower[v] != '"') continue;
      ++v;
      stop = '"';
    } else {
      continue;
    }
    std::size_t e = v;
    while (e < lower.size() && lower[e] != stop && !(stop == '&' && std::isspace(static_cast<unsigned char>(lower[e]))))
      ++e;
    // An empty value, as in token=&x=1, is left as it is.
    if (e == v) continue;
    text.replace(v, e - v, SecretMask::hidden);
    // Both strings get the same replacement, because positions found in the lower-case copy are
    // used in the original and must stay equal. For example, token=abc&x=1 becomes token=****&x=1.
    lower.replace(v, e - v, SecretMask::hidden);
    from = v + 4;
  }
}

}  // namespace

void SecretMask::addSecret(const std::string& value) {
  if (value.size() >= 4) secrets_.insert(value);
}

std::string SecretMask::mask(std::string text) const {
  for (auto& s : secrets_) {
    std::size_t pos = 0;
    while ((pos = text.find(s, pos)) != std::string::npos) {
      text.replace(pos, s.size(), hidden);
      // Steps over the four stars just written, so a registered value that itself consists of
      // stars cannot match its own replacement endlessly.
      pos += 4;
    }
  }
  for (const char* name : kSecretNames) maskNamed(text, name);
  return text;
}

}  // namespace game

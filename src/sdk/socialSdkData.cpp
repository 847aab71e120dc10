/*
 * Reads single values out of the text a sign-in sends back. queryValue cuts the query out of an
 * address and compares its decoded keys one by one, while accessTokenOf looks into a parsed JSON
 * body. Neither keeps state between calls, and both answer nullopt when the value is missing.
 */
#include "sdk/socialSdkData.h"

#include "engine/json.h"

namespace sdk {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A malformed escape stays as it stands: "%41" becomes "A", but "%4" and "%zz" pass through
// unchanged.
std::string decode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') out += ' ';
    else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else out += s[i];
  }
  return out;
}

}  // namespace

std::optional<std::string> queryValue(const std::string& url, const std::string& key) {
  std::size_t q = url.find('?');
  if (q == std::string::npos) return std::nullopt;
  std::size_t end = url.find('#', q);
  std::string query = url.substr(q + 1, end == std::string::npos ? std::string::npos : end - q - 1);
  std::size_t at = 0;
  while (at <= query.size()) {
    std::size_t amp = query.find('&', at);
    std::string pair = query.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
    std::size_t eq = pair.find('=');
    // The first match wins. Without "=", eq is npos and substr takes the whole pair, so "a&b=1"
    // gives an empty text for "a", not nullopt.
    if (decode(pair.substr(0, eq)) == key) return eq == std::string::npos ? "" : decode(pair.substr(eq + 1));
    if (amp == std::string::npos) break;
    at = amp + 1;
  }
  return std::nullopt;
}

std::optional<std::string> accessTokenOf(std::string_view body) {
  auto j = engine::parseJson(body);
  if (!j || !j->is_object()) return std::nullopt;
  auto t = j->find("access_token");
  if (t == j->end() || !t->is_string() || t->get<std::string>().empty()) return std::nullopt;
  return t->get<std::string>();
}

}  // namespace sdk

#include "devserver/requestLog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace devserver {

namespace {

// Keys, tokens, sign-in codes, receipts and their signatures: anything that lets its holder
// act as a player, by the whole name or by a part of it ("access_token", "pushtoken").
bool isSecret(const std::string& name) {
  std::string n = name;
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* whole : {"code", "signeddata", "signature", "receipt", "authorization", "cookie"})
    if (n == whole) return true;
  for (const char* part : {"token", "password", "secret", "key"})
    if (n.find(part) != std::string::npos) return true;
  return false;
}

// Control characters and the backslash are written as escapes: a line of the log is one
// request, whatever the request held.
std::string escaped(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

std::string requestLogLine(const Request& r, int status) {
  std::string line = escaped(r.method) + " " + escaped(r.path);
  char sep = '?';
  for (const auto& [k, v] : r.params) {
    line += sep + escaped(k) + "=" + (isSecret(k) ? std::string("***") : escaped(v.substr(0, 64)));
    sep = '&';
  }
  std::string who = r.header("qvid");
  if (!who.empty()) line += " qvid=" + escaped(who.substr(0, 20));
  line += " -> " + std::to_string(status);
  return line;
}

}  // namespace devserver

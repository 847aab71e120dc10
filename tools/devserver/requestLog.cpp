#include "devserver/requestLog.h"

#include <strings.h>

namespace devserver {

namespace {

bool isSecret(const std::string& name) {
  for (const char* s : {"password", "doublelogintoken", "facebookToken", "facebookaccesstoken", "signature",
                        "signeddata", "receipt", "token"})
    if (strcasecmp(name.c_str(), s) == 0) return true;
  return false;
}

}  // namespace

std::string requestLogLine(const Request& r, int status) {
  std::string line = r.method + " " + r.path;
  char sep = '?';
  for (const auto& [k, v] : r.params) {
    line += sep + k + "=" + (isSecret(k) ? std::string("***") : v.substr(0, 64));
    sep = '&';
  }
  std::string who = r.header("qvid");
  if (!who.empty()) line += " qvid=" + who.substr(0, 20);
  line += " -> " + std::to_string(status);
  return line;
}

}  // namespace devserver

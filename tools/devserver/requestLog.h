#pragma once
#include <string>

#include "devserver/devServer.h"

namespace devserver {

// One log line for an answered request: method, path, the query and form parameters and the
// status (0: the connection was cut). Passwords, login and access tokens and receipts show as
// "***".
std::string requestLogLine(const Request& r, int status);

}  // namespace devserver

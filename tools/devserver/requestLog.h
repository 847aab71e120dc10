#pragma once
#include <string>

#include "devserver/devServer.h"

namespace devserver {

// One log line for an answered request: method, path, the query and form parameters and the
// status (0: the connection was cut). Keys, tokens, sign-in codes, receipts and signatures
// show as "***"; control characters as escapes, so that one line is always one request.
std::string requestLogLine(const Request& r, int status);

}  // namespace devserver

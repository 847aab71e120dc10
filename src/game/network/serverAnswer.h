#pragma once
#include <string>

namespace game {

// The completion record of a request as the queue hands it to a failure callback.
struct ServerAnswer {
  bool isError = false;  // a transport failure rather than an HTTP status
  std::string response;  // the body, or the transport failure's text
  int status = 0;
  std::string url;
};

}  // namespace game

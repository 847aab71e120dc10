#pragma once
#include <string>

namespace game {

// The completion record of a request as the queue hands it to its callbacks.
struct ServerAnswer {
  bool isError = false;  // a transport failure rather than an HTTP status
  std::string response;  // the body, or the transport failure's text
  int status = 0;        // 0 on a transport failure
  std::string url;
  bool tooLarge = false;  // with isError: the answer passed its size cap and was cut off
};

// What the queue keeps of each request (built by the client).
struct RequestInfo {
  std::string reqType;  // "1702" to "1734"
  std::string msg;      // the request's name, for logs
  int nbRetries = 0;    // re-sends allowed after a retryable answer
  bool isSequential = false;
  bool isBlocking = false;
  // A quiet request shows no reconnect text and hands every failure, transport ones too, to
  // its own failure callback (the error manager never hears of it).
  bool quiet = false;
  int reqId = 0;  // given by the queue
  std::string toString() const;
};

}  // namespace game

#pragma once
#include <memory>

#include "engine/net/httpClient.h"

namespace game {

class App;

// The engine HTTP client the online services share, trusting the CA file of the app's
// options (the system's without one). Peer and host verification cannot be turned off.
class HttpService {
 public:
  explicit HttpService(App& app);
  engine::net::HttpClient& client() { return *client_; }

 private:
  std::unique_ptr<engine::net::HttpClient> client_;
};

}  // namespace game

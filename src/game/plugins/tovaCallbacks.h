#pragma once
#include <string>

#include "engine/json.h"

namespace game {

class App;

// The named handlers of the platform SDK's events, called by the bridge after the request
// listeners as handler(eventId, requestId, data).
class TovaCallbacks {
 public:
  explicit TovaCallbacks(App& app) : app_(app) {}

  bool has(const std::string& name) const;
  void run(const std::string& name, int eventId, int requestId, const engine::Json& data);
  // iOS: set when the SDK first reports its server addresses, cleared by "ServerUnavailable".
  bool sdkLoggedIn() const { return sdkLoggedIn_; }

 private:
  void serverError(int requestId);
  void serverUnavailable(int requestId);
  void storeId(const char* key, const engine::Json& data);
  void serversURLsReceived();
  void getMessageDone(const engine::Json& data);
  App& app_;
  bool sdkLoggedIn_ = false;
};

}  // namespace game

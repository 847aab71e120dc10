#pragma once
#include <string>

#include "engine/json.h"

namespace game {

class App;

// Where the native shell writes its messages into the game: the ad SDK's "presentAd" and
// "dismissAd" go to the ad wrapper, a banner tap ("bannerClick" {rect}) to telemetry.
// Messages it does not know are logged and dropped.
class Responder {
 public:
  explicit Responder(App& app) : app_(app) {}
  void onMessage(const std::string& name, const engine::Json& data);

 private:
  App& app_;
};

}  // namespace game

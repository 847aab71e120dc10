#pragma once
#include <string>
#include <vector>

#include "engine/runtime.h"

namespace game {

// The app configuration the engine reads before the game starts.
struct AppConfig {
  double contentWidth = 320, contentHeight = 480;
  std::string scale = "letterbox";  // the whole content area stays visible
  int fps = 30;
  // Push notification kinds registered for on iPhone.
  std::vector<std::string> notificationTypes{"badge", "sound", "alert"};
  // The store's catalogue ids: the ad removal is sold under four, and only these can count
  // as owned.
  std::vector<std::string> adRemovalIds{"com.tindral.adremoval", "com.tindral.adremoval.sale",
                                        "com.tindral.adremoval.bundle", "com.tindral.adremoval.legacy"};
  std::string economy1Id = "com.tindral.economy1", economy2Id = "com.tindral.economy2";
  std::string smallTokensId = "com.tindral.tokens.small", mediumTokensId = "com.tindral.tokens.medium",
              largeTokensId = "com.tindral.tokens.large";
};

const AppConfig& appConfig();
// The runtime settings that follow from the configuration.
void applyConfig(engine::RuntimeConfig& cfg);

}  // namespace game

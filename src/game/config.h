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
  // The social network's web API and sign-in bases; [serverurl] is the game server, whose
  // double serves both in this build. The developer switches "SocialApiUrl" and
  // "SocialSignInUrl" override them (and may name [serverurl] too).
  std::string socialApiUrl = "[serverurl]social/";
  std::string socialSignInUrl = "[serverurl]social/";
};

const AppConfig& appConfig();
// The runtime settings that follow from the configuration.
void applyConfig(engine::RuntimeConfig& cfg);

}  // namespace game

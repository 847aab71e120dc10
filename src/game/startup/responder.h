#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/json.h"

namespace game {

class App;

// The global `responder`: where the native shell writes its messages, each under its kind
// ("launch", "url", "alert", "bannerClick", "presentAd", "dismissAd"), handled at once and
// never stored. A launch is tracked (and the version marker "ver" kept); an unknown kind is
// ignored.
class Responder {
 public:
  static constexpr const char* versionFile = "ver";
  static constexpr double launchUrlWindowMs = 1;

  explicit Responder(App& app) : app_(app) {}
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;

  void write(const std::string& kind, const engine::Json& value);
  void onMessage(const std::string& kind, const engine::Json& value) { write(kind, value); }
  // True for an address that begins with "fb" and the game's social-network id.
  bool isSocialAddress(const std::string& url) const;

 private:
  void onLaunch(const engine::Json& value);
  void onUrl(const engine::Json& value);
  void send(const std::string& event, const engine::Json& key = nullptr, const engine::Json& value = nullptr);
  App& app_;
  bool launchedWithUrl_ = false;
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

}  // namespace game

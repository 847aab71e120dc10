#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "closure/cmd.h"
#include "engine/json.h"

namespace game {

class App;

// What the start-up sequence, the responder and the login screens need of the online
// services (queue, client, connectivity, social network, ads) as one small interface. The
// online layer links its modules when it starts; tests link scripted fakes. Until linked,
// the stand-in is an offline network: never reachable once its first probe has answered.
class BootNetwork {
 public:
  virtual ~BootNetwork() = default;
  // --- boot steps
  virtual void initRequestQueue() = 0;
  virtual void initSocialNetwork() = 0;
  virtual void initDictionary() = 0;
  virtual void startConnectivity() = 0;
  // While held, a failed request or probe keeps its state but changes no scene, shows no
  // alert and logs nobody out: the onboarding runs offline.
  virtual void holdNetworkFailures(bool hold) = 0;
  // The about page, as a quiet request: no reconnect text, every failure to `failed`.
  virtual void getAboutPage(std::function<void(const std::string& page)> ok, std::function<void()> failed) = 0;
  // --- the login flow
  virtual void initAds() = 0;
  virtual void startCheckOnResume() = 0;
  virtual void addReachabilityListener(std::function<void()> listener) = 0;
  virtual bool isReachable() const = 0;
  virtual bool beforeFirstPoll() const = 0;
  virtual bool isConnected() const = 0;
  virtual bool isConnecting() const = 0;
  virtual void tryAutoConnect() = 0;
  // --- the login screens
  // A guest connect: the cached guest id, else a new guest account; `onSuccess` after it.
  virtual void guestConnect(Command onSuccess) = 0;
  // The developer-id login (method "dev"): the account of that id; nothing is cached for a
  // later start.
  virtual void developerConnect(const std::string& id, Command onSuccess) = 0;
  virtual void socialLogin() = 0;
  virtual bool isSocialLoginRunning() const = 0;
  // The global logout, to the scene (the login scene when none).
  virtual void logout(const std::optional<std::string>& sceneName = std::nullopt) = 0;
};

// What they need of the platform SDK bridge, the attribution and ad SDKs and telemetry.
class BootPlatform {
 public:
  virtual ~BootPlatform() = default;
  virtual void initTova() = 0;
  virtual bool isTovaInitialized() const = 0;
  virtual void initAttribution() = 0;
  virtual void sendTrackingEvent(const std::string& event, const engine::Json& key1 = nullptr,
                                 const engine::Json& value1 = nullptr, const engine::Json& key2 = nullptr,
                                 const engine::Json& value2 = nullptr) = 0;
  virtual void onFunnelProgression(int step) = 0;
  virtual void onGameStartLoading() = 0;
  virtual void onGameLoaded() = 0;
  virtual void onGuestLogin() = 0;
  virtual void onAdClicked(double width, double height) = 0;
  // "presentAd" and "dismissAd" of the native shell, for the ad wrapper.
  virtual void adNativeEvent(const std::string& kind, const engine::Json& value) = 0;
};

// The linked services, or the built-in ones: the platform SDK bridge and telemetry, and an
// offline network until the online services link theirs.
class BootLinks {
 public:
  explicit BootLinks(App& app);
  ~BootLinks();
  BootLinks(const BootLinks&) = delete;
  BootLinks& operator=(const BootLinks&) = delete;

  BootNetwork& network() { return *network_; }
  BootPlatform& platform() { return *platform_; }
  // nullptr puts the stand-in back. The object must outlive its use.
  void setNetwork(BootNetwork* n);
  void setPlatform(BootPlatform* p);
  // Links the network to the app's online modules (queue, client, monitor, error manager,
  // facade, social network, ads); made once, set as the network now.
  void linkOnlineServices();

 private:
  struct StandIns;
  App& app_;
  std::unique_ptr<StandIns> standIns_;
  std::unique_ptr<BootNetwork> online_;
  BootNetwork* network_;
  BootPlatform* platform_;
};

}  // namespace game

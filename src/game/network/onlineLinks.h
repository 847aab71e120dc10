#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "network/serverAnswer.h"
#include "plugins/kestrunWrapperInterface.h"

namespace game {

class App;

// What the online core needs of the social network (network/facebookManager). Its issue
// fills it; until then the stand-in below is never logged in.
class FacebookManagerInterface {
 public:
  virtual ~FacebookManagerInterface() = default;
  // The start-up's init step (the SDK's session restored, listeners set); nothing by default.
  virtual void init() {}
  // True while a login started by login() has not ended; a login screen ignores taps then.
  virtual bool isLoginRunning() const { return false; }
  // Starts the social-network login; listeners hear its events.
  virtual void login() = 0;
  // A listener gets each event's phase ("loginStarted", "login", ...) and returns true to
  // stay registered, false to be dropped after the call.
  virtual void addListener(std::function<bool(const std::string& phase)> listener) = 0;
  virtual void logout() = 0;
};

// What the global logout needs of the cross-promotion strip (discovery/discovery).
class DiscoveryInterface {
 public:
  virtual ~DiscoveryInterface() = default;
  virtual void clear() = 0;
};

// The telemetry calls of the online core (`tapi`).
class NetworkTapiInterface {
 public:
  virtual ~NetworkTapiInterface() = default;
  // info: the failed request's, null for probes and social-network calls.
  virtual void trackError(const std::string& description, const RequestInfo* info, const ServerAnswer& answer) = 0;
  // Once per run: the number of playing friends the server returned.
  virtual void sendNbFriendsEvent(int count) = 0;
};

// The services later issues provide, each replaceable; until set, the app's telemetry
// facade and stand-ins that do nothing.
class OnlineLinks {
 public:
  explicit OnlineLinks(App& app);
  ~OnlineLinks();
  FacebookManagerInterface& facebook() { return *facebook_; }
  DiscoveryInterface& discovery() { return *discovery_; }
  NetworkTapiInterface& tapi() { return *tapi_; }
  // The live turn's ad hooks until the ad wrapper lands: every continuation runs at once.
  KestrunWrapperInterface& noAds();
  // nullptr puts the stand-in back. The object must outlive its use.
  void setFacebook(FacebookManagerInterface* f);
  void setDiscovery(DiscoveryInterface* d);
  void setTapi(NetworkTapiInterface* t);

 private:
  struct StandIns;
  std::unique_ptr<StandIns> standIns_;
  FacebookManagerInterface* facebook_;
  DiscoveryInterface* discovery_;
  NetworkTapiInterface* tapi_;
};

}  // namespace game

#include "network/onlineLinks.h"

#include "app.h"
#include "startup/tapi.h"

namespace game {

OnlineLinks& App::onlineLinks() { return module<OnlineLinks>(); }

namespace {

// A listener given here is dropped without being called, so code waiting for a login event hears
// nothing.
class NoFacebook : public FacebookManagerInterface {
 public:
  void login() override {}
  void addListener(std::function<bool(const std::string&)>) override {}
  void logout() override {}
};

class NoDiscovery : public DiscoveryInterface {
 public:
  void clear() override {}
};

// The app's telemetry facade behind the online core's two calls.
class TapiBridge : public NetworkTapiInterface {
 public:
  explicit TapiBridge(App& app) : app_(app) {}
  void trackError(const std::string& description, const RequestInfo* info, const ServerAnswer& answer) override {
    // Lives only for this call. Without info it stays unused and null is passed on.
    engine::Json j;
    if (info)
      j = {{"reqType", info->reqType},
           {"msg", info->msg},
           {"nbRetries", info->nbRetries},
           {"isSequential", info->isSequential},
           {"isBlocking", info->isBlocking}};
    app_.tapi().trackError(description, info ? &j : nullptr, &answer);
  }
  void sendNbFriendsEvent(int count) override { app_.tapi().sendNbFriendsEvent(count); }

 private:
  App& app_;
};

// Ignores the count and runs the continuation before returning, so the game flow goes on; an empty
// command is skipped.
class NoAds : public KestrunWrapperInterface {
 public:
  void showAdAfterAttemptIfNeeded(int, Command cmd) override {
    if (cmd) cmd();
  }
  void showAdAfterWordIfNeeded(int, Command cmd) override {
    if (cmd) cmd();
  }
};

}  // namespace

struct OnlineLinks::StandIns {
  explicit StandIns(App& app) : tapi(app) {}
  NoFacebook facebook;
  NoDiscovery discovery;
  TapiBridge tapi;
  NoAds ads;
};

// standIns_ is declared before the pointers, so it exists when their addresses are taken.
OnlineLinks::OnlineLinks(App& app)
    : standIns_(std::make_unique<StandIns>(app)),
      facebook_(&standIns_->facebook),
      discovery_(&standIns_->discovery),
      tapi_(&standIns_->tapi) {}

// Defined here because unique_ptr needs the complete StandIns to delete it.
OnlineLinks::~OnlineLinks() = default;

void OnlineLinks::setFacebook(FacebookManagerInterface* f) { facebook_ = f ? f : &standIns_->facebook; }
void OnlineLinks::setDiscovery(DiscoveryInterface* d) { discovery_ = d ? d : &standIns_->discovery; }
void OnlineLinks::setTapi(NetworkTapiInterface* t) { tapi_ = t ? t : &standIns_->tapi; }
KestrunWrapperInterface& OnlineLinks::noAds() { return standIns_->ads; }

}  // namespace game

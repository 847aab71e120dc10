#include "network/onlineLinks.h"

#include "app.h"
#include "startup/utils.h"

namespace game {

OnlineLinks& App::onlineLinks() { return module<OnlineLinks>(); }

namespace {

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

// Telemetry that only logs: the events reach the log (masked like every line) and no SDK.
class LoggingTapi : public NetworkTapiInterface, public TapiInterface {
 public:
  explicit LoggingTapi(App& app) : app_(app) {}
  void trackError(const std::string& description, const std::optional<std::string>& info,
                  const ServerAnswer& answer) override {
    log("trackError", description, info.value_or("None"), answer.isError ? "NIL" : std::to_string(answer.status));
  }
  void sendNbFriendsEvent(int count) override {
    if (friendsSent_) return;
    friendsSent_ = true;
    log("sendNbFriendsEvent", std::to_string(count));
  }
  void onFunnelProgression(int step) override { log("onFunnelProgression", std::to_string(step)); }
  void onGameStarted(const std::string& kind, int n) override { log("onGameStarted", kind, std::to_string(n)); }
  void onGameCont(const std::string& kind, int n) override { log("onGameCont", kind, std::to_string(n)); }
  void onWordFound(const std::string& hunted, int guesses) override {
    log("onWordFound", hunted, std::to_string(guesses));
  }
  void onWordMissed(const std::string& word) override { log("onWordMissed", word); }
  void onWordSkipped(const std::string& word) override { log("onWordSkipped", word); }
  void onRoundEnded() override { log("onRoundEnded"); }
  void onGameEnded() override { log("onGameEnded"); }
  void onInvalidWordWarning(const std::string& hunted, const std::string& word) override {
    log("onInvalidWordWarning", hunted, word);
  }
  void onPowerUpUsed(int type, int n, const std::string& hunted) override {
    log("onPowerUpUsed", std::to_string(type), std::to_string(n), hunted);
  }

 private:
  template <class... T>
  void log(const std::string& event, const T&... values) {
    std::string line = event;
    ((line += " " + std::string(values)), ...);
    app_.utils().log("TRACKING", line);
  }
  App& app_;
  bool friendsSent_ = false;
};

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
  LoggingTapi tapi;
  NoAds ads;
};

OnlineLinks::OnlineLinks(App& app)
    : standIns_(std::make_unique<StandIns>(app)),
      facebook_(&standIns_->facebook),
      discovery_(&standIns_->discovery),
      tapi_(&standIns_->tapi) {}

OnlineLinks::~OnlineLinks() = default;

void OnlineLinks::setFacebook(FacebookManagerInterface* f) { facebook_ = f ? f : &standIns_->facebook; }
void OnlineLinks::setDiscovery(DiscoveryInterface* d) { discovery_ = d ? d : &standIns_->discovery; }
void OnlineLinks::setTapi(NetworkTapiInterface* t) { tapi_ = t ? t : &standIns_->tapi; }
TapiInterface& OnlineLinks::turnTapi() { return standIns_->tapi; }
KestrunWrapperInterface& OnlineLinks::noAds() { return standIns_->ads; }

}  // namespace game

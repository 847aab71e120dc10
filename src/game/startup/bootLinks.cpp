/*
 * Supplies the network and platform objects that the start-up uses until others are linked.
 * BootLinks owns one built-in object of each kind and points at them from construction, so callers
 * get a usable object without checking for null. The setters only swap those pointers. The
 * built-in network reports itself unreachable throughout, while the platform object forwards its
 * calls to the app's plugin wrappers and telemetry.
 */
#include "startup/bootLinks.h"

#include <vector>

#include "app.h"
#include "startup/utils.h"
#include "plugins/fennalWrapper.h"
#include "plugins/kestrunWrapper.h"
#include "plugins/tovaWrapper.h"
#include "startup/tapi.h"
#include "state/gameStateModule.h"

namespace game {

namespace {

// No game server: the first probe finds the network unreachable. Everything else only logs.
class OfflineNetwork : public BootNetwork {
 public:
  explicit OfflineNetwork(App& app) : app_(app) {}
  void initRequestQueue() override {}
  void initSocialNetwork() override {}
  void initDictionary() override {}
  void startConnectivity() override {}
  void holdNetworkFailures(bool) override {}
  void getAboutPage(std::function<void(const std::string&)>, std::function<void()> failed) override {
    // Runs inside the call itself, so the caller's failure handler has finished before
    // getAboutPage returns.
    if (failed) failed();
  }
  void initAds() override {}
  void startCheckOnResume() override {
    if (!beforeFirstPoll_) return;
    // Cleared before the listeners run, so that they already see the first poll as answered. Later
    // calls return above and notify nobody.
    beforeFirstPoll_ = false;
    // Iterates over a copy, since a listener that adds another one could reallocate the vector
    // during the loop.
    auto listeners = listeners_;
    for (auto& l : listeners) l();
  }
  // A listener added after the first check is never called here; Boot::startLoginFlow adds its own
  // that late and therefore calls onReachability itself.
  void addReachabilityListener(std::function<void()> listener) override { listeners_.push_back(std::move(listener)); }
  bool isReachable() const override { return false; }
  bool beforeFirstPoll() const override { return beforeFirstPoll_; }
  bool isConnected() const override { return false; }
  bool isConnecting() const override { return false; }
  void tryAutoConnect() override { note("tryAutoConnect"); }
  // The success command is dropped, since no connect can succeed here.
  void guestConnect(Command) override { note("guestConnect"); }
  void developerConnect(const std::string&, Command) override { note("developerConnect"); }
  void socialLogin() override { note("socialLogin"); }
  bool isSocialLoginRunning() const override { return false; }
  void logout(const std::optional<std::string>&) override { note("logout"); }

 private:
  void note(const char* what) { app_.utils().log("NETWORK", std::string(what) + ": the online services are not there"); }
  App& app_;
  bool beforeFirstPoll_ = true;
  std::vector<std::function<void()>> listeners_;
};

// The platform SDK bridge, telemetry, and the attribution and ad wrappers.
class TovaPlatform : public BootPlatform {
 public:
  explicit TovaPlatform(App& app) : app_(app) {}
  void initTova() override { app_.tovaWrapper().init(); }
  bool isTovaInitialized() const override { return app_.tovaWrapper().isInitialized(); }
  void initAttribution() override { app_.fennalWrapper().init(); }
  void sendTrackingEvent(const std::string& event, const engine::Json& k1, const engine::Json& v1, const engine::Json& k2,
                         const engine::Json& v2) override {
    app_.tovaWrapper().sendTrackingEvent(event, k1, v1, k2, v2);
  }
  void onFunnelProgression(int step) override { app_.tapi().onFunnelProgression(step); }
  void onGameStartLoading() override { app_.tapi().onGameStartLoading(); }
  void onGameLoaded() override { app_.tapi().onGameLoaded(); }
  void onGuestLogin() override { app_.tapi().onGuestLogin(); }
  void onAdClicked(double w, double h) override { app_.tapi().onAdClicked(w, h); }
  void adNativeEvent(const std::string& kind, const engine::Json& value) override {
    app_.kestrunWrapper().nativeEvent(kind, value);
  }

 private:
  App& app_;
};

}  // namespace

struct BootLinks::StandIns {
  explicit StandIns(App& app) : network(app), platform(app) {}
  OfflineNetwork network;
  TovaPlatform platform;
};

BootLinks& App::bootLinks() { return module<BootLinks>(); }

// standIns_ is declared before the two pointers and so is built first, which lets them take
// addresses inside it.
BootLinks::BootLinks(App& app)
    : app_(app), standIns_(std::make_unique<StandIns>(app)), network_(&standIns_->network), platform_(&standIns_->platform) {}

// Defined here because destroying the unique_ptr needs the complete StandIns type, which the
// header only declares.
BootLinks::~BootLinks() = default;

// The pointer does not own its target, so replacing a network leaves the earlier object alive with
// its owner.
void BootLinks::setNetwork(BootNetwork* n) { network_ = n ? n : &standIns_->network; }
void BootLinks::setPlatform(BootPlatform* p) { platform_ = p ? p : &standIns_->platform; }

}  // namespace game

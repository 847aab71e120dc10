// The start-up's network linked to the online modules.
#include "app.h"
#include "data/dictionarySingleton.h"
#include "network/client.h"
#include "network/connectivityMonitor.h"
#include "network/netUtils.h"
#include "network/networkErrorManager.h"
#include "network/onlineLinks.h"
#include "network/requestManager.h"
#include "network/requests.h"
#include "plugins/kestrunWrapper.h"
#include "startup/bootLinks.h"

namespace game {

namespace {

// Forwards the start-up's calls to the app's online modules, asking the app for the module at each
// call. It keeps no connection state of its own; the one thing it remembers is whether the ads
// were started.
class OnlineNetwork : public BootNetwork {
 public:
  explicit OnlineNetwork(App& app) : app_(app) {}
  void initRequestQueue() override { app_.requestManager().init(); }
  void initSocialNetwork() override { app_.onlineLinks().facebook().init(); }
  void initDictionary() override { app_.dictionarySingleton().init(app_.connectivityMonitor(), app_.requests()); }
  void startConnectivity() override { app_.connectivityMonitor().start(); }
  void holdNetworkFailures(bool hold) override { app_.networkErrorManager().holdFailures(hold); }
  void getAboutPage(std::function<void(const std::string&)> ok, std::function<void()> failed) override {
    // Reduces the server's answer to what BootNetwork promises: the response text on success and a
    // bare signal on failure, with the failure's details dropped. Either callback may be empty.
    app_.requests().getAboutPage(
        [ok = std::move(ok)](const ServerAnswer& a) {
          if (ok) ok(a.response);
        },
        [failed = std::move(failed)](const ServerAnswer&) {
          if (failed) failed();
        });
  }
  void initAds() override {
    // A second call would register a second connectivity listener, and the ad wrapper would then
    // hear each change twice.
    if (adsStarted_) return;
    adsStarted_ = true;
    app_.kestrunWrapper().init();
    // A configuration that could not be fetched is fetched again once the network is back.
    App* app = &app_;
    // The listener holds a plain pointer to the app and has no removal here, so it checks the
    // app's token before using that pointer.
    std::weak_ptr<const void> alive = app_.aliveToken();
    app_.connectivityMonitor().addListener([app, alive] {
      // The state is read when the listener runs, so the wrapper hears of losses as well as
      // returns.
      if (alive.lock()) app->kestrunWrapper().onReachability(app->connectivityMonitor().isReachable());
    });
  }
  void startCheckOnResume() override { app_.connectivityMonitor().startCheckOnResume(); }
  void addReachabilityListener(std::function<void()> listener) override {
    app_.connectivityMonitor().addListener(std::move(listener));
  }
  bool isReachable() const override { return app_.connectivityMonitor().isReachable(); }
  bool beforeFirstPoll() const override { return app_.connectivityMonitor().beforeFirstPoll(); }
  // Reachability comes from the monitor but the connection from the client, so a reachable network
  // may still have nobody logged in. Boot::onReachability relies on that difference to choose the
  // login scene.
  bool isConnected() const override { return app_.client().isConnected(); }
  bool isConnecting() const override { return app_.client().isConnecting(); }
  void tryAutoConnect() override { app_.client().tryAutoConnect(); }
  void guestConnect(Command onSuccess) override {
    // No id: the cached guest (with its key), else a new guest account.
    Client::ConnectOptions o;
    o.method = Client::methods.kavo;
    app_.client().userConnect(std::nullopt, o, std::move(onSuccess));
  }
  void developerConnect(const std::string& id, Command onSuccess) override {
    Client::ConnectOptions o;
    o.method = Client::methods.dev;
    // Unlike guestConnect, this passes an explicit id, so the account is the caller's choice.
    app_.client().userConnect(id, o, std::move(onSuccess));
  }
  void socialLogin() override { app_.onlineLinks().facebook().login(); }
  bool isSocialLoginRunning() const override { return app_.onlineLinks().facebook().isLoginRunning(); }
  void logout(const std::optional<std::string>& sceneName) override { app_.netUtils().logout(sceneName); }

 private:
  App& app_;
  bool adsStarted_ = false;
};

}  // namespace

void BootLinks::linkOnlineServices() {
  // The object is kept when another network is set in between, so linking again brings back the
  // same one with its adsStarted_ flag intact, and the ads are not started twice.
  if (!online_) online_ = std::make_unique<OnlineNetwork>(app_);
  setNetwork(online_.get());
}

}  // namespace game

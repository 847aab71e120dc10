#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app.h"
#include "startup/bootLinks.h"

namespace testing_support {

// The online services as the boot sees them, scripted: every call is logged by name, the
// reachability state is set by the test (update() calls the listeners), and the about page
// and connects wait until the test answers them.
class FakeBootNetwork : public game::BootNetwork {
 public:
  void initRequestQueue() override { calls.push_back("initRequestQueue"); }
  void initSocialNetwork() override { calls.push_back("initSocialNetwork"); }
  void initDictionary() override { calls.push_back("initDictionary"); }
  void startConnectivity() override { calls.push_back("startConnectivity"); }
  void holdNetworkFailures(bool hold) override {
    held = hold;
    calls.push_back(hold ? "hold" : "release");
  }
  void getAboutPage(std::function<void(const std::string&)> ok, std::function<void()> failed) override {
    calls.push_back("getAboutPage");
    aboutOk = std::move(ok);
    aboutFailed = std::move(failed);
  }
  void initAds() override { calls.push_back("initAds"); }
  void startCheckOnResume() override { calls.push_back("startCheckOnResume"); }
  void addReachabilityListener(std::function<void()> l) override { listeners.push_back(std::move(l)); }
  bool isReachable() const override { return reachable; }
  bool beforeFirstPoll() const override { return firstPollPending; }
  bool isConnected() const override { return connected; }
  bool isConnecting() const override { return connecting; }
  void tryAutoConnect() override;
  void guestConnect(game::Command onSuccess) override;
  void developerConnect(const std::string& id, game::Command onSuccess) override;
  void socialLogin() override { calls.push_back("socialLogin"); }
  bool isSocialLoginRunning() const override { return socialRunning; }
  void logout(const std::optional<std::string>& scene) override {
    connected = false;
    calls.push_back("logout " + scene.value_or(""));
  }

  // A reachability update: the state, then every listener.
  void update(bool isReachable);
  // Answers the connect that waits: success runs its command.
  void finishConnect(bool success);
  int count(const std::string& call) const;

  std::vector<std::string> calls;
  std::vector<std::function<void()>> listeners;
  bool reachable = false, firstPollPending = true, connected = false, connecting = false, held = false;
  bool socialRunning = false;
  std::function<void(const std::string&)> aboutOk;
  std::function<void()> aboutFailed;
  game::Command pendingSuccess;
};

class FakeBootPlatform : public game::BootPlatform {
 public:
  void initTova() override { calls.push_back("initTova"); }
  bool isTovaInitialized() const override { return tovaReady; }
  void initAttribution() override { calls.push_back("initAttribution"); }
  void sendTrackingEvent(const std::string& event, const engine::Json& k1, const engine::Json& v1,
                         const engine::Json& k2, const engine::Json& v2) override;
  void onFunnelProgression(int step) override { funnel.push_back(step); }
  void onGameStartLoading() override { calls.push_back("onGameStartLoading"); }
  void onGameLoaded() override { calls.push_back("onGameLoaded"); }
  void onGuestLogin() override { calls.push_back("onGuestLogin"); }
  void onAdClicked(double w, double h) override;
  void adNativeEvent(const std::string& kind, const engine::Json&) override { calls.push_back("adNativeEvent " + kind); }

  int count(const std::string& call) const;

  std::vector<std::string> calls, events;
  std::vector<int> funnel;
  bool tovaReady = false;
};

// Both fakes linked into the app for the life of the object.
struct BootFakes {
  explicit BootFakes(game::App& app);
  ~BootFakes();
  game::App& app;
  FakeBootNetwork net;
  FakeBootPlatform platform;
};

}  // namespace testing_support

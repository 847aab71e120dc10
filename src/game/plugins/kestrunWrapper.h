#pragma once
#include <memory>
#include <optional>
#include <string>

#include "closure/cmd.h"
#include "engine/json.h"
#include "engine/timers.h"
#include "plugins/kestrunWrapperInterface.h"

namespace sdk {
class AdSdk;
}

namespace game {

class App;

// The ad-mediation SDK behind the game's four ad operations: the lobby's banner, the in-game
// interstitial the turn may place between render steps, the post-game interstitial of the
// round results, and the two hooks that decide from the downloaded configuration after which
// attempt and word an in-game interstitial is due.
//
// One interstitial at a time. Each request gets a number; the time-out, "presentAd" and
// "dismissAd" act only on the current one (a message without a number means the current),
// so a late message or time-out of an earlier request changes nothing. A request while one
// is pending runs its own continuation at once. Each continuation runs exactly once and the
// "transition" busy indicator is never left up.
class KestrunWrapper : public KestrunWrapperInterface {
 public:
  static constexpr double INTERSTITIAL_TIMEOUT_MS = 5000;

  explicit KestrunWrapper(App& app);
  ~KestrunWrapper() override;
  KestrunWrapper(const KestrunWrapper&) = delete;
  KestrunWrapper& operator=(const KestrunWrapper&) = delete;

  // Fetches the configuration, creates the ad object and its banner. Runs once.
  void init();
  // A reachability update of the connectivity monitor: fetches the configuration again
  // while none was read.
  void onReachability(bool reachable);

  void showAdAfterAttemptIfNeeded(int count, Command continuation) override;
  void showAdAfterWordIfNeeded(int index, Command continuation) override;
  void displayInGameInterstitial(Command continuation);
  void displayPostGameInterstitial(Command continuation);
  // "presentAd" and "dismissAd" of the native-message responder.
  void nativeEvent(const std::string& name, const engine::Json& data);
  void showBannerAd() override;
  void hideBannerAd() override;

  sdk::AdSdk* adObject() { return adObject_.get(); }
  const std::optional<engine::Json>& adConfig() const { return adConfig_; }
  bool isFetchingConfig() const { return fetching_; }
  bool isPending() const { return current_ != 0; }
  // The banner size the SDK is given: 640 x 100 on Android, 728 x 90 on an iPad, else 320 x 50.
  static std::pair<int, int> bannerSize(bool android, const std::string& model);

 private:
  void fetchConfig();
  void showIfSet(const std::string& key, Command continuation);
  void display(bool postGame, Command continuation);
  // Ends the current interstitial: time-out cancelled, indicator down, continuation run once.
  void end();
  void hideIndicator();
  App& app_;
  bool initDone_ = false;
  bool fetching_ = false;
  std::unique_ptr<sdk::AdSdk> adObject_;
  std::optional<engine::Json> adConfig_;
  Command pendingCompletion_;
  engine::TimerHandle timeoutTimer_;
  bool indicatorShown_ = false;
  int current_ = 0;  // the number of the pending interstitial, 0 when idle
  int lastRequest_ = 0;
};

}  // namespace game

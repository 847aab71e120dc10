#pragma once
#include <string>

#include "engine/json.h"
#include "engine/listeners.h"
#include "network/serverAnswer.h"
#include "startup/tapiInterface.h"

namespace game {

class App;

// The telemetry facade (the global `tapi`): each operation builds one or two named tracking
// events and hands them to the platform SDK bridge. It keeps the little state some events
// need for one run of the app: login and logout types, the highest funnel step, the load
// start and a few once-per-run flags.
class Tapi : public TapiInterface {
 public:
  explicit Tapi(App& app) : app_(app) {}
  ~Tapi() override;
  Tapi(const Tapi&) = delete;
  Tapi& operator=(const Tapi&) = delete;

  void init();
  void setLoginAuto() { loginType_ = "Automatic"; }
  void resetLoginType() { loginType_ = "Manual"; }
  void setLogoutManual() { logoutType_ = "Manual Logoff"; }
  void resetLogoutType() { logoutType_ = "Disconnection"; }
  bool isLoginManual() const { return loginType_ == "Manual"; }
  int getHighestFunnelStep() const { return highestFunnelStep_; }
  int flushEvents();

  void onFacebookLogin(const std::string& socialId);
  void onFacebookLogout();
  void onFacebookRequestSent();
  void onFacebookShare();
  void onEnterStore();
  void onTransaction(const std::string& currency, double price, const std::string& title);
  void onAdClicked(double width, double height);
  void onFunnelProgression(int step) override;
  void sendNbFriendsEvent(int count);
  void onGameStarted(const std::string& kind, int nbPowerUps) override;
  void onGameCont(const std::string& kind, int nbPowerUps) override;
  void onPowerUpUsed(int type, int nbPowerUps, const std::string& hunted) override;
  void onWordFound(const std::string& hunted, int guesses) override;
  void onWordMissed(const std::string& word) override;
  void onWordSkipped(const std::string& word) override;
  void onRoundEnded() override;
  void onGameEnded() override;
  void onInvalidWordWarning(const std::string& hunted, const std::string& word) override;
  void onRefreshActiveGames(int count) override;
  void onGameStartLoading();
  void onGameLoaded() override;
  void onDiscoveryStripClick(const std::string& name, int position) override;
  // `requestInfo`: the failed request's info record (reqType, msg, nbRetries, isSequential,
  // isBlocking; only those are sent), null when there is none; `response` likewise.
  void trackError(const std::string& description, const engine::Json* requestInfo, const ServerAnswer* response);
  void onPanic(const std::string& description, const std::string& error);
  void onGuestLogin();
  void onGuestSwitchToFB();

  static const char* funnelStepName(int step);  // "" outside 1-16

 private:
  void send(const std::string& event, const engine::Json& k1 = nullptr, const engine::Json& v1 = nullptr,
            const engine::Json& k2 = nullptr, const engine::Json& v2 = nullptr);
  // Fetches the local player's attempts of the active match again, then runs `then`; a
  // failed fetch only logs (a telemetry fetch must never log the player out).
  void afterAttemptsFetch(const char* what, std::function<void()> then);
  int foundWordCount();
  struct Tally {
    int found = 0, reached = 0;
  };
  Tally roundTally(int round);

  App& app_;
  std::string loginType_ = "Manual";
  std::string logoutType_ = "Disconnection";
  int highestFunnelStep_ = 0;
  long long loadStart_ = 0;
  bool loadCompleted_ = false;
  bool friendsCounted_ = false;
  bool gamesCountDue_ = true;
  engine::ListenerId system_ = 0;
};

}  // namespace game

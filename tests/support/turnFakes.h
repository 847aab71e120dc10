#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "network/clientInterface.h"
#include "network/requestsInterface.h"
#include "plugins/kestrunWrapperInterface.h"
#include "startup/tapiInterface.h"

namespace testing_support {

using game::Command;

// A scripted game server behind the request facade and the client: every call is logged
// ("saveAttempt 3 CRANE CRATE") and waits until the test answers it. An answer first runs
// the effect scripted for that operation (standing in for the facade's merge into the
// records), then the caller's callback; an InvalidServerData the effect raises goes to the
// callback's `invalid` handler instead, as the facade's merge does. Nothing is ever answered
// inside the call.
class FakeServer : public game::RequestsInterface, public game::ClientInterface {
 public:
  using Effect = std::function<void()>;
  using Callback = game::RequestsInterface::Callback;
  using FailCallback = game::RequestsInterface::FailCallback;

  // --- the facade
  void getGameAsActive(const game::data::MatchPtr& match, Callback cb) override;
  void getMatchRounds(const game::data::MatchPtr& match, Callback cb) override;
  void getPowerUpsHistory(const game::data::MatchPtr& match, int round, Callback cb, FailCallback fail) override;
  void getAttempts(const game::data::MatchPtr& match, const game::data::PlayerPtr& player, Callback cb,
                   FailCallback fail) override;
  void saveAttempt(const game::data::MatchPtr& match, const game::data::PlayerPtr& player, int attempt,
                   const std::string& hunted, const std::string& guess, Callback cb, FailCallback fail) override;
  void getPlayerProfile(Callback cb, FailCallback fail) override;
  void newMatchAutoJoin(const game::data::PlayerPtr& player, const game::data::PlayerPtr& opponent,
                        Callback cb) override;
  // The lobby's: "getActiveGames", "getCompletedGames", "getPlayingFriendsData",
  // "newRandomMatch", "sendNudge 42" (the answers pass an empty 200).
  void getActiveGames(const game::data::PlayerPtr& player, Callback cb, FailCallback fail) override;
  void getCompletedGames(const game::data::PlayerPtr& player, Callback cb, FailCallback fail) override;
  void getPlayingFriendsData(const game::data::PlayerPtr& player, Callback cb, FailCallback fail) override;
  void newRandomMatch(AnswerCallback ok, FailCallback fail) override;
  void sendNudge(const game::data::MatchPtr& match, AnswerCallback cb) override;
  void newFacebookMatchAutoJoin(const game::data::PlayerPtr& player, const std::string& socialId,
                                Callback cb) override;
  // --- the client
  void startRound(const game::data::MatchPtr& match, const game::data::PlayerPtr& player,
                  const std::vector<int>& types, Command cb, FailCallback fail) override;
  void skipWordUsed(const game::data::MatchPtr& match, int attempt, Command cb, FailCallback fail) override;
  void powerUpClueUsed(const game::data::MatchPtr& match, int attempt, const std::string& clue, Command cb,
                       FailCallback fail) override;
  void powerUpHintUsed(const game::data::MatchPtr& match, int attempt, const std::string& letter, Command cb,
                       FailCallback fail) override;
  void powerUpSmashUsed(const game::data::MatchPtr& match, int attempt, const std::string& letters, Command cb,
                        FailCallback fail) override;
  // The attempt each skip and power-up report named, in the order they were made.
  std::vector<int> reportedAttempts;

  // Runs before each answer to the operation (the first word of its log line).
  void onAnswer(const std::string& op, Effect effect) { effects_[op] = std::move(effect); }

  // Answers the oldest pending call of `op`; false when none is pending.
  bool answer(const std::string& op);
  // Fails the oldest pending call of `op` with `answer` (its failure callback, when it has
  // one); false when none is pending.
  bool refuse(const std::string& op, const game::ServerAnswer& answer);
  // Answers pending calls in order, also those made by the answers, until none is left
  // except the operations in `hold`. Returns how many were answered.
  int answerAll(const std::vector<std::string>& hold = {});
  int pendingCount(const std::string& op = "") const;
  bool hasPending(const std::string& op) const { return pendingCount(op) > 0; }

  // The matches getGameAsActive was called with, in order.
  std::vector<game::data::MatchPtr> asActive;
  // Every call made so far, in order.
  const std::vector<std::string>& calls() const { return calls_; }
  // The calls of one operation.
  std::vector<std::string> callsOf(const std::string& op) const;
  void clearCalls() { calls_.clear(); }

 private:
  struct Pending {
    std::string op;
    Callback cb;
    FailCallback fail;
  };
  void add(std::string line, Callback cb, FailCallback fail = {});
  bool runAt(std::size_t i);
  std::vector<std::string> calls_;
  std::deque<Pending> pending_;
  std::map<std::string, Effect> effects_;
};

// The ad wrapper: logs each hook ("afterAttempt 3") and runs the continuation at once,
// or keeps it while `holdAds` is set.
class FakeAds : public game::KestrunWrapperInterface {
 public:
  void showAdAfterAttemptIfNeeded(int n, Command cmd) override;
  void showAdAfterWordIfNeeded(int n, Command cmd) override;
  void displayPostGameInterstitial(Command cmd) override;
  void showBannerAd() override { calls.push_back("showBanner"); }
  void hideBannerAd() override { calls.push_back("hideBanner"); }
  bool holdAds = false;
  std::vector<std::string> calls;
  std::vector<Command> held;

 private:
  void hook(std::string line, Command cmd);
};

// The telemetry facade: logs each event ("onWordFound LATER 1").
class FakeTapi : public game::TapiInterface {
 public:
  void onFunnelProgression(int step) override;
  void onGameStarted(const std::string& kind, int nbPowerUps) override;
  void onGameCont(const std::string& kind, int nbPowerUps) override;
  void onWordFound(const std::string& hunted, int guesses) override;
  void onWordMissed(const std::string& word) override;
  void onWordSkipped(const std::string& word) override;
  void onRoundEnded() override;
  void onGameEnded() override;
  void onInvalidWordWarning(const std::string& hunted, const std::string& word) override;
  void onPowerUpUsed(int type, int nbPowerUps, const std::string& hunted) override;
  void onGameLoaded() override { events.push_back("onGameLoaded"); }
  void onRefreshActiveGames(int count) override { events.push_back("onRefreshActiveGames " + std::to_string(count)); }
  void onDiscoveryStripClick(const std::string& name, int position) override {
    events.push_back("onDiscoveryStripClick " + name + " " + std::to_string(position));
  }
  std::vector<std::string> events;
};

}  // namespace testing_support

#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/timers.h"
#include "network/clientInterface.h"
#include "network/requestsInterface.h"
#include "plugins/kestrunWrapperInterface.h"
#include "startup/tapiInterface.h"
#include "state/turnState.h"

namespace game {

// The online services a live turn talks to.
struct LiveTurnServices {
  RequestsInterface& requests;
  ClientInterface& client;
  KestrunWrapperInterface& ads;
  TapiInterface& tapi;
  // The busy indicator's "network" category: true shows it once more, false hides it once.
  std::function<void(bool show)> networkBusy;
  // Takes the match out of the set of nudged matches (the player finished a round of it).
  std::function<void(const data::MatchData&)> resetNudged;
  // Changes at once to the scene, with the default transition.
  std::function<void(const std::string& scene)> gotoScene;
  // A string-table text by key.
  std::function<std::string(const std::string& key)> text;
  // A failed request the turn does not handle itself: the error manager's popup and logout.
  std::function<void(const ServerAnswer& answer)> failed;
};

// The live turn: asks the server whether it is the player's turn, starts the round with the
// player's power-ups, restores a half-played round, saves every attempt without waiting,
// and closes the round once its last save has been confirmed.
class GameState : public TurnState {
 public:
  static constexpr double lastSaveCheckMs = 500;

  // A live turn on the app's services (GameStateModule).
  static std::shared_ptr<GameState> create(GameStateListener& listener);
  static std::shared_ptr<GameState> create(GameStateListener& listener, TurnEnvironment env, LiveTurnServices services);

  void init(data::MatchPtr match, data::PlayerPtr player) override;
  void enter() override;
  void confirm() override;
  bool onSkipTap() override;
  void onPowerUpsSelected(const std::vector<int>& types) override;

  bool lastSaveAttemptCompleted() const { return _lastSaveAttemptCompleted; }
  bool isWaitingForLastSave() const { return _lastSaveAttemptTimerHandle.isActive(); }

 protected:
  GameState(GameStateListener& listener, TurnEnvironment env, LiveTurnServices services);

  bool offersSkip() const override { return true; }
  bool lastLetterIsFree() const override { return round() == 1; }
  std::optional<int> yellowLetterColumn() const override;
  std::optional<std::string> wordAt(int index) const override;
  std::optional<std::string> clueAt(int index) const override;
  void reportInvalidWord(const std::string& word) override;
  void reportWordFound(const std::string& hunted, int guesses) override;
  void reportClueUsed(const std::string& clue) override;
  void reportHintUsed(char letter) override;
  void reportSmashUsed(const std::string& letters) override;
  void reportPowerUpCounted(const PowerUpSlot& slot) override;
  GameStateListener::Continuation wrapAttemptRender(int n, GameStateListener::Continuation cont) override;
  GameStateListener::Continuation wrapWordRender(int n, GameStateListener::Continuation cont) override;
  void roundEndSequence() override { endGame(); }
  void onNoNextWord() override;
  void exitCleanup() override;

 private:
  void networkRequestStart();
  void networkRequestDone();
  void checkEndGame();
  void endTurn();
  void isCurrentRoundCreated();
  void onStartRoundRefused(const ServerAnswer& answer);
  // The attempt (1-based) being played.
  int attemptInPlay() const;
  void invalidRound();
  // A record of the server that is not valid: logged, then the invalid round.
  void invalidData(const data::InvalidServerData& e);
  // The continuation of a request of this visit: `fn` while the visit lasts. A record that is
  // not valid, found by the merge of the answer or by `fn`, ends in the invalid round.
  template <class Fn>
  RequestsInterface::Callback onAnswer(Fn fn) {
    RequestsInterface::Callback k;
    k.done = whileVisiting(this, [fn](GameState& s) {
      try {
        fn(s);
      } catch (const data::InvalidServerData& e) {
        s.invalidData(e);
      }
    });
    k.invalid = whileVisitingWith<const data::InvalidServerData&>(
        this, [](GameState& s, const data::InvalidServerData& e) { s.invalidData(e); });
    return k;
  }
  void onHistory();
  void onGetAtt();
  bool roundIsPlayable(int attemptsMade, int wordAttemptsMade, int wordIndex) const;
  void restoreAtt();
  void restorePowerUps();
  void saveAtt(const std::string& guess);
  void onSaveAttDone();
  void endGame();
  void checkLastSave();
  void endGameCallback();
  std::string kind() const;
  std::function<void()> logged(const std::string& what);

  LiveTurnServices _services;
  std::vector<data::PowerUpHistoryData> _powerUpsHst;
  bool _newGameFlag = true;
  bool _lastSaveAttemptCompleted = false;
  // The attempt number of the latest save sent in this visit: only its answer completes it.
  int _lastSaveSent = 0;
  engine::TimerHandle _lastSaveAttemptTimerHandle;
  // How many times this visit has raised the busy indicator without lowering it.
  int _busyRaised = 0;
};

}  // namespace game

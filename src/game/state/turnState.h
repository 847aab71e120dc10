#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/matchData.h"
#include "data/playerData.h"
#include "state/gameStateListener.h"
#include "state/guessData.h"
#include "state/guessRules.h"
#include "state/turnEnvironment.h"

namespace game {

// The turn state machine the game screen drives: the word rules shared by the live turn
// (GameState) and its offline tutorial twin (TutorialGameState) — composing under the
// cursor, validation, marking and scoring, free and carried letters, the power-ups — and
// the render protocol with the screen. Made shared: answers, timers and render
// continuations hold it weakly and do nothing once it is gone or the visit has ended.
class TurnState : public std::enable_shared_from_this<TurnState> {
 public:
  enum class RenderStep { idle, nextAttempt, nextWord, roundEnd };

  virtual ~TurnState();
  TurnState(const TurnState&) = delete;
  TurnState& operator=(const TurnState&) = delete;

  // --- what the screen calls
  virtual void init(data::MatchPtr match, data::PlayerPtr player);
  virtual void enter() = 0;
  void inputLetter(char letter);
  void backspace();
  virtual void confirm() = 0;
  void onTap(int col, int row);
  // True when the skip was taken.
  virtual bool onSkipTap() = 0;
  void onPowerUpTap(int type, int slot);
  virtual void onPowerUpsSelected(const std::vector<int>& types);
  virtual void exit();

  // --- read by the screen's tests and the round results
  int attemptsLeft() const { return _attLeft; }
  int wordAttemptsLeft() const { return _attWordLeft; }
  std::int64_t score() const { return _myScore; }
  int column() const { return _letterIdx; }
  int row() const { return _rowIdx; }
  int wordIndex() const { return _wordListIdx; }
  const std::string& hunted() const { return _hunted; }
  RenderStep renderStep() const { return _renderStep; }
  bool exitCalled() const { return _exitCalled; }
  const std::vector<char>& hintLetters() const { return _hintLetters; }
  const std::vector<char>& smashLetters() const { return _smashLetters; }
  std::optional<int> usesLeft(int slot) const;

 protected:
  struct PowerUpSlot {
    int id = 0;  // the power-up type
    int slotIndex = 0;
    int usesLeft = 0;
  };

  TurnState(GameStateListener& listener, TurnEnvironment env, int roundAttempts);

  // --- what the two kinds of turn do differently
  virtual bool offersSkip() const = 0;
  virtual bool lastLetterIsFree() const = 0;
  // Round 2 of the live turn: the column of the word's hinted yellow letter.
  virtual std::optional<int> yellowLetterColumn() const { return std::nullopt; }
  virtual std::optional<std::string> wordAt(int index) const = 0;
  virtual std::optional<std::string> clueAt(int index) const = 0;
  virtual void reportInvalidWord(const std::string&) {}
  virtual void reportWordFound(const std::string&, int) {}
  virtual void reportClueUsed(const std::string&) {}
  virtual void reportHintUsed(char) {}
  virtual void reportSmashUsed(const std::string&) {}
  virtual void reportPowerUpCounted(const PowerUpSlot&) {}
  virtual GameStateListener::Continuation wrapAttemptRender(int, GameStateListener::Continuation cont) { return cont; }
  virtual GameStateListener::Continuation wrapWordRender(int, GameStateListener::Continuation cont) { return cont; }
  // Runs inside exit, before the keyboard is disabled.
  virtual void exitCleanup() {}
  // Runs once the round-end render is over.
  virtual void roundEndSequence() = 0;
  // The round has no playable word at the next index.
  virtual void onNoNextWord();

  // --- shared steps, in the order a turn uses them
  void log(const std::string& text) const;
  void buildLetterLists();
  void reveal(char letter);
  void drawFreeLetters();
  void copyGreenLetters();
  void autoMoveCursor();
  void wordCompleted();
  // Marks a guess and appends its record; with `draw` the marks are drawn at once.
  void highlightLetters(const std::string& guess, const std::string& hunted, bool draw);
  void calcScore();
  // The composed row submitted: the word score, the counts, the marks and the row score.
  void applyGuess(const std::string& guess);
  void updateKeyboard(const GuessData& record);
  void rowRefresh();
  void nextRow();
  void stateChanged();
  void readyToPlay();
  void addPowerUpSlot(int type, int slot, int usesLeft);
  std::optional<int> findPowerUpSlotOfType(int type) const;
  void onHintLetterSelected(std::optional<int> slot, char letter);
  void smashStep(std::optional<int> slot, int index, char letter);
  bool canSubmit() const;

  // The render steps: each starts its render, and its continuation runs the second phase.
  void nextAttempt() { startStep(RenderStep::nextAttempt); }
  void nextWord() { startStep(RenderStep::nextWord); }
  void roundEnded() { startStep(RenderStep::roundEnd); }

  // A callback that runs `fn` only while this visit lasts.
  template <class Self, class Fn>
  std::function<void()> whileVisiting(Self* self, Fn fn) {
    std::weak_ptr<TurnState> weak = self->weak_from_this();
    auto visit = _visit;
    return [weak, visit, fn]() {
      auto s = weak.lock();
      if (!s || s->_visit != visit || s->_exitCalled) return;
      fn(static_cast<Self&>(*s));
    };
  }
  // The same for a callback that is handed one value.
  template <class Arg, class Self, class Fn>
  std::function<void(Arg)> whileVisitingWith(Self* self, Fn fn) {
    std::weak_ptr<TurnState> weak = self->weak_from_this();
    auto visit = _visit;
    return [weak, visit, fn](Arg arg) {
      auto s = weak.lock();
      if (!s || s->_visit != visit || s->_exitCalled) return;
      fn(static_cast<Self&>(*s), arg);
    };
  }

  int round() const { return _match ? _match->getCurrentRound() : 0; }
  std::int64_t letterScore(int row) const;
  std::int64_t wordScore() const;
  std::optional<char> ghostLetter(int col) const;

  GameStateListener& _gsListener;
  TurnEnvironment _env;
  const int _roundAttempts;
  data::MatchPtr _match;
  data::PlayerPtr _player1;

  int _attLeft;
  int _attWordLeft = 0;
  std::int64_t _myScore = 0;
  int _letterIdx = 1;
  int _rowIdx = 1;
  std::string _hunted;
  int _wordListIdx = 0;
  guessRules::ComposedWord _word;
  std::vector<std::string> _guesses;
  std::array<std::optional<char>, 5> _autoGreenLetters{};
  std::array<std::optional<char>, 5> _freeLetters{};
  std::vector<std::shared_ptr<GuessData>> _guessDataHst;
  std::vector<char> _hintLetters;
  std::vector<char> _smashLetters;
  bool _wordFound = false;
  bool _wordSkipped = false;
  bool _clueUsed = true;
  std::map<int, PowerUpSlot> _powerUps;
  int _nbPowerUps = 0;
  bool _isPowerUpsInitialized = false;
  RenderStep _renderStep = RenderStep::idle;
  bool _exitCalled = false;
  // Bumped at every init and exit: a callback of an earlier visit finds it changed.
  std::uint64_t _visit = 0;

 private:
  void startStep(RenderStep step);
  void continueStep(RenderStep step);
  void secondPhase(RenderStep step);
  bool execute(PowerUpSlot& slot);
  bool onCluePowerUp(const PowerUpSlot& slot);
  bool onHintPowerUp(const PowerUpSlot& slot);
  bool onSmashPowerUp(const PowerUpSlot& slot);
  void installSystemListener();
  void removeSystemListener();
  void onSystemEvent(const engine::SystemEvent& e);
};

const char* renderStepName(TurnState::RenderStep step);

}  // namespace game

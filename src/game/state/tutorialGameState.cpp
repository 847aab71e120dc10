/*
 * Plays the turn rules on one fixed word with a single clue power-up and the attempts of one word.
 * After init, enter sets up the word and its free letters; confirm then scores each row and starts
 * the next attempt or the round end, which ends the game.
 */
#include "state/tutorialGameState.h"

#include "data/rules.h"

namespace game {

namespace {
// std::make_shared needs a public constructor, and the base's is protected; this derived type
// opens it for create alone.
struct MakeShared : TutorialGameState {
  MakeShared(GameStateListener& l, TurnEnvironment e) : TutorialGameState(l, std::move(e)) {}
};
}  // namespace

std::shared_ptr<TutorialGameState> TutorialGameState::create(GameStateListener& listener, TurnEnvironment env) {
  return std::make_shared<MakeShared>(listener, std::move(env));
}

TutorialGameState::TutorialGameState(GameStateListener& listener, TurnEnvironment env)
    : TurnState(listener, std::move(env), data::maxAttemptsPerWord) {}

std::optional<std::string> TutorialGameState::wordAt(int index) const {
  if (index == 1) return std::string(word);
  return std::nullopt;
}

std::optional<std::string> TutorialGameState::clueAt(int index) const {
  if (index == 1) return std::string(clue);
  return std::nullopt;
}

void TutorialGameState::enter() {
  _attLeft = data::maxAttemptsPerWord;
  _myScore = 0;
  _attWordLeft = data::maxAttemptsPerWord;
  _wordListIdx = 1;
  _hunted = word;
  _clueUsed = false;
  // The clue slot is added once per visit, as exit clears the flag.
  if (!_isPowerUpsInitialized) {
    addPowerUpSlot(data::ppClueIndex, 1, 1);
    _isPowerUpsInitialized = true;
  }
  stateChanged();
  _wordFound = _wordSkipped = false;
  drawFreeLetters();
  _gsListener.moveCursor(_letterIdx, _rowIdx);
  _gsListener.updateScoreCursor(_letterIdx, _rowIdx);
  readyToPlay();
  _gsListener.activateKeyboard();
}

void TutorialGameState::confirm() {
  if (!canSubmit() || !_word.isComplete()) return;
  if (_env.playSound) _env.playSound("WordSubmit");
  applyGuess(_word.text());
  // applyGuess has already lowered _attLeft and set _wordFound, so a hit on any attempt, or a miss
  // on the last one, ends the round.
  if (_attLeft <= 0 || _wordFound)
    roundEnded();
  else
    nextAttempt();
}

bool TutorialGameState::onSkipTap() {
  log("onSkipTap: the tutorial has no skip");
  return false;
}

void TutorialGameState::roundEndSequence() { _gsListener.onEndGame(); }

}  // namespace game

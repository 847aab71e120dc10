/*
 * Runs a turn of the word game: letters are composed into a row, the submitted row is marked and
 * scored, and a render step shows the result before the next row or word is set up. Input reaches
 * _word through inputLetter, backspace and onTap; a subclass's confirm hands the complete row to
 * applyGuess and then starts a step. startStep blocks input and gives the screen a continuation,
 * which leads to secondPhase. init opens a visit and exit closes it; both change _visit, so
 * continuations from an earlier visit do nothing. Columns and rows count from 1, the letter arrays
 * from 0.
 */
#include "state/turnState.h"

#include <random>

#include "data/rules.h"

namespace game {

using guessRules::isColumn;
using guessRules::isLetter;

const char* renderStepName(TurnState::RenderStep step) {
  switch (step) {
    case TurnState::RenderStep::nextAttempt: return "_nextAttempt";
    case TurnState::RenderStep::nextWord: return "_nextWord";
    case TurnState::RenderStep::roundEnd: return "_roundEnded";
    case TurnState::RenderStep::idle: break;
  }
  return "idle";
}

// Fills the gaps in the environment: without a module the state gets a slot of its own, and
// without pick it gets a uniform random one. The generator sits behind a shared_ptr so that copies
// of the std::function advance one sequence. pick needs n > 0, because n - 1 would wrap around for
// 0.
TurnState::TurnState(GameStateListener& listener, TurnEnvironment env, int roundAttempts)
    : _gsListener(listener), _env(std::move(env)), _roundAttempts(roundAttempts), _attLeft(roundAttempts) {
  if (!_env.module) _env.module = std::make_shared<TurnModuleSlot>();
  if (!_env.pick) {
    auto rng = std::make_shared<std::mt19937>(std::random_device{}());
    _env.pick = [rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(*rng); };
  }
}

TurnState::~TurnState() { removeSystemListener(); }

void TurnState::log(const std::string& text) const {
  if (_env.log) _env.log("GAMESTATE", text);
}

// --- visits

void TurnState::init(data::MatchPtr match, data::PlayerPtr player) {
  // A new visit number cuts off callbacks made before this init. Score, rows and history are not
  // touched here; exit is what resets them.
  ++_visit;
  _match = std::move(match);
  _player1 = std::move(player);
  _wordListIdx = 1;
  _attWordLeft = data::maxAttemptsPerWord;
  _renderStep = RenderStep::idle;
  _exitCalled = false;
  _gsListener.disableConfirm();
  installSystemListener();
}

// Returns the turn to its starting values and ends the visit. _exitCalled is set before
// exitCleanup runs, so a render step started from that hook is refused by startStep.
void TurnState::exit() {
  ++_visit;
  _letterIdx = 1;
  _rowIdx = 1;
  _attLeft = _roundAttempts;
  _attWordLeft = data::maxAttemptsPerWord;
  _myScore = 0;
  _word.reset();
  _wordListIdx = 0;
  _hunted.clear();
  _guesses.clear();
  _autoGreenLetters = {};
  _freeLetters = {};
  _guessDataHst.clear();
  _hintLetters.clear();
  _smashLetters.clear();
  _powerUps.clear();
  _nbPowerUps = 0;
  _isPowerUpsInitialized = false;
  _clueUsed = true;
  _renderStep = RenderStep::idle;
  _exitCalled = true;
  _gsListener.setCursorVisible(false);
  _gsListener.setScoreCursorVisible(false);
  exitCleanup();
  _gsListener.disableKeyboard();
  removeSystemListener();
}

void TurnState::onPowerUpsSelected(const std::vector<int>&) {}

// Replaces whatever listener the shared slot holds, even one that another state installed, so a
// module has one at a time. weak_from_this yields an empty pointer until a shared_ptr owns the
// object, which is why this runs from init and not from the constructor.
void TurnState::installSystemListener() {
  auto& slot = *_env.module;
  if (slot.listener) _env.rt.removeSystemListener(slot.listener);
  std::weak_ptr<TurnState> weak = weak_from_this();
  slot.listener = _env.rt.addSystemListener([weak](const engine::SystemEvent& e) {
    if (auto s = weak.lock()) s->onSystemEvent(e);
  });
  slot.owner = this;
}

// Touches the slot only while this object owns it. If state A runs init, then state B does, and A
// is destroyed afterwards, the owner is B and B's listener stays.
void TurnState::removeSystemListener() {
  auto& slot = *_env.module;
  if (slot.owner != this) return;
  _env.rt.removeSystemListener(slot.listener);
  slot.listener = 0;
  slot.owner = nullptr;
}

// A resume counts only after a suspend. The flag lives in the shared slot, so a suspend seen by
// one state still pairs with a resume seen by its successor.
void TurnState::onSystemEvent(const engine::SystemEvent& e) {
  auto& slot = *_env.module;
  if (e.type == engine::SystemEventType::applicationSuspend) {
    slot.suspended = true;
    _gsListener.onSuspend();
  } else if (e.type == engine::SystemEventType::applicationResume && slot.suspended) {
    slot.suspended = false;
    _gsListener.onResume();
  }
}

// --- composing the row

void TurnState::inputLetter(char letter) {
  if (!isLetter(letter) || _hunted.empty()) {
    log(std::string("inputLetter ignored: ") + (isLetter(letter) ? "no word yet" : "not a letter"));
    return;
  }
  // _letterIdx may be one past the last column when the row is full. A letter typed then is
  // dropped, and only the cursor is refreshed.
  if (_letterIdx <= guessRules::lettersPerWord) {
    const int col = _letterIdx;
    if (_env.playSound) _env.playSound("TextInput");
    _word.insert(letter, col);
    // The choice of drawing goes from strongest to weakest: a carried green letter typed again,
    // then in row 1 a free letter typed again, then in row 1 any other letter, then a plain letter
    // in later rows.
    if (_autoGreenLetters[col - 1] == letter)
      _gsListener.drawAutoGreenLetter(letter, col, _rowIdx);
    else if (_rowIdx == 1 && _freeLetters[col - 1] == letter)
      _gsListener.drawFreeLetter(letter, col, _rowIdx);
    else if (_rowIdx == 1)
      _gsListener.drawOverwrittenFreeLetter(letter, col, _rowIdx);
    else
      _gsListener.drawNotValidatedLetter(letter, col, _rowIdx);
    // Completion is tested on the whole row, not on the column, since carried or free letters may
    // already fill the rest. With columns 2 to 5 filled, typing into column 1 completes the word.
    if (_word.isComplete()) wordCompleted();
    ++_letterIdx;
  }
  autoMoveCursor();
}

// Takes the column from guessRules::autoMove only when the cursor is to be shown. Otherwise
// _letterIdx stays as it is, and the cursor is hidden only if the rule says so; in the remaining
// case its visibility is left unchanged.
void TurnState::autoMoveCursor() {
  auto move = guessRules::autoMove(_word, _letterIdx);
  if (move.visibility == guessRules::CursorMove::Visibility::show) {
    _letterIdx = move.col;
    _gsListener.setCursorVisible(true);
    _gsListener.moveCursor(_letterIdx, _rowIdx);
    return;
  }
  _gsListener.moveCursor(_letterIdx, _rowIdx);
  if (move.visibility == guessRules::CursorMove::Visibility::hide) _gsListener.setCursorVisible(false);
}

// The letter to show in a column whose typed letter was erased: the carried green one first, then
// the free one, or nothing. col must be a valid column, as it indexes the arrays directly.
std::optional<char> TurnState::ghostLetter(int col) const {
  if (_autoGreenLetters[col - 1]) return _autoGreenLetters[col - 1];
  return _freeLetters[col - 1];
}

void TurnState::backspace() {
  if (_hunted.empty()) return;
  const int col = guessRules::backspaceColumn(_letterIdx);
  _letterIdx = col;
  // Confirm is withdrawn only when a letter really goes, because that leaves the row incomplete.
  // On an empty column just the cursor moves.
  if (_word.at(col)) {
    _word.erase(col);
    _gsListener.eraseAt(col, _rowIdx, ghostLetter(col));
    _gsListener.disableConfirm();
  }
  if (_env.playSound) _env.playSound("Softkey");
  _gsListener.setCursorVisible(true);
  _gsListener.moveCursor(col, _rowIdx);
}

void TurnState::onTap(int col, int row) {
  if (_env.log) _env.log("TOUCH", "onTap col " + std::to_string(col) + " row " + std::to_string(row));
  // Taps on other rows are ignored, and the column is checked before it is used as an index.
  // Tapping a filled column also erases its letter, so the next one typed replaces it.
  if (row != _rowIdx || !isColumn(col) || _hunted.empty()) return;
  _letterIdx = col;
  if (_word.at(col)) {
    _gsListener.disableConfirm();
    _word.erase(col);
    _gsListener.eraseAt(col, _rowIdx, ghostLetter(col));
  }
  _gsListener.setCursorVisible(true);
  _gsListener.moveCursor(col, _rowIdx);
}

// Decides whether a full row may be confirmed. With noDictValidation any word passes; otherwise
// isWord must exist and accept it, so a missing isWord refuses every word.
void TurnState::wordCompleted() {
  const std::string word = _word.text();
  if (_env.noDictValidation || (_env.isWord && _env.isWord(word))) {
    _gsListener.enableConfirm();
    return;
  }
  reportInvalidWord(word);
  _gsListener.disableConfirm();
  _gsListener.onInvalidWord(_rowIdx);
}

// The idle check keeps a second guess out while a render is still running. Completeness of the row
// is not tested here, so the caller must do that.
bool TurnState::canSubmit() const {
  return !_exitCalled && _renderStep == RenderStep::idle && !_hunted.empty() && _attLeft > 0 && _attWordLeft > 0;
}

// --- word start and row start

void TurnState::buildLetterLists() {
  _hintLetters = guessRules::hintLettersOf(_hunted);
  _smashLetters = guessRules::smashLettersOf(_hunted);
}

// Marks a letter's key as known and takes it off the hint list, so that a hint is not spent on it.
// When that empties the list, the hint slot, if there is one, is disabled.
void TurnState::reveal(char letter) {
  guessRules::removeLetterFromList(letter, _hintLetters);
  _gsListener.setKeyInitial(letter);
  _gsListener.removeKeyNumber(letter);
  if (_hintLetters.empty())
    if (auto slot = findPowerUpSlotOfType(data::ppHintIndex)) _gsListener.disablePowerUpSlot(*slot);
}

// Gives away the first letter and, depending on the subclass, the last letter or one yellow
// letter. For LATER with a free last letter, L lands in column 1, R in column 5 and typing starts
// at column 2. The letters go into the history as in-place marks, and into _freeLetters so that
// calcScore can tell scoring which columns were free.
void TurnState::drawFreeLetters() {
  auto record = std::make_shared<GuessData>();
  auto place = [&](int col) {
    const char letter = _hunted[col - 1];
    reveal(letter);
    _freeLetters[col - 1] = letter;
    _word.insert(letter, col);
    _gsListener.drawFreeLetter(letter, col, _rowIdx);
    LetterMark m;
    m.letter = letter;
    m.isInPlace = true;
    record->at(col) = m;
  };
  place(1);
  _letterIdx = 2;
  if (lastLetterIsFree()) {
    place(guessRules::lettersPerWord);
  } else if (auto col = yellowLetterColumn()) {
    // The yellow letter is shown on the keyboard only; its column is neither filled nor recorded.
    // Its count is added when the word holds it more than once.
    const char letter = _hunted[*col - 1];
    reveal(letter);
    const int n = guessRules::countLetter(_hunted, letter);
    if (n > 1) _gsListener.setKeyNumber(letter, n);
    _gsListener.setKeyHint(letter);
  }
  _guessDataHst.push_back(std::move(record));
  _gsListener.moveCursor(2, _rowIdx);
}

// Fills the new row with the letters already found. For each column the first record with a green
// mark is enough, since the history covers a single hunted word.
void TurnState::copyGreenLetters() {
  for (int col = 1; col <= guessRules::lettersPerWord; ++col) {
    for (const auto& record : _guessDataHst) {
      if (!record->isGreen(col)) continue;
      const char letter = record->at(col)->letter;
      _word.insert(letter, col);
      _autoGreenLetters[col - 1] = letter;
      _gsListener.drawAutoGreenLetter(letter, col, _rowIdx);
      break;
    }
  }
  autoMoveCursor();
  // No typing follows when the carried letters fill the row, so the word check that inputLetter
  // would make is done here. The index goes one past the end, which readyToPlay reads as a hidden
  // cursor.
  if (_word.isComplete()) {
    _letterIdx = guessRules::lettersPerWord + 1;
    wordCompleted();
  }
}

void TurnState::rowRefresh() {
  _gsListener.disableConfirm();
  _gsListener.moveCursor(1, _rowIdx);
  _gsListener.setCursorVisible(true);
  _gsListener.updateScoreCursor(1, _rowIdx);
}

// Expects _word to have been reset already, as applyGuess does. The carried letters are dropped
// here and rebuilt by copyGreenLetters, which must come after the row number has moved on.
void TurnState::nextRow() {
  _letterIdx = 1;
  ++_rowIdx;
  _autoGreenLetters = {};
  rowRefresh();
}

// Skip is offered only with two or more attempts left in the round.
void TurnState::stateChanged() {
  if (offersSkip() && _attLeft >= 2)
    _gsListener.enableSkip();
  else
    _gsListener.disableSkip();
  _gsListener.onStateChanged(_attLeft, _myScore);
}

void TurnState::readyToPlay() {
  if (_attWordLeft == 1 || _attLeft == 1) _gsListener.onLastTry(_rowIdx);
  _gsListener.setCursorVisible(_letterIdx <= guessRules::lettersPerWord);
  _gsListener.setScoreCursorVisible(true);
}

// --- marking and scoring

void TurnState::highlightLetters(const std::string& guess, const std::string& hunted, bool draw) {
  // Greens are handled in a first pass, the other marks in a second. With draw false the row is
  // not drawn and absent letters' keys are not marked, yet reveal still updates known keys and
  // both letter lists still shrink.
  auto record = std::make_shared<GuessData>(guessRules::markGuess(guess, hunted));
  const int row = _rowIdx;
  for (int col = 1; col <= guessRules::lettersPerWord; ++col) {
    const auto& m = *record->at(col);
    if (!m.isInPlace) continue;
    reveal(m.letter);
    if (draw) _gsListener.drawInPlaceLetter(m.letter, col, row, false);
  }
  for (int col = 1; col <= guessRules::lettersPerWord; ++col) {
    const auto& m = *record->at(col);
    if (m.isInPlace) continue;
    if (guessRules::countLetter(hunted, m.letter) == 0) {
      // A letter the word lacks is now known to be absent, so smash must not spend a pick on it.
      guessRules::removeLetterFromList(m.letter, _smashLetters);
      if (draw) {
        _gsListener.drawNotInWordLetter(m.letter, col, row, false);
        _gsListener.setKeyNotInWord(m.letter);
      }
    } else if (m.isNotInPlace) {
      reveal(m.letter);
      if (draw) _gsListener.drawNotInPlaceLetter(m.letter, col, row, false);
    } else if (draw) {
      // The word does contain this letter, but this copy is neither in place nor misplaced, as
      // with a surplus repeat. The cell is drawn as not in the word while the key keeps its state.
      _gsListener.drawNotInWordLetter(m.letter, col, row, false);
    }
  }
  if (draw)
    for (int col = 1; col <= guessRules::lettersPerWord; ++col)
      if (const auto& m = *record->at(col); m.duplicate) _gsListener.drawDuplicateCount(m.letter, col, row, *m.duplicate);
  _guessDataHst.push_back(std::move(record));
}

std::int64_t TurnState::letterScore(int row) const {
  return _match ? guessRules::letterScoreAt(_match->letterScores, round(), row) : 0;
}

std::int64_t TurnState::wordScore() const {
  return _match ? guessRules::wordScoreAt(_match->wordScores, round()) : 0;
}

// Scores the last record in the history, so the guess must be marked first and _rowIdx must still
// be the guessed row.
void TurnState::calcScore() {
  guessRules::FreeColumns free{};
  for (int c = 0; c < guessRules::lettersPerWord; ++c) free[c] = _freeLetters[c].has_value();
  _myScore += guessRules::scoreNewestRow(_guessDataHst, free, letterScore(_rowIdx));
}

// Books a submitted row. guess must be a string of its own, because the composed row is reset
// before guess is read.
void TurnState::applyGuess(const std::string& guess) {
  _word.reset();
  if (guess == _hunted) {
    _myScore += wordScore();
    _wordFound = true;
    // _guesses holds only wrong guesses, so the hit is number size + 1: after two misses it is
    // reported as 3.
    reportWordFound(_hunted, static_cast<int>(_guesses.size()) + 1);
  } else {
    _guesses.push_back(guess);
  }
  --_attLeft;
  --_attWordLeft;
  if (_rowIdx == 1) _gsListener.clearDupTextGroup();
  highlightLetters(guess, _hunted, false);
  calcScore();
}

// Marks the keys of absent letters once the render is over, which highlightLetters left out with
// draw false. The count check spares a letter that the word does contain.
void TurnState::updateKeyboard(const GuessData& record) {
  for (const auto& e : record.entries)
    if (e && e->isNotInWord && guessRules::countLetter(_hunted, e->letter) == 0) _gsListener.setKeyNotInWord(e->letter);
}

// --- render steps

void TurnState::startStep(RenderStep step) {
  if (_exitCalled) {
    log(std::string("EXIT CALLED: ") + renderStepName(step));
    return;
  }
  if (_renderStep != RenderStep::idle) {
    log(std::string("render step busy: ") + renderStepName(step));
    return;
  }
  // The code below and secondPhase read back(), which needs at least one record.
  if (_guessDataHst.empty()) _guessDataHst.push_back(std::make_shared<GuessData>());
  // Without animations the second phase runs at once: _renderStep stays idle and the screen gets
  // no render data.
  if (_env.noAnimations) {
    secondPhase(step);
    return;
  }
  _gsListener.setCursorVisible(false);
  _gsListener.blockInputs();
  // The header shows the move at once, not only once its render of several seconds is over.
  stateChanged();
  // From here until secondPhase the turn is busy: canSubmit is false and other steps are refused.
  _renderStep = step;
  auto& record = *_guessDataHst.back();
  if (step != RenderStep::nextAttempt) {
    record.isWordFound = _wordFound;
    record.isWordSkipped = _wordSkipped;
    if (step == RenderStep::nextWord) record.isWordMiss = !_wordFound && !_wordSkipped;
    if (step == RenderStep::roundEnd) record.isRoundEnded = true;
    if (!_wordFound) record.huntedData = makeHuntedData(_hunted);
  }
  _gsListener.onWordRenderData(_guessDataHst.back(), _rowIdx);

  // The continuation holds the state weakly and remembers the visit, so a render that ends after
  // exit or after a new init only leaves a log line.
  std::weak_ptr<TurnState> weak = weak_from_this();
  const auto visit = _visit;
  GameStateListener::Continuation cont = [weak, visit, step]() {
    auto s = weak.lock();
    if (!s) return;
    if (s->_exitCalled || s->_visit != visit) {
      s->log(std::string("EXIT CALLED: ") + renderStepName(step));
      return;
    }
    s->continueStep(step);
  };
  if (step == RenderStep::nextAttempt)
    cont = wrapAttemptRender(data::maxAttempts - _attLeft, std::move(cont));
  else if (step == RenderStep::nextWord)
    cont = wrapWordRender(_wordListIdx, std::move(cont));
  // The screen has to call the continuation; until then input stays blocked and the step stays
  // busy.
  _gsListener.onDoRender(std::move(cont));
}

void TurnState::continueStep(RenderStep step) {
  // A continuation runs its step once; a second call finds the step over.
  if (_renderStep != step) return;
  secondPhase(step);
}

void TurnState::secondPhase(RenderStep step) {
  // Idle comes first, so a repeated continuation is turned away and the code below may start a new
  // step.
  _renderStep = RenderStep::idle;
  switch (step) {
    case RenderStep::nextAttempt:
      updateKeyboard(*_guessDataHst.back());
      nextRow();
      stateChanged();
      copyGreenLetters();
      readyToPlay();
      _gsListener.unblockInputs();
      break;
    case RenderStep::nextWord: {
      // The next word is checked before anything changes. If it is missing or not a word, the
      // index and the old word stay, and input is unblocked before onNoNextWord.
      auto next = wordAt(_wordListIdx + 1);
      if (!next || !guessRules::isWord(*next)) {
        _gsListener.unblockInputs();
        onNoNextWord();
        return;
      }
      _attWordLeft = data::maxAttemptsPerWord;
      _wordFound = _wordSkipped = false;
      ++_wordListIdx;
      _hunted = *next;
      _guesses.clear();
      _autoGreenLetters = {};
      _freeLetters = {};
      _guessDataHst.clear();
      _clueUsed = false;
      // The order matters down to drawFreeLetters: the lists must exist before reveal removes
      // letters from them, the slots are enabled before reveal may disable the hint again, and the
      // keyboard is reset before the free letters mark their keys.
      buildLetterLists();
      for (const auto& [slot, pu] : _powerUps)
        if (pu.usesLeft > 0) _gsListener.enablePowerUpSlot(slot);
      _gsListener.disableConfirm();
      _gsListener.hideClueWord();
      _gsListener.clearGrid();
      _word.reset();
      _letterIdx = 1;
      _rowIdx = 1;
      rowRefresh();
      _gsListener.resetKeyboardState();
      stateChanged();
      drawFreeLetters();
      readyToPlay();
      _gsListener.unblockInputs();
      break;
    }
    case RenderStep::roundEnd:
      updateKeyboard(*_guessDataHst.back());
      stateChanged();
      _gsListener.unblockInputs();
      roundEndSequence();
      break;
    case RenderStep::idle:
      break;
  }
}

void TurnState::onNoNextWord() {
  log("ERROR: no word to hunt at index " + std::to_string(_wordListIdx + 1));
  _gsListener.onEndGame();
}

}  // namespace game

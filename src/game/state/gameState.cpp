/*
 * Runs a live turn against the server. enter refreshes the match, checks whose turn it is and
 * loads the rounds; then the player either picks power-ups, which starts the round and loads the
 * rounds again, or the history and attempts are fetched so that play resumes. Each guess is sent
 * as it is made, without waiting for the answer, and endGame holds back the end until the latest
 * save has been confirmed. Most callbacks are bound to the current visit, and _busyRaised tracks
 * the busy indicators still to be lowered.
 */
#include "state/gameState.h"

#include "data/rules.h"

namespace game {

namespace {
// Gives make_shared a public constructor to call. The object must live in a shared_ptr, because
// callbacks take weak_from_this.
struct MakeShared : GameState {
  MakeShared(GameStateListener& l, TurnEnvironment e, LiveTurnServices s) : GameState(l, std::move(e), std::move(s)) {}
};
}  // namespace

std::shared_ptr<GameState> GameState::create(GameStateListener& listener, TurnEnvironment env,
                                             LiveTurnServices services) {
  return std::make_shared<MakeShared>(listener, std::move(env), std::move(services));
}

GameState::GameState(GameStateListener& listener, TurnEnvironment env, LiveTurnServices services)
    : TurnState(listener, std::move(env), data::maxAttempts), _services(std::move(services)) {}

std::function<void()> GameState::logged(const std::string& what) {
  return whileVisiting(this, [what](GameState& s) { s.log(what + " done"); });
}

// --- the visit

void GameState::init(data::MatchPtr match, data::PlayerPtr player) {
  TurnState::init(std::move(match), std::move(player));
  _lastSaveAttemptCompleted = false;
  // Attempt numbers start at 1, so 0 stands for no save sent in this visit.
  _lastSaveSent = 0;
}

void GameState::exitCleanup() {
  _lastSaveAttemptCompleted = false;
  _lastSaveSent = 0;
  _newGameFlag = false;
  // Stops the wait for the last save, so its check does not run after the visit.
  _lastSaveAttemptTimerHandle.cancel();
  _lastSaveAttemptTimerHandle = {};
  // A request of this visit may still be out: its busy indicator must not outlive the visit.
  for (; _busyRaised > 0; --_busyRaised) _services.networkBusy(false);
}

// Each start needs a matching networkRequestDone. The count lets exitCleanup lower what is still
// raised when the visit ends midway.
void GameState::networkRequestStart() {
  _gsListener.disableKeyboard();
  _services.networkBusy(true);
  ++_busyRaised;
}

void GameState::networkRequestDone() {
  // After exitCleanup has brought the count to zero, a late call must not lower an indicator this
  // state did not raise.
  if (_busyRaised > 0) {
    --_busyRaised;
    _services.networkBusy(false);
  }
  _gsListener.activateKeyboard();
}

// No match, or one whose isRandom is unset, counts as not random.
std::string GameState::kind() const { return _match && _match->isRandom.value_or(false) ? "Random" : "Facebook"; }

// --- the turn decision and the round check

void GameState::enter() {
  if (!_match || !_player1) return;
  // Stays raised across the chained requests that follow; endTurn, invalidRound and the
  // round-start branch are among the places that lower it.
  networkRequestStart();
  _services.requests.getGameAsActive(_match, onAnswer([](GameState& s) { s.checkEndGame(); }));
}

void GameState::checkEndGame() {
  // A match that has already ended has no turn to play: leave instead of waiting for a save
  // this visit never sent.
  if (_match->hasMatchEnded() || !_match->isPlayerTurn(*_player1)) {
    endTurn();
    return;
  }
  _services.requests.getMatchRounds(_match, onAnswer([](GameState& s) { s.isCurrentRoundCreated(); }));
}

void GameState::endTurn() {
  networkRequestDone();
  _gsListener.onEndTurn();
}

void GameState::isCurrentRoundCreated() {
  const int r = round();
  // No round yet: the listener lets the player begin one, and the turn continues through
  // onPowerUpsSelected.
  if (!_match->isRoundCreated(*_player1, r)) {
    _gsListener.onRoundStart();
    networkRequestDone();
    return;
  }
  if (!_match->isCurrentRoundValid(*_player1)) {
    invalidRound();
    return;
  }
  // The slots are added once, even if this step is reached again.
  if (!_isPowerUpsInitialized) {
    int slot = 0;
    for (const auto& [index, pu] : _match->getCurrentRoundPowerUpIter(r, *_player1)) {
      const int type = pu.type.value_or(0);
      // Types outside the known range are skipped without using a slot, and once two are accepted
      // the rest are ignored. A valid, an invalid and two more valid entries fill slots 1 and 2
      // from the first and third.
      if (type < data::ppClueIndex || type > data::ppSmashIndex || slot == 2) {
        log("Power-up slot " + std::to_string(index) + " ignored: " + pu.toString());
        continue;
      }
      addPowerUpSlot(type, ++slot, pu.usesLeft.value_or(0));
    }
    _isPowerUpsInitialized = true;
  }
  _services.requests.getPowerUpsHistory(_match, r, onAnswer([](GameState& s) { s.onHistory(); }));
  // Set only when round 1 was started from onPowerUpsSelected in this visit; a round picked up
  // again is reported as continued.
  if (_newGameFlag)
    _services.tapi.onGameStarted(kind(), _nbPowerUps);
  else
    _services.tapi.onGameCont(kind(), _nbPowerUps);
}

void GameState::invalidRound() {
  log("ERROR: Round is not VALID!");
  networkRequestDone();
  std::weak_ptr<TurnState> weak = weak_from_this();
  // Copied out of the state, so the alert's callback needs only the weak pointer to tell whether
  // the state still exists.
  auto gotoScene = _services.gotoScene;
  _env.rt.native().showAlert("", _services.text("Error_Loading_Game_IncompleteInformation"),
                             {_services.text("PopUp_Ok_Button")}, [weak, gotoScene](const engine::AlertResult&) {
                               if (weak.lock() && gotoScene) gotoScene("scenes.mainMenu");
                             });
}

void GameState::invalidData(const data::InvalidServerData& e) {
  log(std::string("ERROR: ") + e.what());
  invalidRound();
}

void GameState::onNoNextWord() { invalidRound(); }

void GameState::onPowerUpsSelected(const std::vector<int>& types) {
  // Ignores a choice that arrives before init or after the visit has been left.
  if (!_match || !_player1 || _exitCalled) return;
  networkRequestStart();
  _newGameFlag = round() == 1;
  std::weak_ptr<TurnState> weak = weak_from_this();
  auto failed = _services.failed;
  // The same object can serve several visits, so being alive is not enough: the number shows
  // whether a refusal belongs to this one.
  const auto visit = _visit;
  _services.client.startRound(
      _match, _player1, types,
      whileVisiting(this,
                    [](GameState& s) {
                      s._services.requests.getMatchRounds(
                          s._match, s.onAnswer([](GameState& t) { t.isCurrentRoundCreated(); }));
                    }),
      [weak, failed, visit](const ServerAnswer& a) {
        auto s = std::static_pointer_cast<GameState>(weak.lock());
        if (s && s->_visit == visit && !s->_exitCalled)
          s->onStartRoundRefused(a);
        else if (failed)
          failed(a);
      });
}

void GameState::onStartRoundRefused(const ServerAnswer& answer) {
  // Only status 409, a conflict, may mean that the round already exists; other refusals are
  // reported directly.
  if (answer.status != 409) {
    if (_services.failed) _services.failed(answer);
    return;
  }
  // A start sent again after its answer was lost finds the turn started: when the rounds say
  // this player's round stands, the turn goes on from there.
  _services.requests.getMatchRounds(_match, onAnswer([answer](GameState& s) {
    if (s._match->isRoundCreated(*s._player1, s.round()))
      s.isCurrentRoundCreated();
    else if (s._services.failed)
      s._services.failed(answer);
  }));
}

void GameState::onHistory() {
  _powerUpsHst = _match->getPowerUpHistory(round(), *_player1);
  _services.requests.getAttempts(_match, _player1, onAnswer([](GameState& s) { s.onGetAtt(); }));
}

// --- words of the round, checked before they reach the grid

std::optional<std::string> GameState::wordAt(int index) const {
  const auto& words = _match->getCurrentWords(*_player1);
  // Indexes count from 1, so index 1 reads words[0]; anything outside the list gives no word.
  // clueAt follows the same rule.
  if (index < 1 || index > static_cast<int>(words.size())) return std::nullopt;
  return words[index - 1];
}

std::optional<std::string> GameState::clueAt(int index) const {
  const auto& clues = _match->getCurrentClues(*_player1);
  if (index < 1 || index > static_cast<int>(clues.size())) return std::nullopt;
  return clues[index - 1];
}

std::optional<int> GameState::yellowLetterColumn() const {
  // Only round 2 has a yellow letter.
  if (round() != 2) return std::nullopt;
  const int col = _match->getYellowLetterForWordIndex(*_player1, _wordListIdx);
  if (!guessRules::isColumn(col)) {
    log("No yellow letter for word " + std::to_string(_wordListIdx));
    return std::nullopt;
  }
  return col;
}

// --- reports

void GameState::reportInvalidWord(const std::string& word) { _services.tapi.onInvalidWordWarning(_hunted, word); }

void GameState::reportWordFound(const std::string& hunted, int guesses) { _services.tapi.onWordFound(hunted, guesses); }

// Counts from 1: with two attempts used, the third is in play. Once _attLeft has been lowered, the
// same formula names the next attempt, so callers must mind when they ask.
int GameState::attemptInPlay() const { return data::maxAttempts - _attLeft + 1; }

void GameState::reportClueUsed(const std::string& clue) {
  _services.client.powerUpClueUsed(_match, attemptInPlay(), clue, logged("powerUpClueUsed"));
}

void GameState::reportHintUsed(char letter) {
  _services.client.powerUpHintUsed(_match, attemptInPlay(), std::string(1, letter), logged("powerUpHintUsed"));
}

void GameState::reportSmashUsed(const std::string& letters) {
  _services.client.powerUpSmashUsed(_match, attemptInPlay(), letters, logged("powerUpSmashUsed"));
}

void GameState::reportPowerUpCounted(const PowerUpSlot& slot) {
  _services.tapi.onPowerUpUsed(slot.id, _nbPowerUps, _hunted);
}

GameStateListener::Continuation GameState::wrapAttemptRender(int n, GameStateListener::Continuation cont) {
  // Players without ads get the continuation back untouched; otherwise it is handed to the ad
  // service along with the attempt number.
  if (!_player1 || !_player1->hasAds) return cont;
  auto* ads = &_services.ads;
  return whileVisiting(this, [ads, n, cont](GameState&) { ads->showAdAfterAttemptIfNeeded(n, cont); });
}

GameStateListener::Continuation GameState::wrapWordRender(int n, GameStateListener::Continuation cont) {
  if (!_player1 || !_player1->hasAds) return cont;
  auto* ads = &_services.ads;
  return whileVisiting(this, [ads, n, cont](GameState&) { ads->showAdAfterWordIfNeeded(n, cont); });
}

// --- playing

void GameState::confirm() {
  if (!canSubmit() || !_word.isComplete()) return;
  if (_env.playSound) _env.playSound("WordSubmit");
  const std::string guess = _word.text();
  // Sent before applyGuess, so the save carries the attempt number and hunted word as they stood
  // when the guess was made.
  saveAtt(guess);
  applyGuess(guess);
  // Read before onSaveAttDone, which may move on to the next word or end the round.
  const int used = data::maxAttempts - _attLeft;
  onSaveAttDone();
  if (used == 7) _services.tapi.onFunnelProgression(14);
}

void GameState::saveAtt(const std::string& guess) {
  _lastSaveAttemptCompleted = false;
  const int attempt = attemptInPlay();
  // Remembers the newest save. If attempt 3 is answered after attempt 4 was sent, the numbers
  // differ and the turn still counts as unsaved.
  _lastSaveSent = attempt;
  _services.requests.saveAttempt(_match, _player1, attempt, _hunted, guess,
                                 onAnswer([attempt](GameState& s) {
                                   // An earlier save's answer does not stand for the latest one.
                                   if (attempt == s._lastSaveSent) s._lastSaveAttemptCompleted = true;
                                 }));
}

// Chooses the next step right after the guess is applied; despite its name it does not wait for
// the server. Running out of attempts comes first, so a word found with the last attempt ends the
// round rather than bringing up another word.
void GameState::onSaveAttDone() {
  const std::string word = _hunted;
  // Worked out before the steps below can change the counters and _wordFound.
  const bool lost = !_wordFound && (_attWordLeft <= 0 || _attLeft <= 0);
  if (_attLeft <= 0)
    roundEnded();
  else if (_attWordLeft <= 0 || _wordFound)
    nextWord();
  else
    nextAttempt();
  // The word lost, not the one the next-word step may already have set up.
  if (lost) _services.tapi.onWordMissed(word);
}

bool GameState::onSkipTap() {
  // A skip costs one attempt and must leave at least one for the next word, so two are needed.
  if (!canSubmit() || _attLeft < 2) return false;
  _services.tapi.onWordSkipped(_hunted);
  --_attLeft;
  _wordSkipped = true;
  _word.reset();
  // The skip's own attempt number: with two used before, the decrement makes this 3. It is kept in
  // a local because nextWord runs before the report.
  const int used = data::maxAttempts - _attLeft;
  nextWord();
  if (used == 7) _services.tapi.onFunnelProgression(14);
  // The skip takes the attempt it used up.
  _services.client.skipWordUsed(_match, used, logged("skipWordUsed"));
  return true;
}

// --- the end of the round

void GameState::endGame() {
  // Raised until endGameCallback. The profile and then the rounds are refreshed first, so the end
  // is shown from current data.
  networkRequestStart();
  _services.requests.getPlayerProfile(onAnswer([](GameState& s) {
    s._services.requests.getMatchRounds(s._match, s.onAnswer([](GameState& t) { t.checkLastSave(); }));
  }));
}

// Polls on a timer until the answer to the latest save has set the flag, so the round is not
// closed while that guess is still on its way.
void GameState::checkLastSave() {
  if (_lastSaveAttemptCompleted) {
    _lastSaveAttemptTimerHandle = {};
    endGameCallback();
    return;
  }
  // The handle is kept so exitCleanup can cancel the pending check.
  _lastSaveAttemptTimerHandle =
      _env.rt.performWithDelay(lastSaveCheckMs, whileVisiting(this, [](GameState& s) { s.checkLastSave(); }));
}

void GameState::endGameCallback() {
  networkRequestDone();
  if (_services.resetNudged) _services.resetNudged(*_match);
  _gsListener.onEndGame();
  _services.tapi.onRoundEnded();
  // Round 3 is the last, so its end is also reported as the end of the game.
  if (round() == 3) _services.tapi.onGameEnded();
}

}  // namespace game

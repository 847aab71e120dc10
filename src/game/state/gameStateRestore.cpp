// Building the round on screen from the server's records, half-played rounds included.
#include "data/roundData.h"

#include "data/rules.h"
#include "state/gameState.h"

namespace game {

// The strict upper bounds leave at least one attempt in the round and one in the word, so the
// remaining counts that onGetAtt derives start at 1 or more. A word that is absent or malformed is
// refused before its letters are indexed.
bool GameState::roundIsPlayable(int attemptsMade, int wordAttemptsMade, int wordIndex) const {
  if (attemptsMade < 0 || attemptsMade >= data::maxAttempts) return false;
  if (wordAttemptsMade < 0 || wordAttemptsMade >= data::maxAttemptsPerWord) return false;
  auto word = wordAt(wordIndex);
  return word && guessRules::isWord(*word);
}

// Sets the counters, the word index and the hunted word first, because the restore steps read
// them. InvalidServerData thrown by those steps passes straight through, and then readyToPlay and
// networkRequestDone are not reached.
void GameState::onGetAtt() {
  const int r = round();
  const int n = _match->getRoundAttemptCount(r, *_player1);
  const int wordAttempts = _match->getCurrentWordAttemptCount(*_player1);
  const int wordIndex = _match->getCurrentHuntedWordIndex(*_player1);
  // Counters and words become grid rows and letters: a round that cannot be drawn is refused.
  if (!roundIsPlayable(n, wordAttempts, wordIndex)) {
    invalidRound();
    return;
  }
  _attLeft = data::maxAttempts - n;
  _myScore = _match->getPlayerRoundScore(*_player1, r);
  _attWordLeft = data::maxAttemptsPerWord - wordAttempts;
  _wordListIdx = wordIndex;
  _hunted = *wordAt(wordIndex);
  buildLetterLists();
  if (n > 0) restoreAtt();
  // Cleared before the power-ups are restored, since restorePowerUps sets it again for a used
  // clue; the other order would lose that.
  _clueUsed = false;
  if (!_powerUpsHst.empty()) restorePowerUps();
  stateChanged();
  if (_attWordLeft == data::maxAttemptsPerWord) {
    _wordFound = _wordSkipped = false;
    drawFreeLetters();
    _gsListener.moveCursor(_letterIdx, _rowIdx);
    _gsListener.updateScoreCursor(_letterIdx, _rowIdx);
  }
  readyToPlay();
  networkRequestDone();
}

// Replays the guesses made on the word in play. Attempts on the round's other words are validated
// but not drawn. The record checks come before the first call to the listener, so a bad record
// throws with the grid still untouched.
void GameState::restoreAtt() {
  _guesses.clear();
  std::vector<data::AttemptData> current;
  for (const auto& [number, att] : _match->getRoundAttemptIter(round(), *_player1)) {
    if (!att.isValid()) throw data::InvalidServerData("Attempt is invalid.");
    if (att.huntedWordIndex == _wordListIdx) current.push_back(att);
  }
  // The round can have attempts while this word has none, for instance when they all belong to an
  // earlier word.
  if (current.empty()) {
    copyGreenLetters();
    return;
  }
  // Each guess takes a row of the word; both words are drawn letter by letter.
  if (static_cast<int>(current.size()) >= data::maxAttemptsPerWord) throw data::InvalidServerData("Attempt is invalid.");
  for (const auto& att : current)
    if (!guessRules::isWord(*att.word) || !guessRules::isWord(*att.hunted))
      throw data::InvalidServerData("Attempt is invalid.");

  _word.reset();
  _gsListener.updateScoreCursor(1, 1);
  auto record = std::make_shared<GuessData>();
  auto freeColumn = [&](int col) {
    LetterMark m;
    m.letter = _hunted[col - 1];
    m.isInPlace = true;
    record->at(col) = m;
    _freeLetters[col - 1] = m.letter;
  };
  freeColumn(1);
  if (lastLetterIsFree()) freeColumn(guessRules::lettersPerWord);
  // The free-letter record goes in ahead of the replayed guesses, as it heads the word's rows. In
  // round 1 it holds columns 1 and 5, in other rounds column 1 alone.
  _guessDataHst.push_back(std::move(record));

  for (const auto& att : current) {
    _guesses.push_back(*att.word);
    highlightLetters(*att.word, *att.hunted, true);
    _letterIdx = 1;
    ++_rowIdx;
    rowRefresh();
  }
  copyGreenLetters();
}

// Runs after restoreAtt, so _rowIdx already points at the row to play when the clue is shown. Uses
// made on another word or by another player are skipped.
void GameState::restorePowerUps() {
  const auto me = _player1->kavoData.qvId;
  for (const auto& use : _powerUpsHst) {
    if (use.huntedWordIndex != _wordListIdx || use.qvId != me) continue;
    switch (use.type.value_or(0)) {
      case data::ppHintIndex: {
        if (use.hintLetter.size() != 1 || !guessRules::isLetter(use.hintLetter[0])) {
          log("Hint letter ignored: " + use.toString());
          break;
        }
        const char letter = use.hintLetter[0];
        bool listed = false;
        // A valid letter that is not in the list is passed over without a log entry.
        for (char c : _hintLetters) listed = listed || c == letter;
        if (listed) onHintLetterSelected(findPowerUpSlotOfType(data::ppHintIndex), letter);
        break;
      }
      case data::ppSmashIndex: {
        const auto slot = findPowerUpSlotOfType(data::ppSmashIndex);
        int index = 0;
        // Indexes run from 1 to 5. With six letters the first five are applied, then the sixth is
        // logged and ends this loop, while the smashes already made stay.
        for (char letter : use.smashLetters) {
          if (!guessRules::isLetter(letter) || index == guessRules::smashedLettersPerUse) {
            log("Smashed letters cut short: " + use.toString());
            break;
          }
          smashStep(slot, ++index, letter);
        }
        break;
      }
      case data::ppClueIndex: {
        _clueUsed = true;
        if (auto slot = findPowerUpSlotOfType(data::ppClueIndex)) _gsListener.disablePowerUpSlot(*slot);
        _gsListener.showClueWord(clueAt(_wordListIdx).value_or(""), _rowIdx);
        break;
      }
      default:
        throw data::InvalidServerData("_restorePowerUps: Unknown PowerUp in PowerUpsHistory");
    }
  }
}

}  // namespace game

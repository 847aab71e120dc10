// The power-up slots of a turn: clue, hint and smash.
#include "data/rules.h"
#include "state/turnState.h"

namespace game {

// Nothing means that the slot is empty; 0 means that its power-up is used up.
std::optional<int> TurnState::usesLeft(int slot) const {
  auto it = _powerUps.find(slot);
  if (it == _powerUps.end()) return std::nullopt;
  return it->second.usesLeft;
}

// Adding to an occupied slot replaces its content. The count is taken from the map, so a
// replacement is not counted twice.
void TurnState::addPowerUpSlot(int type, int slot, int usesLeft) {
  _powerUps[slot] = PowerUpSlot{type, slot, usesLeft};
  _nbPowerUps = static_cast<int>(_powerUps.size());
  _gsListener.onPowerUpChosen(type, slot, usesLeft);
}

// With several slots of one type the lowest slot number wins, because the map is ordered.
std::optional<int> TurnState::findPowerUpSlotOfType(int type) const {
  for (const auto& [slot, pu] : _powerUps)
    if (pu.id == type) return slot;
  return std::nullopt;
}

// The slot's stored id decides what runs; type is only logged. A use is charged only when execute
// reports an effect, so a tap that does nothing costs nothing.
void TurnState::onPowerUpTap(int type, int slot) {
  log("onPowerUpTap type " + std::to_string(type) + " slot " + std::to_string(slot));
  auto it = _powerUps.find(slot);
  if (it == _powerUps.end()) {
    log("No power-up in slot " + std::to_string(slot));
    return;
  }
  PowerUpSlot& pu = it->second;
  if (pu.usesLeft <= 0 || !execute(pu)) return;
  --pu.usesLeft;
  _gsListener.onPowerUpUsed(pu.slotIndex, pu.usesLeft);
  reportPowerUpCounted(pu);
}

bool TurnState::execute(PowerUpSlot& slot) {
  switch (slot.id) {
    case data::ppClueIndex: return onCluePowerUp(slot);
    case data::ppHintIndex: return onHintPowerUp(slot);
    case data::ppSmashIndex: return onSmashPowerUp(slot);
    default: return false;
  }
}

// Works once per word: _clueUsed is cleared when a word starts. A word without a clue leaves the
// flag and the use untouched.
bool TurnState::onCluePowerUp(const PowerUpSlot& slot) {
  if (_clueUsed) return false;
  auto clue = clueAt(_wordListIdx);
  if (!clue) {
    log("No clue for word " + std::to_string(_wordListIdx));
    return false;
  }
  _clueUsed = true;
  _gsListener.disablePowerUpSlot(slot.slotIndex);
  _gsListener.showClueWord(*clue, _rowIdx);
  reportClueUsed(*clue);
  if (_env.playSound) _env.playSound("PwrUp_Clue_Effect");
  return true;
}

// Shows that the letter is in the word, with its count if above one, but not its column. Without a
// slot nothing is disabled.
void TurnState::onHintLetterSelected(std::optional<int> slot, char letter) {
  const int n = guessRules::countLetter(_hunted, letter);
  if (n > 1) _gsListener.setKeyNumber(letter, n);
  guessRules::removeLetterFromList(letter, _hintLetters);
  _gsListener.setKeyHint(letter);
  if (_hintLetters.empty() && slot) _gsListener.disablePowerUpSlot(*slot);
}

bool TurnState::onHintPowerUp(const PowerUpSlot& slot) {
  if (_hintLetters.empty()) {
    log("No hint to show!");
    return false;
  }
  // The list was found non-empty above, as pick requires.
  const char letter = _hintLetters[_env.pick(_hintLetters.size())];
  onHintLetterSelected(slot.slotIndex, letter);
  reportHintUsed(letter);
  if (_env.playSound) _env.playSound("PwrUp_Hint_Effect");
  return true;
}

void TurnState::smashStep(std::optional<int> slot, int index, char letter) {
  guessRules::removeLetterFromList(letter, _smashLetters);
  _gsListener.setKeySmashed(index, letter);
  if (_smashLetters.empty() && slot) _gsListener.disablePowerUpSlot(*slot);
}

bool TurnState::onSmashPowerUp(const PowerUpSlot& slot) {
  if (_smashLetters.empty()) return false;
  std::string letters;
  // Each pick draws from the list that smashStep has just shortened. If the list runs out before
  // smashedLettersPerUse is reached, the loop stops early and the use still counts.
  for (int i = 1; i <= guessRules::smashedLettersPerUse && !_smashLetters.empty(); ++i) {
    const char letter = _smashLetters[_env.pick(_smashLetters.size())];
    letters.push_back(letter);
    smashStep(slot.slotIndex, i, letter);
  }
  reportSmashUsed(letters);
  if (_env.playSound) _env.playSound("PwrUp_Smash_Effect");
  return true;
}

}  // namespace game

/*
 * Gives guess rows a column access counted from 1 that tolerates bad columns, and turns the hidden
 * word into marks.
 */
#include "state/guessData.h"

namespace game {

namespace {
// An empty slot handed out for columns outside 1..5, so a bad column never indexes anything.
std::optional<LetterMark>& noEntry() {
  // One object is shared by all bad columns and emptied on each call, so a value written through
  // it is gone at the next lookup.
  static std::optional<LetterMark> none;
  none.reset();
  return none;
}
}  // namespace

const std::optional<LetterMark>& GuessData::at(int col) const {
  if (col < 1 || col > columns) return noEntry();
  return entries[col - 1];
}

std::optional<LetterMark>& GuessData::at(int col) {
  if (col < 1 || col > columns) return noEntry();
  return entries[col - 1];
}

bool GuessData::isGreen(int col) const {
  const auto& e = at(col);
  return e && e->isInPlace;
}

int GuessData::numGreenInGuess(char letter) const {
  int n = 0;
  for (const auto& e : entries) n += (e && e->isInPlace && e->letter == letter) ? 1 : 0;
  return n;
}

HuntedData makeHuntedData(const std::string& hunted) {
  HuntedData h;
  // A shorter word leaves the remaining marks at their defaults, and letters past the fifth are
  // ignored.
  for (int c = 0; c < 5 && c < static_cast<int>(hunted.size()); ++c) {
    h.letters[c].letter = hunted[c];
    h.letters[c].isHunted = true;
  }
  return h;
}

}  // namespace game

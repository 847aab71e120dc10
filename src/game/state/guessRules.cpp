/*
 * Holds the word rules as functions over plain values, without drawing or game state. A row is
 * composed in ComposedWord while autoMove and backspaceColumn say where the cursor acts. A
 * finished guess goes through markGuess, and scoreNewestRow then scores the resulting record
 * against the earlier rows. Columns count from 1 throughout, while the arrays and strings behind
 * them start at 0.
 */
#include "state/guessRules.h"

#include <algorithm>

namespace game::guessRules {

bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }

bool isWord(const std::string& w) {
  return w.size() == lettersPerWord && std::all_of(w.begin(), w.end(), isLetter);
}

bool isColumn(int col) { return col >= 1 && col <= lettersPerWord; }

int countLetter(const std::string& w, char letter) {
  return static_cast<int>(std::count(w.begin(), w.end(), letter));
}

void ComposedWord::insert(char letter, int col) {
  if (isColumn(col)) slots_[col - 1] = letter;
}

void ComposedWord::erase(int col) {
  if (isColumn(col)) slots_[col - 1] = 0;
}

std::optional<char> ComposedWord::at(int col) const {
  if (!isColumn(col) || slots_[col - 1] == 0) return std::nullopt;
  return slots_[col - 1];
}

void ComposedWord::reset() { slots_.fill(0); }

bool ComposedWord::isComplete() const {
  return std::all_of(slots_.begin(), slots_.end(), [](char c) { return c != 0; });
}

// Gaps close up: A in column 1 and C in column 3 give "AC", so positions match columns only when
// the word is complete.
std::string ComposedWord::text() const {
  std::string s;
  for (char c : slots_)
    if (c) s.push_back(c);
  return s;
}

std::optional<int> ComposedWord::findEmptyFrom(int col) const {
  for (int c = std::max(col, 1); c <= lettersPerWord; ++c)
    if (slots_[c - 1] == 0) return c;
  return std::nullopt;
}

CursorMove autoMove(const ComposedWord& word, int col) {
  if (word.isComplete())
    return {col, col > lettersPerWord ? CursorMove::Visibility::hide : CursorMove::Visibility::keep};
  // Looks rightwards first, then wraps. With only column 2 empty and col = 5, the first search
  // finds nothing and the second gives 2. An incomplete word has an empty slot, so the second
  // search succeeds.
  auto next = word.findEmptyFrom(col);
  if (!next) next = word.findEmptyFrom(1);
  return {*next, CursorMove::Visibility::show};
}

// Column 6, past a full row, gives 5; 3 gives 2; 1 wraps to 5.
int backspaceColumn(int col) { return col <= 1 ? lettersPerWord : std::min(col - 1, lettersPerWord); }

GuessData markGuess(const std::string& guess, const std::string& hunted) {
  GuessData g;
  for (int c = 1; c <= lettersPerWord; ++c) {
    LetterMark m;
    m.letter = guess[c - 1];
    m.isInPlace = guess[c - 1] == hunted[c - 1];
    g.at(c) = m;
  }
  // Needs every green set beforehand, because greens to the right also use up copies. For guess
  // LEVEL against HELLO, column 2 is green, so the E in column 4 has 1 - 1 = 0 copies left and
  // turns red. The L in column 1 is yellow, and the L in column 5 still has 2 - 0 - 1 = 1 copy
  // left, so it is yellow too.
  for (int c = 1; c <= lettersPerWord; ++c) {
    auto& m = *g.at(c);
    if (m.isInPlace) continue;
    int total = countLetter(hunted, m.letter);
    int earlier = 0;
    for (int k = 1; k < c; ++k) earlier += (g.at(k)->letter == m.letter && g.at(k)->isNotInPlace) ? 1 : 0;
    if (total > 0 && total - g.numGreenInGuess(m.letter) - earlier > 0)
      m.isNotInPlace = true;
    else
      m.isNotInWord = true;
  }
  for (int c = 1; c <= lettersPerWord; ++c) {
    auto& m = *g.at(c);
    // The badge appears only while the guess holds fewer copies than the hunted word: one L
    // against HELLO is badged 2, two are not.
    int inHunted = countLetter(hunted, m.letter);
    if (inHunted > 1 && countLetter(guess, m.letter) < inHunted) m.duplicate = inHunted;
  }
  return g;
}

std::int64_t scoreNewestRow(const std::vector<std::shared_ptr<GuessData>>& history, const FreeColumns& freeColumns,
                            std::int64_t letterValue) {
  if (history.empty()) return 0;
  GuessData& newest = *history.back();
  std::int64_t earned = 0;
  for (int c = 1; c <= lettersPerWord; ++c) {
    auto& e = newest.at(c);
    if (!e) continue;
    bool scores = !freeColumns[c - 1] && e->isInPlace;
    // The bound i + 1 leaves out the newest record, which would otherwise cancel its own greens.
    for (std::size_t i = 0; scores && i + 1 < history.size(); ++i)
      if (history[i]->isGreen(c)) scores = false;
    e->addedToScore = scores;
    if (scores) {
      e->score = letterValue;
      earned += letterValue;
    } else {
      e->score.reset();
    }
  }
  return earned;
}

std::int64_t letterScoreAt(const std::optional<std::vector<std::vector<std::int64_t>>>& letterScores, int round,
                           int row) {
  if (!letterScores || round < 1 || row < 1 || round > static_cast<int>(letterScores->size())) return 0;
  const auto& rows = (*letterScores)[round - 1];
  return row <= static_cast<int>(rows.size()) ? rows[row - 1] : 0;
}

std::int64_t wordScoreAt(const std::optional<std::vector<std::int64_t>>& wordScores, int round) {
  if (!wordScores || round < 1 || round > static_cast<int>(wordScores->size())) return 0;
  return (*wordScores)[round - 1];
}

bool removeLetterFromList(char letter, std::vector<char>& list) {
  return std::erase(list, letter) > 0;
}

std::vector<char> hintLettersOf(const std::string& hunted) { return {hunted.begin(), hunted.end()}; }

// HELLO leaves 22 letters, the 26 less H, E, L and O.
std::vector<char> smashLettersOf(const std::string& hunted) {
  std::vector<char> out;
  for (char c = 'A'; c <= 'Z'; ++c)
    if (hunted.find(c) == std::string::npos) out.push_back(c);
  return out;
}

}  // namespace game::guessRules

#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/guessData.h"

// The word-level rules of a turn over plain values: composing under the cursor, marking a
// guess, scoring a row. The turn states apply them and do the drawing.
namespace game::guessRules {

constexpr int lettersPerWord = 5;
constexpr int smashedLettersPerUse = 5;

bool isLetter(char c);                      // 'A'..'Z'
bool isWord(const std::string& w);          // exactly five letters 'A'..'Z'
bool isColumn(int col);                     // 1..5
int countLetter(const std::string& w, char letter);

// The composed row: one slot per column, each a letter or empty.
class ComposedWord {
 public:
  void insert(char letter, int col);
  void erase(int col);
  std::optional<char> at(int col) const;
  void reset();
  bool isComplete() const;
  std::string text() const;  // empty slots contribute nothing
  // The first empty column from `col` to 5, or nothing.
  std::optional<int> findEmptyFrom(int col) const;

 private:
  std::array<char, lettersPerWord> slots_{};
};

// Where the cursor goes after an input in column `col` (1..6).
struct CursorMove {
  int col;
  enum class Visibility { keep, show, hide } visibility;
};
CursorMove autoMove(const ComposedWord& word, int col);
// The column a backspace erases from cursor column `col`: one left, wrapping from 1 to 5.
int backspaceColumn(int col);

// Marks a guess against the hunted word: greens first, then yellows and reds column by column
// (a copy of a letter is yellow only while the hunted word has copies not yet accounted for by
// greens and by yellows to its left), then the duplicate badges. Both words must pass isWord.
GuessData markGuess(const std::string& guess, const std::string& hunted);

// Columns that a free letter fills in the first row of a word.
using FreeColumns = std::array<bool, lettersPerWord>;

// Scores the newest record of a word's rows: a column that is not free scores `letterValue`
// in the row where it first turns green. Sets addedToScore and score on the newest record and
// returns the points earned.
std::int64_t scoreNewestRow(const std::vector<std::shared_ptr<GuessData>>& history, const FreeColumns& freeColumns,
                            std::int64_t letterValue);

// Scoring-chart lookups; a chart that is absent or too short reads 0.
std::int64_t letterScoreAt(const std::optional<std::vector<std::vector<std::int64_t>>>& letterScores, int round,
                           int row);
std::int64_t wordScoreAt(const std::optional<std::vector<std::int64_t>>& wordScores, int round);

// Removes every copy of `letter`; returns whether one was there.
bool removeLetterFromList(char letter, std::vector<char>& list);
// The hunted word's letters in column order, repeats kept.
std::vector<char> hintLettersOf(const std::string& hunted);
// Every letter 'A'..'Z' that the hunted word does not hold, alphabetically.
std::vector<char> smashLettersOf(const std::string& hunted);

}  // namespace game::guessRules

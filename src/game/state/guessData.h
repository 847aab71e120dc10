#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace game {

// The mark of one column of a guess row. A marked entry carries exactly one of the three
// marks; an entry of the free-letter record carries only `letter` and `isInPlace`.
struct LetterMark {
  char letter = 0;
  bool isInPlace = false;     // green
  bool isNotInPlace = false;  // yellow
  bool isNotInWord = false;   // red
  bool isHunted = false;      // an entry of `huntedData`
  bool addedToScore = false;
  std::optional<std::int64_t> score;  // with addedToScore only
  std::optional<int> duplicate;  // how often the hunted word holds the letter, when badged
};

// The hidden word, handed over when a word ends without being found.
struct HuntedData {
  bool isHunted = true;
  std::array<LetterMark, 5> letters;  // columns 1..5
};

// One marked guess row, or the free-letter record that heads a word's rows.
struct GuessData {
  static constexpr int columns = 5;

  std::array<std::optional<LetterMark>, columns> entries;  // columns 1..5 at 0..4
  bool isWordFound = false;
  bool isWordSkipped = false;
  bool isWordMiss = false;
  bool isRoundEnded = false;
  std::optional<HuntedData> huntedData;

  // Column `col` (1..5); empty for a column the record has no entry for, or out of range.
  const std::optional<LetterMark>& at(int col) const;
  std::optional<LetterMark>& at(int col);
  bool isGreen(int col) const;
  // How many entries hold `letter` marked in place.
  int numGreenInGuess(char letter) const;
};

HuntedData makeHuntedData(const std::string& hunted);

}  // namespace game

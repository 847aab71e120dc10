#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace devserver {

// One hunted word of a round with its clue and its yellow letter (0-based position).
struct HuntedWord {
  std::string word;
  std::string clue;
  int yellow = 0;
};

// The dictionary the game downloads, and the words the rounds hunt: those with a clue.
class WordBank {
 public:
  // Throws std::runtime_error when a file is unreadable or too few words have a clue for
  // one match's rounds.
  WordBank(const std::string& wordsFile, const std::string& cluesFile);

  static constexpr int roundsPerMatch = 3;
  static constexpr int wordsPerRound = 15;

  bool isWord(const std::string& w) const { return dictionary_.count(w) > 0; }
  const std::vector<std::string>& words() const { return list_; }  // the dictionary, in order
  // The words of a round (0-based): the same for both players, fixed by match and round, and
  // none of them hunted in another round of the match. Empty for a round a match lacks.
  std::vector<HuntedWord> roundWords(std::int64_t matchId, int round) const;
  const std::string& wordsFile() const { return wordsFile_; }

 private:
  std::string wordsFile_;
  std::vector<std::string> list_;
  std::unordered_set<std::string> dictionary_;
  std::vector<std::pair<std::string, std::string>> hunted_;  // word, clue
};

}  // namespace devserver

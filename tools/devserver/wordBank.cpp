#include "devserver/wordBank.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

namespace devserver {

namespace {

bool isFiveLetters(const std::string& w) {
  return w.size() == 5 && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::ifstream openOrThrow(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("devserver: cannot read " + path);
  return in;
}

}  // namespace

WordBank::WordBank(const std::string& wordsFile, const std::string& cluesFile) : wordsFile_(wordsFile) {
  auto words = openOrThrow(wordsFile);
  for (std::string line; std::getline(words, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (isFiveLetters(line) && dictionary_.insert(line).second) list_.push_back(line);
  }
  auto clues = openOrThrow(cluesFile);
  for (std::string line; std::getline(clues, line);) {
    auto space = line.find(' ');
    if (space == std::string::npos) continue;
    std::string word = line.substr(0, space), clue = line.substr(space + 1);
    if (!clue.empty() && clue.back() == '\r') clue.pop_back();
    if (isWord(word) && !clue.empty()) hunted_.emplace_back(word, clue);
  }
  if (hunted_.size() < static_cast<std::size_t>(roundsPerMatch * wordsPerRound))
    throw std::runtime_error("devserver: too few words with a clue in " + cluesFile);
}

namespace {

// The yellow letter is a hint: a letter the board does not show yet. The first letter is
// always shown (and so is every copy of it), so it is picked among the others.
int yellowPosition(const std::string& word, std::uint64_t pick) {
  std::vector<int> hidden;
  for (int i = 1; i < static_cast<int>(word.size()); ++i)
    if (word[static_cast<std::size_t>(i)] != word[0]) hidden.push_back(i);
  if (hidden.empty()) return 1;
  return hidden[pick % hidden.size()];
}

}  // namespace

std::vector<HuntedWord> WordBank::roundWords(std::int64_t matchId, int round) const {
  if (round < 0 || round >= roundsPerMatch) return {};
  // Each round draws from its own seed, as the first round always has; the rounds before it
  // are drawn again so that their words stay out of this one.
  std::unordered_set<std::size_t> taken;
  std::vector<HuntedWord> out;
  for (int r = 0; r <= round; ++r) {
    std::mt19937_64 rng(static_cast<std::uint64_t>(matchId) * 1000003u + static_cast<std::uint64_t>(r));
    out.clear();
    while (out.size() < static_cast<std::size_t>(wordsPerRound)) {
      std::size_t i = rng() % hunted_.size();
      if (!taken.insert(i).second) continue;
      out.push_back({hunted_[i].first, hunted_[i].second, yellowPosition(hunted_[i].first, rng())});
    }
  }
  return out;
}

}  // namespace devserver

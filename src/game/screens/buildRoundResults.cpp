#include "screens/buildRoundResults.h"

#include <algorithm>
#include <array>
#include <limits>

#include "data/rules.h"

namespace game {

namespace {

constexpr const char* kLog = "ROUNDRESULT";

struct IndexEntry {
  int huntedWordIdx = 0;
  int count = 0;  // 0: not used at that attempt
};
constexpr int kTypes = data::ppSmashIndex - data::ppClueIndex + 1;
// [attempt number][power-up type - clue]: a flat table, as the walk reads it once per attempt.
using PowerUpIndex = std::array<std::array<IndexEntry, kTypes>, data::maxAttempts + 1>;

std::int64_t addScore(std::int64_t a, std::int64_t b) {
  using L = std::numeric_limits<std::int64_t>;
  if (b > 0 && a > L::max() - b) return L::max();
  if (b < 0 && a < L::min() - b) return L::min();
  return a + b;
}

// Uses of an unknown type, or at an attempt no round has, count nowhere. Of one type at one
// attempt the first names the word.
PowerUpIndex indexPowerUps(const data::RoundPtr& record) {
  PowerUpIndex index{};
  if (!record) return index;
  for (const auto& h : record->getPowerUpHistory()) {
    int type = h.type.value_or(0), at = h.currentAttempt.value_or(0);
    if (type < data::ppClueIndex || type > data::ppSmashIndex || at < 1 || at > data::maxAttempts) continue;
    IndexEntry& e = index[at][type - data::ppClueIndex];
    if (!e.count) e.huntedWordIdx = h.huntedWordIndex.value_or(0);
    ++e.count;
  }
  return index;
}

std::string indexJson(const PowerUpIndex& index, const std::string& name) {
  data::Json j = data::Json::object();
  for (int at = 1; at <= data::maxAttempts; ++at)
    for (int t = 0; t < kTypes; ++t)
      if (const IndexEntry& e = index[at][t]; e.count) {
        const int type = t + data::ppClueIndex;
        j[std::to_string(at)][std::to_string(type)] = {{"type", type}, {"huntedWordIdx", e.huntedWordIdx}, {"count", e.count}};
      }
  return name + " " + j.dump();
}

// One player's walk over the attempts of the round: numbers from 1 up to the first gap.
struct Walker {
  data::RoundPtr record;
  PowerUpIndex index;
  std::vector<std::pair<int, data::AttemptData>> attempts;
  std::size_t next = 0;
  int* wordsFound = nullptr;
  const char* who = "";

  const std::string* ownWord(int k) const {
    if (record && record->words && k >= 1 && static_cast<std::size_t>(k) <= record->words->size())
      return &(*record->words)[k - 1];
    return nullptr;
  }
};

// The player's attempts on word k: they end with a skip, a find, the sixth guess or the
// player's last attempt. Returns the hunted word of the first attempt walked, for a row
// that no word list names. `rowWord` is the row's word from the lists (player 1's word k,
// else player 2's), the last word a find is checked against.
std::optional<std::string> walkWord(Walker& w, int k, const std::string* rowWord, RoundSideResult& side,
                                    const data::LogFn& log) {
  std::optional<std::string> seenHunted;
  int guesses = 0;
  while (w.record && w.next < w.attempts.size()) {
    const auto& [number, att] = w.attempts[w.next];
    if (log) log(kLog, std::string(w.who) + " attempt " + std::to_string(number) + " " + att.word.value_or("") +
                           " on word " + std::to_string(k));
    if (!seenHunted && att.hunted) seenHunted = att.hunted;
    side.played = true;
    if (number >= 1 && number <= data::maxAttempts) {
      for (int t = 0; t < kTypes; ++t) {
        const IndexEntry& e = w.index[number][t];
        if (!e.count) continue;
        const int type = t + data::ppClueIndex;
        if (type == data::ppHintIndex) {
          side.hints = side.hints.value_or(0) + e.count;
          if (log) log(kLog, std::string(w.who) + " hint x" + std::to_string(e.count));
        } else if (type == data::ppSmashIndex) {
          side.smashes = side.smashes.value_or(0) + e.count;
          if (log) log(kLog, std::string(w.who) + " smash x" + std::to_string(e.count));
        } else if (type == data::ppClueIndex && e.huntedWordIdx == k) {
          side.clue = true;
          if (log) log(kLog, std::string(w.who) + " clue");
        }
      }
    }
    ++w.next;
    if (att.specialAction == data::attSpecialActionSkip) {
      side.found = false;
      if (log) log(kLog, std::string(w.who) + " skip");
      return seenHunted;
    }
    side.score = addScore(side.score, att.score);
    ++guesses;
    // Each player's find is checked against that player's own word k, else the word the
    // attempt names, else the row's word.
    const std::string* own = w.ownWord(k);
    const std::string& target = own ? *own : att.hunted ? *att.hunted : rowWord ? *rowWord : std::string();
    if (att.word && !target.empty() && *att.word == target) {
      ++*w.wordsFound;
      side.found = true;
      side.guesses = guesses;
      if (log) log(kLog, std::string(w.who) + " found in " + std::to_string(guesses));
      return seenHunted;
    }
    if (guesses >= data::maxAttemptsPerWord) {
      side.found = false;
      if (log) log(kLog, std::string(w.who) + " missed");
      return seenHunted;
    }
  }
  return seenHunted;
}

}  // namespace

RoundResults buildRoundResults(const data::MatchData& match, int round, const data::LogFn& log) {
  RoundResults out;
  out.roundIdx = round;
  Walker w1, w2;
  w1.who = "p1";
  w2.who = "p2";
  w1.wordsFound = &out.p1WordsFound;
  w2.wordsFound = &out.p2WordsFound;
  if (match.player1) w1.record = match.findRound(round, *match.player1);
  if (match.player2) w2.record = match.findRound(round, *match.player2);
  for (Walker* w : {&w1, &w2}) {
    w->index = indexPowerUps(w->record);
    if (w->record) w->attempts = w->record->attIter();
    if (log) {
      auto player = match.getPlayerEntry(w == &w1 ? match.player1 : match.player2);
      log(kLog, indexJson(w->index, player ? player->getName() : w->who));
    }
  }
  if (!w1.record && !w2.record) return out;
  out.rows.reserve(std::max(w1.attempts.size(), w2.attempts.size()));

  for (int k = 1;; ++k) {
    if (log) log(kLog, "word " + std::to_string(k));
    RoundWordResult row;
    const std::string* rowWord = w1.ownWord(k) ? w1.ownWord(k) : w2.ownWord(k);
    auto h1 = walkWord(w1, k, rowWord, row.p1, log);
    auto h2 = walkWord(w2, k, rowWord, row.p2, log);
    if (!row.p1.played && !row.p2.played) break;
    row.hunted = rowWord ? *rowWord : h1 ? *h1 : h2.value_or("");
    out.rows.push_back(std::move(row));
  }
  return out;
}

}  // namespace game

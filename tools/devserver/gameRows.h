#pragma once
// The rows of the game tables as the operations of GameStore read them.
#include <cstdint>
#include <optional>
#include <string>

#include "devserver/catalogue.h"
#include "devserver/gameStore.h"

namespace devserver {

struct GameStore::MatchRow {
  std::int64_t id = 0, p1 = 0, p2 = 0, next = 0;
  int round = 0;  // 0-based; 3 once the match is over
  bool random = false, popup1 = false, popup2 = false, forfeit = false;
  std::int64_t forfeitqvid = 0;
  std::optional<std::int64_t> score1, score2;
  std::string words;  // JSON: per round, the hunted words with clue and yellow letter
  std::int64_t lastupdate = 0, turnsince = 0;

  bool has(std::int64_t player) const { return player == p1 || player == p2; }
  bool over() const { return round >= GameStore::roundsPerMatch || forfeit; }
};

struct GameStore::RoundRow {
  std::int64_t match = 0;
  int round = 0;  // 0-based
  std::int64_t player = 0;
  std::int64_t score = 0;
  int currentattempt = 0, attemptcounter = 0, huntedwordindex = 0, found = 0;
  std::string slots;  // JSON: [[typeid, charge], ...]
  std::optional<std::int64_t> awarded;
};

// A positive decimal id, or nothing.
inline std::optional<std::int64_t> parseId(const std::string& text) {
  if (text.empty() || text.size() > 15) return std::nullopt;
  std::int64_t v = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    v = v * 10 + (ch - '0');
  }
  if (v <= 0) return std::nullopt;
  return v;
}

// A 0-based index as the protocol sends it (0 to 999), or nothing.
inline std::optional<int> parseIndex(const std::string& text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int v = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    v = v * 10 + (ch - '0');
  }
  return v;
}

}  // namespace devserver

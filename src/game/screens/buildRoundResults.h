#pragma once
// The per-word results of one round for both players, built from the match's stored round
// records, attempts and power-up history. No display and no requests: the round results
// screen calls it once its fetches are in, and its list draws the rows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/matchData.h"
#include "data/modelLog.h"

namespace game {

// How one player fared on one hunted word.
struct RoundSideResult {
  bool played = false;          // at least one attempt on the word
  std::int64_t score = 0;       // the guesses' points; a skip adds nothing
  std::optional<bool> found;    // false: skipped or six misses; unset: not reached, or the round ran out
  std::optional<int> guesses;   // only when found: guesses it took, the finding one included
  std::optional<int> hints;     // hints used at the attempts on this word
  std::optional<int> smashes;   // smashes likewise
  bool clue = false;            // a clue used on this word at one of those attempts
};

struct RoundWordResult {
  std::string hunted;  // as the server gave it; empty when no record names word k
  RoundSideResult p1, p2;
};

struct RoundResults {
  int roundIdx = 0;
  int p1WordsFound = 0, p2WordsFound = 0;
  std::vector<RoundWordResult> rows;  // row k describes hunted word k, from 1 without gaps
};

// The results of `round` of the match. With `log`, every step is written under
// "ROUNDRESULT"; pass it only while that category is on, since the lines cost their making.
RoundResults buildRoundResults(const data::MatchData& match, int round, const data::LogFn& log = {});

}  // namespace game

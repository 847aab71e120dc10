#pragma once
// The game summary's rules, apart from its display: the deciding scores, the side colours,
// the round cells and totals, the outcome show and the action button's choice. Each is a
// function of the match and the local player only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/matchData.h"
#include "data/playerData.h"

namespace game::summary {

inline constexpr int kRounds = 3;

// Ended, or forfeited.
bool isOver(const data::MatchData& m);
// The player whose id `forfeitqvid` names, when the match was forfeited and it names one of
// the two; a forfeit naming neither is decided by the scores.
const data::PlayerData* forfeiter(const data::MatchData& m);

struct DecidingScores {
  std::int64_t p1 = 0, p2 = 0;
  bool tie() const { return p1 == p2; }
};
DecidingScores decidingScores(const data::MatchData& m);

// The box sets of the two sides, without "Small": "boxYellow" for the local player,
// "boxGreen" for the opponent, "boxGrey" for the lower deciding score once over (both on a tie).
struct SideColours {
  std::string p1, p2;
};
SideColours sideColours(const data::MatchData& m, const data::PlayerData& local);

struct CellText {
  enum class Kind { none, score, yourTurn, theirTurn, hidden, forfeit };
  Kind kind = Kind::none;
  std::int64_t score = 0;
  bool operator==(const CellText&) const = default;
};
// The text of a player's cell of round n (1 to 3); Kind::none hides the cell.
CellText getRoundCellText(const data::MatchData& m, const data::PlayerData& player, const data::PlayerData& local,
                          int round);

struct TotalText {
  enum class Kind { dash, score, forfeit };
  Kind kind = Kind::dash;
  std::int64_t score = 0;
  bool operator==(const TotalText&) const = default;
};
// The sum of the player's finished rounds among the local player's finished rounds from
// round 1 on; "-" until both have finished round 1.
TotalText getTotalText(const data::MatchData& m, const data::PlayerData& player, const data::PlayerData& local);

// What the outcome show plays, by the state of the match and the local player's side.
struct OutcomeShow {
  enum class Kind { notOver, tie, won, lost };
  enum class Bursts { none, left, right };
  Kind kind = Kind::notOver;
  std::string sound;       // "GameEnd_Win" or "GameEnd_Lose"; empty: none
  std::string message;     // string key of the outcome text; empty: none
  bool share = false;      // the share button shows
  double lettersFrom = 0, lettersTo = 0;  // the letters' spawn range, shares of the content width
  bool veilAtHalf = false; // the veil's left edge at half the content width, else at 0
  std::string plate;       // the plate shown behind the totals label
  Bursts bursts = Bursts::none;
  bool veil() const { return kind == Kind::won || kind == Kind::lost; }
};
OutcomeShow outcomeShow(const data::MatchData& m, const data::PlayerData& local);

// The trophy shown: 1 by player 1, 2 by player 2, 0 for none.
int trophy(const data::MatchData& m);

// The action button's choice at a refresh.
struct SummaryAction {
  enum class Kind { rematch, rematchPrompt, play, nextGame, menu };
  Kind kind = Kind::menu;
  data::MatchPtr nextGame;  // for Kind::nextGame
};
// `activeInOrder` is the active list in display order; `guestGamesPlayed` the setting
// "nbGuestGamesPlayed" when it holds a number.
SummaryAction decideAction(const data::MatchPtr& active, const data::PlayerData& local,
                           const std::vector<data::MatchPtr>& activeInOrder, std::optional<double> guestGamesPlayed);

}  // namespace game::summary

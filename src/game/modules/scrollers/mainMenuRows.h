#pragma once
// The lobby list's rules apart from its display: which rows the table holds in which order,
// and how a match row looks and reads. Each is a function of the match lists and the local
// player only.
#include <optional>
#include <string>
#include <vector>

#include "data/matchData.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "engine/shapes.h"

namespace game {
class Hal;
}

namespace game::lobby {

// Row heights, content units.
struct Heights {
  static constexpr double blankBuffer = 50;
  static constexpr double header = 28;
  static constexpr double newGame = 58;
  static constexpr double content = 63;
  static constexpr double noMatches = 35;
  static constexpr double gap = 15;
  static constexpr double gapExtended = 74;
  static constexpr double adFiller = 50;
};

// Placement, content units.
struct Geometry {
  static constexpr double matchBG = 8;
  static constexpr double matchTitleX = 75;
  static constexpr double viralButtonX = 7;
  static constexpr double viralButtonY = -5;
  static constexpr double gapOffset = 8;
  static constexpr double gapY = -2;
  static constexpr double discoveryIconX = 20;
  static constexpr double discoveryIconOffset = 80;
  static constexpr double discoveryIconY = 10;
  static constexpr double discoveryImgSize = 40;
  // A strip label's slot: its icon's cell, narrowed so the first stays inside the panel.
  static constexpr double discoveryLabelWidth = 2 * (discoveryIconX + discoveryImgSize / 2 - gapOffset) - 8;
  // A strip label's top below its icon's: right under the icon, clear of the panel's bottom
  // edge (46 put the labels on it).
  static constexpr double discoveryLabelTop = 42;
  static constexpr double fbIconX = 20;
  static constexpr double embossShift = 2;
  static constexpr double newGameXoffset = 5;
  static constexpr double newGameYoffset = 2;
  static constexpr double popupHeaderLeftOffset = 6;
  static constexpr double titleContentMaxWidth = 140;
  static constexpr double bgBottomOffset = 2;
};

// Refresh periods and the random-match limit.
inline constexpr double kRefreshPeriodMs = 120000;
inline constexpr double kRefreshPeriodPendingMs = 5000;
inline constexpr int kMaxPendingRandomMatches = 5;

enum class RowKind { blank, header, newGame, pending, gap, noMatches, match, strip, adFiller };
enum class Section { newGame = 0, yourTurn = 1, theirTurn = 2, gameOver = 3 };

struct LobbyRow {
  RowKind kind = RowKind::blank;
  Section section = Section::newGame;  // of header rows
  std::optional<data::Id> matchId;     // of match rows: the match is looked up by it
  double height() const;
  bool operator==(const LobbyRow&) const = default;
};

struct LobbyRows {
  std::vector<LobbyRow> rows;
  // The walked active matches flagged for a new-random-match alert, in list order.
  std::vector<data::MatchPtr> flagged;
};

// The table from top to bottom: the NEW GAME panel with a row per pending random match, the
// YOUR TURN panel with its strip, THEIR TURN, GAME OVER, and the filler above the banner ad.
// An active match that the completed list also holds shows only under GAME OVER.
LobbyRows buildRows(const data::MatchDataModule& md, const data::PlayerData& local, bool hasAds);

// The match a row names: the active list's, else the completed list's; null when gone.
data::MatchPtr findMatch(const data::MatchDataModule& md, const data::Id& id);

enum class MatchState { finished, yourTurn, theirTurn };

// The rims round the letters of a row's texts that keep them reading on the row's face and on
// its button; none where the text's colour reads there alone.
struct TextRims {
  std::optional<engine::TextOutline> title, subtitle, time, label;
  bool operator==(const TextRims&) const = default;
};

// The looks of a match row by the state of its match.
struct MatchLook {
  MatchState state = MatchState::yourTurn;
  std::string background, frame, button, label;
  std::string subtitleColour, timeColour;  // colour names of `fonts`
  bool mirrored = false;       // avatar on the right, texts right-aligned, button on the left
  bool buttonDisabled = false; // a nudge already sent
  TextRims rims;
  bool operator==(const MatchLook&) const = default;
};
MatchLook matchLook(const data::MatchData& m, const data::PlayerData& local, bool nudged);
// A row of a random match being paired: the opponent's-turn face, without button or time.
MatchLook pendingLook();

// The title and subtitle keys of a match row and the subtitle's arguments.
struct MatchTexts {
  std::string titleKey, subtitleKey;
  std::string opponentName;            // the title's one argument
  std::vector<std::string> subtitleArgs;
  bool operator==(const MatchTexts&) const = default;
};
MatchTexts matchTexts(const data::MatchData& m, const data::PlayerData& local);
// The texts formatted with the string table.
std::string formatTitle(const Hal& hal, const MatchTexts& t);
std::string formatSubtitle(const Hal& hal, const MatchTexts& t);

// The opponent of the local player in the match (the player that is not the local one).
data::PlayerPtr opponentOf(const data::MatchData& m, const data::PlayerData& local);

// The random-match limit and the guest incentive prompt of the random button.
enum class RandomStart { limit, prompt, play };
RandomStart randomStart(int pendingMatches, bool guest, std::optional<double> guestGamesPlayed);

// Whether opening the match goes through both tutorial pages first: round 1, the local
// player is player 2 and it is their turn, and the tutorial was not played.
bool tutorialFirst(const data::MatchData& m, const data::PlayerData& local, bool tutorialPlayed);

}  // namespace game::lobby

/*
 * Turns the match lists and the local player into plain values for the lobby list: rows, looks and
 * texts, with no drawing and no state kept between calls. buildRows stores a match by id alone,
 * and findMatch turns that id back into the match. matchLook and matchTexts both ask first whether
 * the match is over and then whose turn it is, so a row's face and words agree. Texts remain keys
 * with arguments until formatTitle and formatSubtitle put them through the string table.
 */
#include "modules/scrollers/mainMenuRows.h"

#include <algorithm>
#include <cmath>

#include "lang/hal.h"
#include "modules/moduleText.h"
#include "screens/summaryRules.h"
#include "startup/utils.h"

namespace game::lobby {

namespace {

// A missing id on either side means not local, so two missing ids don't count as a match.
bool isLocal(const std::optional<data::Id>& id, const data::PlayerData& local) {
  return id && local.kavoData.qvId && *id == *local.kavoData.qvId;
}

// On the mid green face the white title and the light green time reach 4.5:1 only with a
// near-black rim, and the subtitle, on the face's darker lower half, only in white; on the grey
// face the small time reads in white, and the white label on the light grey button with a dark
// rim; on the orange face white letters take a dark rim, and the small time is set in a deeper
// brown (a dark rim round dark letters that small only fills them in).
const TextRims kGreenFaceRims{engine::TextOutline{kDeepRim, 1.0}, std::nullopt, engine::TextOutline{kDeepRim, 0.5},
                              std::nullopt};
// The fields run title, subtitle, time, label: on this face the label alone has a rim.
const TextRims kGreyFaceRims{std::nullopt, std::nullopt, std::nullopt, engine::TextOutline{kDarkRim, 1.2}};
const TextRims kOrangeFaceRims{engine::TextOutline{kDarkRim, 1.0}, std::nullopt, std::nullopt,
                               engine::TextOutline{kDarkRim, 1.0}};

// The section is a mere filler for rows that aren't headers. Since rows are compared field by
// field, it has to be the same value each time.
LobbyRow row(RowKind kind) { return LobbyRow{kind, Section::newGame, std::nullopt}; }
LobbyRow header(Section s) { return LobbyRow{RowKind::header, s, std::nullopt}; }
LobbyRow matchRow(const data::MatchData& m) { return LobbyRow{RowKind::match, Section::newGame, m.id}; }

}  // namespace

double LobbyRow::height() const {
  // There is no default case, so a compiler can warn when a new kind has no height; the 0 below is
  // for values outside the enum.
  switch (kind) {
    case RowKind::blank: return Heights::blankBuffer;
    case RowKind::header: return Heights::header;
    case RowKind::newGame: return Heights::newGame;
    case RowKind::pending:
    case RowKind::match: return Heights::content;
    case RowKind::noMatches: return Heights::noMatches;
    case RowKind::gap: return Heights::gap;
    case RowKind::strip: return Heights::gapExtended;
    case RowKind::adFiller: return Heights::adFiller;
  }
  return 0;
}

// With no matches and no ads the rows are blank, header, newGame, gap, header, noMatches and
// strip: 50 + 28 + 58 + 15 + 28 + 35 + 74 = 288 units.
LobbyRows buildRows(const data::MatchDataModule& md, const data::PlayerData& local, bool hasAds) {
  LobbyRows out;
  auto& rows = out.rows;
  rows.push_back(row(RowKind::blank));
  rows.push_back(header(Section::newGame));
  rows.push_back(row(RowKind::newGame));
  for (int i = 0; i < md.getNbPendingMatches(); ++i) rows.push_back(row(RowKind::pending));
  rows.push_back(row(RowKind::gap));
  rows.push_back(header(Section::yourTurn));

  // A match the completed list holds stands under GAME OVER only.
  std::vector<data::MatchPtr> actives;
  for (const auto& [pos, m] : md.activeMatchesIter())
    if (m && !(m->id && md.getCompletedMatch(*m->id))) actives.push_back(m);
  // Used for active matches only; GAME OVER rows are added without it, so a finished match raises
  // no alert.
  auto walk = [&](const data::MatchPtr& m) {
    rows.push_back(matchRow(*m));
    if (m->showPopup.value_or(false)) out.flagged.push_back(m);
  };

  if (actives.empty()) rows.push_back(row(RowKind::noMatches));
  std::size_t next = 0;
  // Relies on the active list holding the local player's turns first: the first match that isn't
  // theirs ends the section, and all after it go under THEIR TURN. An empty list never enters the
  // loop, so the noMatches row is added once at most.
  for (; next < actives.size(); ++next) {
    if (!actives[next]->isPlayerTurn(local)) {
      if (next == 0) rows.push_back(row(RowKind::noMatches));
      break;
    }
    walk(actives[next]);
  }
  rows.push_back(row(RowKind::strip));
  // next still points at the match that ended the loop above, so no match is lost or shown twice.
  if (next < actives.size()) {
    rows.push_back(header(Section::theirTurn));
    for (; next < actives.size(); ++next) walk(actives[next]);
    rows.push_back(row(RowKind::gap));
  }
  if (md.completedMatchesLength() > 0) {
    rows.push_back(header(Section::gameOver));
    for (const auto& [pos, m] : md.completedMatchesIter())
      if (m) rows.push_back(matchRow(*m));
    rows.push_back(row(RowKind::gap));
  }
  if (hasAds) rows.push_back(row(RowKind::adFiller));
  return out;
}

data::MatchPtr findMatch(const data::MatchDataModule& md, const data::Id& id) {
  if (auto m = md.getActiveMatch(id)) return m;
  return md.getCompletedMatch(id);
}

data::PlayerPtr opponentOf(const data::MatchData& m, const data::PlayerData& local) {
  if (!local.kavoData.qvId) return nullptr;
  return m.getPlayerEntry(m.getOtherPlayerQvid(*local.kavoData.qvId));
}

MatchLook matchLook(const data::MatchData& m, const data::PlayerData& local, bool nudged) {
  MatchLook l;
  // Tested before the turn, so a finished match gets the grey face whoever would be next. nudged
  // matters in the last branch alone, where it picks the disabled picture and sets buttonDisabled.
  if (summary::isOver(m)) {
    l = {MatchState::finished, "popupFinishedButton", "avatarFrameGrey", "popupTurnGreyButton",
         "MainMenu_Rematch_Button", "cream", "white", false, false, kGreyFaceRims};
  } else if (m.isPlayerTurn(local)) {
    l = {MatchState::yourTurn, "popupTurnButton", "avatarFrameGreen", "popupTurnPlayButton", "MainMenu_Play_Button",
         "white", "lightGreen", false, false, kGreenFaceRims};
  } else {
    l = {MatchState::theirTurn, "popupWaitButton", "avatarFrameYellow",
         nudged ? "popupWaitNudgeDisabledButton" : "popupWaitNudgeButton", "MainMenu_Nudge_Button", "brown", "deepBrown",
         true, nudged, kOrangeFaceRims};
  }
  return l;
}

MatchLook pendingLook() {
  return {MatchState::theirTurn, "popupWaitButton", "avatarFrameYellow", "", "", "brown", "deepBrown", true, false,
          kOrangeFaceRims};
}

MatchTexts matchTexts(const data::MatchData& m, const data::PlayerData& local) {
  MatchTexts t;
  auto opponent = opponentOf(m, local);
  // Without an opponent entry the name is empty, and the texts are still formed. The title takes
  // the full name, the subtitles its first word.
  t.opponentName = opponent ? opponent->getName() : "";
  const std::string first = Utils::getFirstWord(t.opponentName);
  const std::string round = std::to_string(m.getCurrentRound());
  if (summary::isOver(m)) {
    const std::int64_t s1 = m.getPlayer1Score(), s2 = m.getPlayer2Score();
    // The higher score goes first whoever holds it: 95 and 120 give "120", "95". The forfeit, tie,
    // win and loss subtitles all get these same arguments.
    t.subtitleArgs = {first, std::to_string(std::max(s1, s2)), std::to_string(std::min(s1, s2))};
    // A forfeit that names neither player is decided by the scores, as on the summary.
    if (const data::PlayerData* f = summary::forfeiter(m)) {
      // The forfeiter is the local player if it is the same object or has the same id, so a
      // separate copy of the player is recognised too.
      const bool localForfeited = f == &local || isLocal(f->kavoData.qvId, local);
      t.titleKey = localForfeited ? "MainMenu_GameOver_Text1_Loss" : "MainMenu_GameOver_Text1_Win";
      t.subtitleKey = localForfeited ? "MainMenu_GameOver_Text2_Loss_Forfeit" : "MainMenu_GameOver_Text2_Win_Forfeit";
      return t;
    }
    // Scores belong to seats, so the leading seat is compared with the local id: with 80 to 95 and
    // the local player in seat 2, this is true. In a tie both halves are false.
    const bool localAhead = (s1 > s2 && isLocal(m.player1, local)) || (s2 > s1 && isLocal(m.player2, local));
    if (s1 == s2) {
      t.titleKey = "MainMenu_GameOver_Text1_Tie";
      t.subtitleKey = "MainMenu_GameOver_Text2_Tie";
    } else if (localAhead) {
      t.titleKey = "MainMenu_GameOver_Text1_Win";
      t.subtitleKey = "MainMenu_GameOver_Text2_Win";
    } else {
      t.titleKey = "MainMenu_GameOver_Text1_Loss";
      t.subtitleKey = "MainMenu_GameOver_Text2_Loss";
    }
    return t;
  }
  t.titleKey = "MainMenu_YourTurn_Text1_Playing";
  if (m.isPlayerTurn(local)) {
    t.subtitleKey = "MainMenu_YourTurn_Text2";
    t.subtitleArgs = {round};
  } else {
    t.subtitleKey = "MainMenu_TheirTurn_Text2";
    t.subtitleArgs = {first, round};
  }
  return t;
}

std::string formatTitle(const Hal& hal, const MatchTexts& t) {
  return hal.format(t.titleKey, t.opponentName).value_or("");
}

std::string formatSubtitle(const Hal& hal, const MatchTexts& t) {
  const auto& a = t.subtitleArgs;
  // The arguments are passed one by one, so their number picks the call; from a longer list the
  // first three are used. A failed format gives an empty string.
  switch (a.size()) {
    case 0: return hal.text(t.subtitleKey);
    case 1: return hal.format(t.subtitleKey, a[0]).value_or("");
    case 2: return hal.format(t.subtitleKey, a[0], a[1]).value_or("");
    default: return hal.format(t.subtitleKey, a[0], a[1], a[2]).value_or("");
  }
}

RandomStart randomStart(int pendingMatches, bool guest, std::optional<double> guestGamesPlayed) {
  // The limit comes before the prompt: at 5 pending matches a guest sees the limit, at 4 the count
  // decides. A guest count of 0, 3 or 6 leaves no remainder and prompts, 4 leaves 1 and plays, and
  // a missing count plays.
  if (pendingMatches >= kMaxPendingRandomMatches) return RandomStart::limit;
  if (guest && guestGamesPlayed && std::isfinite(*guestGamesPlayed) && std::fmod(*guestGamesPlayed, 3.0) == 0.0)
    return RandomStart::prompt;
  return RandomStart::play;
}

bool tutorialFirst(const data::MatchData& m, const data::PlayerData& local, bool tutorialPlayed) {
  return m.getCurrentRound() == 1 && isLocal(m.player2, local) && m.isPlayerTurn(local) && !tutorialPlayed;
}

}  // namespace game::lobby

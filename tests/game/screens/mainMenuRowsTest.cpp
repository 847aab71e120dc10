// The lobby list's rules: the rows of the table by the state of the lists, and the looks and
// texts of a match row by the state of its match.
#include <gtest/gtest.h>

#include "lobbyFixture.h"
#include "modules/moduleText.h"
#include "modules/scrollers/mainMenuRows.h"

namespace {

using game::lobby::RowKind;
using lobby_test::Game;
using K = RowKind;

// One case of row building: the games put into the two lists, the pending count and the ads flag,
// then the row kinds and match ids that buildRows must give back. The ids are compared apart from
// the kinds, because kinds alone can't tell which match stands in which section.
struct BuildCase {
  const char* name;
  std::vector<Game> actives, completed;
  int pending = 0;
  bool ads = false;
  std::vector<RowKind> kinds;
  std::vector<int> matchIds;  // of the match rows, in order
};

// The local player has id 5 and the opponent id 9, so next picks the section: 5 puts the match
// under the local player's turn, 9 under the opponent's.
Game mine(int id) { return Game{.id = id, .next = 5}; }
Game theirs(int id) { return Game{.id = id, .next = 9}; }
// Round 4 makes matchLook read the game as finished, yet next stays 9, so in the active list it
// still sorts with the matches waiting for the opponent.
Game over(int id) { return Game{.id = id, .next = 9, .round = 4, .myScore = 300, .theirScore = 200}; }

class LobbyBuild : public ::testing::TestWithParam<BuildCase> {};

// The ads flag goes both to the local player and to buildRows, so the two cannot disagree within a
// case.
TEST_P(LobbyBuild, RowKindsInOrder) {
  const auto& c = GetParam();
  lobby_test::LobbyFixture f;
  f.setLocal(false, c.ads);
  for (const auto& g : c.actives) f.addActive(g);
  for (const auto& g : c.completed) f.addCompleted(g);
  auto& a = f.app.app();
  a.matchData().setNbPendingMatches(c.pending);
  auto built = game::lobby::buildRows(a.matchData(), *a.playerData().localPlayer1(), c.ads);
  std::vector<RowKind> kinds;
  std::vector<int> ids;
  for (const auto& r : built.rows) {
    kinds.push_back(r.kind);
    // Rows that stand for no match, such as headers and gaps, carry no id and are passed over, so
    // ids holds the match rows from top to bottom.
    if (r.matchId) ids.push_back(static_cast<int>(*r.matchId->number()));
  }
  EXPECT_EQ(kinds, c.kinds);
  EXPECT_EQ(ids, c.matchIds);
}

// Builds the rows that open the list and appends rest. With no pending match the opening takes
// indexes 0 to 4 (blank, header, newGame, gap, header), so rest starts at 5, right under the
// header of the local player's turn; with 3 pending it starts at 8.
std::vector<RowKind> top(std::vector<RowKind> rest, int pending = 0) {
  std::vector<RowKind> v = {K::blank, K::header, K::newGame};
  for (int i = 0; i < pending; ++i) v.push_back(K::pending);
  v.push_back(K::gap);
  v.push_back(K::header);
  v.insert(v.end(), rest.begin(), rest.end());
  return v;
}

// The strip follows the local player's section, where noMatches fills in for an empty one. The
// other two sections, from header to gap, are left out when empty, and adFiller comes last.
// EverySection has 8 opening rows and 9 more, 17 in total; its games go in as 2, 1, 3 and come out
// as 1, 2, 3, because the section decides and not the order of adding.
INSTANTIATE_TEST_SUITE_P(
    Cases, LobbyBuild,
    ::testing::Values(
        BuildCase{"Empty", {}, {}, 0, false, top({K::noMatches, K::strip}), {}},
        BuildCase{"EmptyWithAds", {}, {}, 0, true, top({K::noMatches, K::strip, K::adFiller}), {}},
        BuildCase{"AllWaiting", {theirs(1), theirs(2)}, {}, 0, false,
                  top({K::noMatches, K::strip, K::header, K::match, K::match, K::gap}), {1, 2}},
        BuildCase{"AllMine", {mine(1), mine(2)}, {}, 0, false, top({K::match, K::match, K::strip}), {1, 2}},
        BuildCase{"EverySection", {theirs(2), mine(1)}, {over(3)}, 3, true,
                  top({K::match, K::strip, K::header, K::match, K::gap, K::header, K::match, K::gap, K::adFiller}, 3),
                  {1, 2, 3}},
        // A finished match still in the active list keeps its section by turn.
        BuildCase{"FinishedStillActive", {over(4)}, {}, 0, false,
                  top({K::noMatches, K::strip, K::header, K::match, K::gap}), {4}},
        // A completed match the actives answer still lists shows under GAME OVER only.
        BuildCase{"CompletedStillInActives", {mine(1), over(3)}, {over(3)}, 0, false,
                  top({K::match, K::strip, K::header, K::match, K::gap}), {1, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// The three matches carry the popup flag alike, but the completed one must not be queued: flagged
// is filled from the active list.
TEST(LobbyBuild, QueuesFlaggedWalkedMatchesOnly) {
  lobby_test::LobbyFixture f;
  Game a = mine(1), b = theirs(2), c = over(3);
  a.popup = b.popup = c.popup = true;
  f.addActive(a);
  f.addActive(b);
  f.addCompleted(c);
  auto& app = f.app.app();
  auto built = game::lobby::buildRows(app.matchData(), *app.playerData().localPlayer1(), false);
  // This has to stop the test on a wrong count, since the next lines index the vector.
  ASSERT_EQ(built.flagged.size(), 2u);
  EXPECT_EQ(built.flagged[0]->id->text(), "1");
  EXPECT_EQ(built.flagged[1]->id->text(), "2");
}

// nudged stands beside the game because matchLook takes it as an argument of its own.
struct LookCase {
  const char* name;
  Game game;
  bool nudged;
  game::lobby::MatchLook look;
};

class LobbyLooks : public ::testing::TestWithParam<LookCase> {};

TEST_P(LobbyLooks, ByState) {
  const auto& c = GetParam();
  lobby_test::LobbyFixture f;
  // Finished games go into the active list here too, so the look has to come from the state of the
  // match and not from the list that holds it.
  auto m = f.addActive(c.game);
  EXPECT_EQ(game::lobby::matchLook(*m, *f.app.app().playerData().localPlayer1(), c.nudged), c.look);
}

using S = game::lobby::MatchState;
using Rim = engine::TextOutline;
// On the green face the white title and the light green time take a near-black rim (the
// subtitle is white there); on the grey face the button's white label takes a dark one; on the
// orange face the white title and the button's label a dark one, the time deeper brown letters.
const game::lobby::TextRims greenFace{Rim{game::kDeepRim, 1.0}, std::nullopt, Rim{game::kDeepRim, 0.5}, std::nullopt};
// The four slots run title, subtitle, time, button label; nullopt leaves that text without a rim.
const game::lobby::TextRims greyFace{std::nullopt, std::nullopt, std::nullopt, Rim{game::kDarkRim, 1.2}};
const game::lobby::TextRims orangeFace{Rim{game::kDarkRim, 1.0}, std::nullopt, std::nullopt, Rim{game::kDarkRim, 1.0}};
// Forfeited has next 5, which alone would make it the local player's turn; the forfeit flag
// outweighs that and gives the same look as Ended. The two waiting cases differ by the nudge
// alone: it swaps in the disabled button picture and sets the last flag, while the label key,
// colours and rims stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, LobbyLooks,
    ::testing::Values(
        LookCase{"Ended", over(1), false,
                 {S::finished, "popupFinishedButton", "avatarFrameGrey", "popupTurnGreyButton", "MainMenu_Rematch_Button",
                  "cream", "white", false, false, greyFace}},
        LookCase{"Forfeited", Game{.id = 1, .next = 5, .forfeit = true, .forfeitqvid = 9}, false,
                 {S::finished, "popupFinishedButton", "avatarFrameGrey", "popupTurnGreyButton", "MainMenu_Rematch_Button",
                  "cream", "white", false, false, greyFace}},
        LookCase{"Mine", mine(1), false,
                 {S::yourTurn, "popupTurnButton", "avatarFrameGreen", "popupTurnPlayButton", "MainMenu_Play_Button",
                  "white", "lightGreen", false, false, greenFace}},
        LookCase{"Theirs", theirs(1), false,
                 {S::theirTurn, "popupWaitButton", "avatarFrameYellow", "popupWaitNudgeButton", "MainMenu_Nudge_Button",
                  "brown", "deepBrown", true, false, orangeFace}},
        LookCase{"TheirsNudged", theirs(1), true,
                 {S::theirTurn, "popupWaitButton", "avatarFrameYellow", "popupWaitNudgeDisabledButton",
                  "MainMenu_Nudge_Button", "brown", "deepBrown", true, true, orangeFace}}),
    [](const auto& info) { return std::string(info.param.name); });

// title and subtitle are language keys, not finished texts; args are the values for the subtitle,
// and their order counts.
struct TextCase {
  const char* name;
  Game game;
  const char* title;
  const char* subtitle;
  std::vector<std::string> args;
};

class LobbyTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(LobbyTexts, ByState) {
  const auto& c = GetParam();
  lobby_test::LobbyFixture f;
  auto m = f.addActive(c.game);
  auto t = game::lobby::matchTexts(*m, *f.app.app().playerData().localPlayer1());
  EXPECT_EQ(t.titleKey, c.title);
  EXPECT_EQ(t.subtitleKey, c.subtitle);
  EXPECT_EQ(t.subtitleArgs, c.args);
  // A player without a name reads as one word, so that "Won vs Player9" tells opponents apart.
  EXPECT_EQ(t.opponentName, "Player9");
}

// The default scores leave the local player behind, 50 to 80, so a win after the opponent's
// forfeit cannot come from the points. ForfeitByMe passes 80 and 50 for the same reason: the loss
// must come from the forfeit.
Game forfeit(int by, int mineScore = 50, int theirScore = 80) {
  return Game{.id = 1, .next = 9, .round = 4, .forfeit = true, .forfeitqvid = by, .myScore = mineScore,
              .theirScore = theirScore};
}

// The higher score comes first in the args, whoever has it: in Lost the local player has 10 and
// the opponent 90, and the args read 90, 10. ForfeitByOpponent likewise gives 80, 50 for a win
// with 50 points. A running match passes its round instead, with the opponent's name before it
// when the turn is theirs.
INSTANTIATE_TEST_SUITE_P(
    Cases, LobbyTexts,
    ::testing::Values(
        TextCase{"ForfeitByOpponent", forfeit(9), "MainMenu_GameOver_Text1_Win", "MainMenu_GameOver_Text2_Win_Forfeit",
                 {"Player9", "80", "50"}},
        TextCase{"ForfeitByMe", forfeit(5, 80, 50), "MainMenu_GameOver_Text1_Loss",
                 "MainMenu_GameOver_Text2_Loss_Forfeit", {"Player9", "80", "50"}},
        // A forfeit naming neither player is decided by the scores, as on the summary.
        TextCase{"ForfeitByNobody", forfeit(0, 80, 50), "MainMenu_GameOver_Text1_Win", "MainMenu_GameOver_Text2_Win",
                 {"Player9", "80", "50"}},
        TextCase{"Tie", Game{.id = 1, .round = 4, .myScore = 70, .theirScore = 70}, "MainMenu_GameOver_Text1_Tie",
                 "MainMenu_GameOver_Text2_Tie", {"Player9", "70", "70"}},
        TextCase{"WonAsPlayer2", Game{.id = 1, .localIsP1 = false, .round = 4, .myScore = 90, .theirScore = 10},
                 "MainMenu_GameOver_Text1_Win", "MainMenu_GameOver_Text2_Win", {"Player9", "90", "10"}},
        TextCase{"Lost", Game{.id = 1, .round = 4, .myScore = 10, .theirScore = 90}, "MainMenu_GameOver_Text1_Loss",
                 "MainMenu_GameOver_Text2_Loss", {"Player9", "90", "10"}},
        TextCase{"MyTurn", Game{.id = 1, .next = 5, .round = 2}, "MainMenu_YourTurn_Text1_Playing",
                 "MainMenu_YourTurn_Text2", {"2"}},
        TextCase{"TheirTurn", Game{.id = 1, .next = 9, .round = 3}, "MainMenu_YourTurn_Text1_Playing",
                 "MainMenu_TheirTurn_Text2", {"Player9", "3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LobbyRules, RandomStartAndTutorial) {
  using R = game::lobby::RandomStart;
  struct Case {
    int pending;
    bool guest;
    std::optional<double> count;
    R want;
  };
  // The pending limit outranks the guest prompt: 5 pending gives limit even to a guest at count 3,
  // who would otherwise be prompted. Below the limit a guest is prompted at 3 and 6, but plays on
  // at 1, 2 or without a count. The message prints -1 for a missing count.
  for (const auto& c : std::vector<Case>{{5, true, 3, R::limit}, {4, false, 3, R::play}, {0, true, std::nullopt, R::play},
                                         {0, true, 1, R::play}, {0, true, 2, R::play}, {0, true, 3, R::prompt},
                                         {0, true, 6, R::prompt}, {0, false, 6, R::play}, {6, false, 1, R::limit}})
    EXPECT_EQ(game::lobby::randomStart(c.pending, c.guest, c.count), c.want)
        << c.pending << " " << c.guest << " " << c.count.value_or(-1);

  lobby_test::LobbyFixture f;
  const auto& local = *f.app.app().playerData().localPlayer1();
  struct TCase {
    Game g;
    bool played;
    bool want;
  };
  // The first row meets the four conditions together: the local player is player 2, has the turn,
  // is in round 1 and has not played yet. Each later row breaks exactly one of them, so a failure,
  // named by its id, points at the condition that was lost.
  for (const auto& c : std::vector<TCase>{
           {Game{.id = 1, .localIsP1 = false, .next = 5, .round = 1}, false, true},
           {Game{.id = 2, .localIsP1 = false, .next = 5, .round = 1}, true, false},
           {Game{.id = 3, .localIsP1 = true, .next = 5, .round = 1}, false, false},
           {Game{.id = 4, .localIsP1 = false, .next = 9, .round = 1}, false, false},
           {Game{.id = 5, .localIsP1 = false, .next = 5, .round = 2}, false, false}})
    EXPECT_EQ(game::lobby::tutorialFirst(*f.addActive(c.g), local, c.played), c.want) << c.g.id;
}

}  // namespace

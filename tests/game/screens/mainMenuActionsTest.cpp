// The lobby list's actions on the real scene and layouts, its services on fakes that answer
// when told: rows that name their match, Play and opening, rematch, nudge, the random-match
// limit, the guest prompts and the back key.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/dictionarySingleton.h"
#include "engine/shapes.h"
#include "lobbyFixture.h"
#include "modules/facebookConnectPromptModule.h"
#include "modules/facebookRandomPromptModule.h"
#include "screens/mainMenuState.h"
#include "startup/settings.h"

namespace {

using lobby_test::Game;
using lobby_test::LobbyFixture;
using Lines = std::vector<std::string>;

// Looks through the tree for a loaded picture. Texts are ruled out explicitly, so that one which
// also passes as an Image does not count, and the search stops at the first hit.
bool hasImage(const engine::DisplayObjectPtr& o) {
  if (std::dynamic_pointer_cast<engine::Image>(o) && !std::dynamic_pointer_cast<engine::Text>(o)) {
    auto parent = o->parent();
    // A picture, not a sprite's frame: its parent is an avatar group, not a sprite group.
    return parent && !dynamic_cast<engine::sprite::SpriteGroup*>(parent);
  }
  if (auto g = std::dynamic_pointer_cast<engine::Group>(o))
    for (const auto& c : g->children())
      if (hasImage(c)) return true;
  return false;
}

// An empty title means that no alert is open, which lets the tests check for "no alert" with a
// plain comparison.
std::string alertTitle(LobbyFixture& f) {
  auto a = f.app.engine().currentAlert();
  return a ? a->title : "";
}

// Two of the player's matches: 1 updated long ago, 2 recently; both show under YOUR TURN.
struct TwoMatches : ::testing::Test {
  // Match 1 starts 5000 seconds newer than match 2 and so stands above it. The tests swap them by
  // setting b to 1767225100, which is 100 seconds newer than a.
  void SetUp() override {
    a = Game{.id = 1, .next = 5, .opponentFb = "fbA", .lastUpdateSec = 1767225000};
    b = Game{.id = 2, .opponent = 8, .next = 5, .opponentFb = "fbB", .lastUpdateSec = 1767220000};
    f.scriptChain({a, b});
    f.enter();
  }
  LobbyFixture f;
  Game a, b;
};

// Stops the refresh halfway: only the actives are answered, so the match data is already in its
// new order while the table still has its old rows. The tap has to follow the match id kept by the
// row; going by position would open match 2.
TEST_F(TwoMatches, TapAfterResortOpensTheTappedMatch) {
  const int rowA = f.rowOf(1);
  ASSERT_LT(rowA, f.rowOf(2));
  f.showRow(static_cast<std::size_t>(rowA));
  // A refresh whose actives answer re-sorts the list: 2 is now the most recent.
  f.list().updateData(false);
  b.lastUpdateSec = 1767225100;
  f.scriptChain({a, b});
  ASSERT_TRUE(f.server.answer("getActiveGames"));
  // Positions count from 1 here, so this is the first match of the sorted list.
  EXPECT_EQ(f.app.app().matchData().getActiveMatchAt(1)->id->text(), "2");
  f.tapRow(static_cast<std::size_t>(rowA), false);
  ASSERT_EQ(f.server.asActive.size(), 1u);
  EXPECT_EQ(f.server.asActive[0]->id->text(), "1");
}

// Drawing both rows asks for both pictures, and the refresh then swaps the rows before fbA's
// arrives. Since fbB's is never delivered, a picture in the row of match 2 could only be the wrong
// one.
TEST_F(TwoMatches, PictureAfterItsMatchMovedLandsInItsOwnRow) {
  f.showRow(static_cast<std::size_t>(f.rowOf(1)));
  f.showRow(static_cast<std::size_t>(f.rowOf(2)));
  ASSERT_EQ(f.social.pictures.count("fbA"), 1u);
  // The refresh moves 2 above 1 before the pictures come.
  f.list().updateData(false);
  b.lastUpdateSec = 1767225100;
  f.scriptChain({a, b});
  f.answerChain();
  ASSERT_LT(f.rowOf(2), f.rowOf(1));
  auto& tv = *f.list().tableView();
  tv.refresh();
  f.social.deliverPicture("fbA", "fbfbA.png");
  f.app.nextFrame();
  auto rowA = tv.getRow(static_cast<std::size_t>(f.rowOf(1)));
  auto rowB = tv.getRow(static_cast<std::size_t>(f.rowOf(2)));
  // Both rows must be drawn at this point, or the check for a missing picture would prove nothing.
  ASSERT_TRUE(rowA->isLoaded() && rowB->isLoaded());
  EXPECT_FALSE(hasImage(rowB->view())) << "fbA's picture reached the row of match 2";
}

TEST_F(TwoMatches, RowOfAGoneMatchStaysEmptyAndItsTapsDoNothing) {
  const auto row = static_cast<std::size_t>(f.rowOf(2));
  f.app.app().matchData().removeActiveMatch(game::data::Id(2));
  // Forces the row to be drawn again from a match that is gone, while the table still lists it.
  f.list().tableView()->getRow(row)->reRender = true;
  EXPECT_TRUE(f.rowTexts(row).empty());
  EXPECT_FALSE(f.list().tableView()->getRow(row)->view()->numChildren() > 0 &&
               hasImage(f.list().tableView()->getRow(row)->view()));
  // Forgets the calls made on entering, so that the list checked below can only hold what the tap
  // caused.
  f.server.clearCalls();
  f.app.engine().tap(160, f.centreOf(*f.list().tableView()->getRow(row)->view()).y);
  f.app.nextFrame();
  EXPECT_TRUE(f.server.calls().empty());
}

// Two guests whose names differ only at their end: each row names its own, on the player's
// turn and, mirrored, on theirs.
TEST(LobbyRows, TwoGuestsNamesStayToldApart) {
  LobbyFixture f;
  f.scriptChain({Game{.id = 1, .opponent = 1003, .next = 5}, Game{.id = 2, .opponent = 1004, .next = 1004}});
  f.enter();
  // Compares whole strings, so a name cut short, or found only inside a longer sentence, does not
  // count.
  auto has = [](const Lines& texts, const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  const Lines mine = f.rowTexts(static_cast<std::size_t>(f.rowOf(1)));
  const Lines theirs = f.rowTexts(static_cast<std::size_t>(f.rowOf(2)));
  EXPECT_TRUE(has(mine, "Player1003")) << ::testing::PrintToString(mine);
  EXPECT_TRUE(has(theirs, "Player1004")) << ::testing::PrintToString(theirs);
  EXPECT_TRUE(has(theirs, "Player1004 is playing round 1")) << ::testing::PrintToString(theirs);
}

// One way through the Play button: the state before the tap, what the server's answer changes, and
// the scene and alert title expected at the end. An empty alert means that none may open.
struct PlayCase {
  const char* name;
  Game game;
  bool dictionary;
  bool tutorialPlayed;
  bool turnPassed;  // the server's answer gives the turn to the opponent
  const char* scene;
  const char* alert;
};

class LobbyPlay : public ::testing::TestWithParam<PlayCase> {};

TEST_P(LobbyPlay, GoesWhereTheRefreshedMatchSays) {
  const auto& c = GetParam();
  LobbyFixture f;
  if (c.dictionary) lobby_test::readyDictionary(f.app.app(), f.app.rt());
  f.app.app().settings().set("tutorialPlayed", c.tutorialPlayed);
  f.scriptChain({c.game});
  f.enter();
  auto m = f.app.app().matchData().getActiveMatch(game::data::Id(c.game.id));
  // Changes the match at the moment of the answer. It was the player's turn when the row was
  // tapped, so reaching the summary shows that the decision is made on the refreshed match and not
  // on the one that was drawn.
  if (c.turnPassed) f.server.onAnswer("getGameAsActive", [m] { m->nextPlayer = game::data::Id(9); });
  f.tapRow(static_cast<std::size_t>(f.rowOf(c.game.id)), true);
  // The latch is set by the tap itself, before any answer, to keep a second tap from opening
  // another match.
  EXPECT_TRUE(f.app.app().mainMenuState().openLatch);
  ASSERT_TRUE(f.server.answer("getGameAsActive"));
  f.app.runFor(600);
  EXPECT_EQ(f.current(), c.scene);
  EXPECT_EQ(alertTitle(f), c.alert);
  EXPECT_EQ(f.networkCount(), 0);
  // The dictionary alert clears the latch: the rows react again at once.
  if (std::string(c.alert).size()) {
    EXPECT_FALSE(f.app.app().mainMenuState().openLatch);
  }
}

// MyTurn is the plain path into the game. Each other case changes one condition of it: no
// dictionary, tutorial not played, or the turn handed over by the answer. The side of the local
// player varies as well, but next stays 5, so each match starts on the player's turn.
INSTANTIATE_TEST_SUITE_P(
    Cases, LobbyPlay,
    ::testing::Values(PlayCase{"NoDictionary", Game{.id = 1}, false, true, false, "scenes.mainMenu", "Oops!"},
                      PlayCase{"TutorialFirst", Game{.id = 1, .localIsP1 = false}, true, false, false, "scenes.tutorial", ""},
                      PlayCase{"MyTurn", Game{.id = 1, .localIsP1 = false}, true, true, false, "scenes.game", ""},
                      PlayCase{"TurnPassed", Game{.id = 1}, true, true, true, "scenes.summary", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The second tap comes while the first request is still unanswered, so one recorded request means
// that the latch stopped it.
TEST(LobbyActions, OpeningGoesToTheSummaryAndTheLatchHoldsOtherTaps) {
  LobbyFixture f;
  f.scriptChain({Game{.id = 1}, Game{.id = 2, .next = 9}});
  f.enter();
  f.tapRow(static_cast<std::size_t>(f.rowOf(1)), false);
  f.tapRow(static_cast<std::size_t>(f.rowOf(2)), false);
  EXPECT_EQ(f.server.asActive.size(), 1u);
  f.server.answer("getGameAsActive");
  f.app.runFor(600);
  EXPECT_EQ(f.current(), "scenes.summary");
}

TEST(LobbyActions, InvalidRefreshedMatchStaysInTheLobby) {
  LobbyFixture f;
  f.scriptChain({Game{.id = 1}});
  f.enter();
  // The handler throws where a real answer would be merged, which stands for a server reply that
  // the match rejects.
  f.server.onAnswer("getGameAsActive", [] { throw game::data::InvalidServerData("Match modifyFromServer: tbl is not valid."); });
  f.tapRow(static_cast<std::size_t>(f.rowOf(1)), false);
  f.server.answer("getGameAsActive");
  f.app.runFor(600);
  EXPECT_EQ(f.current(), "scenes.mainMenu");
  EXPECT_EQ(f.app.engine().currentAlert()->message, "This game could not be loaded. Please try again later.");
  // The failure path has to release the latch and the network indicator too; with the latch still
  // set, the rows would go on ignoring taps.
  EXPECT_FALSE(f.app.app().mainMenuState().openLatch);
  EXPECT_EQ(f.networkCount(), 0);
}

// The button of a completed row asks for a new match with the same opponent, here 9. The counter
// does not exist until the answer arrives and then reads 1, so a rematch that is never answered is
// not counted. It counts for this player too, who is not a guest.
TEST(LobbyActions, RematchCountsOnlyOnItsAnswer) {
  LobbyFixture f;
  f.scriptChain({}, {Game{.id = 3, .next = 9, .round = 4}});
  f.enter();
  f.tapRow(static_cast<std::size_t>(f.rowOf(3)), true);
  EXPECT_EQ(f.server.callsOf("newMatchAutoJoin"), Lines{"newMatchAutoJoin 9"});
  EXPECT_FALSE(f.app.app().settings().get("nbGuestGamesPlayed"));
  f.server.answer("newMatchAutoJoin");
  f.app.runFor(600);
  EXPECT_EQ(f.app.app().settings().get("nbGuestGamesPlayed")->get<double>(), 1);
  EXPECT_EQ(f.current(), "scenes.summary");
}

TEST(LobbyActions, NudgeNoSendsNothingYesDisablesTheButton) {
  LobbyFixture f;
  f.scriptChain({Game{.id = 2, .next = 9}});
  f.enter();
  const auto row = static_cast<std::size_t>(f.rowOf(2));
  f.tapRow(row, true);
  EXPECT_EQ(alertTitle(f), "Nudge");
  // Alert buttons count from 1: here 1 is No and 2 is Yes.
  f.app.engine().answerAlert(1);
  f.app.nextFrame();
  EXPECT_FALSE(f.server.hasPending("sendNudge"));
  f.tapRow(row, true);
  f.app.engine().answerAlert(2);
  f.app.nextFrame();
  ASSERT_TRUE(f.server.answer("sendNudge"));
  EXPECT_TRUE(f.app.app().matchData().isNudged(*f.app.app().matchData().getActiveMatch(game::data::Id(2))));
  // A sent nudge starts a refresh of its own. It has to be answered before the row is looked at
  // again, and the row is looked up anew because the list may have changed.
  EXPECT_TRUE(f.list().isUpdating());
  f.answerChain();
  // The disabled button takes no touch: a tap on it sends nothing and asks nothing.
  f.server.clearCalls();
  auto tv = f.list().tableView();
  auto r = f.showRow(static_cast<std::size_t>(f.rowOf(2)));
  std::vector<engine::ButtonWidgetPtr> areas;
  for (const auto& c : r->view()->children())
    if (auto b = std::dynamic_pointer_cast<engine::ButtonWidget>(c)) areas.push_back(b);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_FALSE(areas[1]->isHitTestable);
  auto p = f.centreOf(*areas[1]);
  f.app.engine().tap(p.x, p.y);
  f.app.nextFrame();
  EXPECT_EQ(alertTitle(f), "");
}

// The limit on pending games comes first: a guest with 5 pending and 3 played gets the alert and
// no prompt. Below the limit a guest is prompted when the count is a multiple of three (3 or 6),
// while no count, 1 and 2 go straight to the request.
TEST(LobbyActions, RandomLimitAtFiveAndGuestPromptEveryThird) {
  struct Case {
    int pending;
    bool guest;
    std::optional<int> count;
    bool request, prompt;
    const char* alert;
  };
  for (const auto& c : std::vector<Case>{{5, false, std::nullopt, false, false, "Hold on!"},
                                         {4, false, std::nullopt, true, false, ""},
                                         {5, true, 3, false, false, "Hold on!"},
                                         {0, true, std::nullopt, true, false, ""},
                                         {0, true, 1, true, false, ""},
                                         {0, true, 2, true, false, ""},
                                         {0, true, 3, false, true, ""},
                                         {0, true, 6, false, true, ""}}) {
    SCOPED_TRACE(std::to_string(c.pending) + " " + std::to_string(c.guest) + " " + std::to_string(c.count.value_or(-1)));
    LobbyFixture f;
    f.setLocal(c.guest);
    // A case without a count leaves the setting unwritten, which is not the same as storing 0.
    if (c.count) f.app.app().settings().set("nbGuestGamesPlayed", *c.count);
    f.scriptChain({}, {}, c.pending);
    f.enter();
    f.list().randomGame();
    f.app.nextFrame();
    EXPECT_EQ(f.server.hasPending("newRandomMatch"), c.request);
    EXPECT_EQ(f.list().randomPrompt() && f.list().randomPrompt()->isVisible(), c.prompt);
    EXPECT_EQ(alertTitle(f), c.alert);
    // No answer has been given yet, so a random match is counted when its request goes out, unlike
    // a rematch, which counts on its answer. An alert or a prompt must not create the counter.
    EXPECT_EQ(f.app.app().settings().get("nbGuestGamesPlayed").has_value(), c.count.has_value() || c.request);
  }
}

TEST(LobbyActions, RandomButtonOnTheNewGameRowStartsAndRefreshes) {
  LobbyFixture f;
  f.enter();
  // Row 2 is the new-game row only while the lobby has no matches, so this test scripts none.
  auto row = f.showRow(2);
  std::vector<engine::ButtonWidgetPtr> areas;
  for (const auto& c : row->view()->children())
    if (auto b = std::dynamic_pointer_cast<engine::ButtonWidget>(c)) areas.push_back(b);
  ASSERT_EQ(areas.size(), 2u);
  auto p = f.centreOf(*areas[1]);
  f.app.engine().tap(p.x, p.y);
  f.app.nextFrame();
  ASSERT_TRUE(f.server.answer("newRandomMatch"));
  // The chain from entering has been answered already, so this pending request belongs to a new
  // refresh.
  EXPECT_TRUE(f.server.hasPending("getActiveGames"));
  EXPECT_EQ(f.app.app().settings().get("nbGuestGamesPlayed")->get<double>(), 1);
  EXPECT_NE(std::find(f.tapi.events.begin(), f.tapi.events.end(), "onFunnelProgression 10"), f.tapi.events.end());
}

// With 3 games played the guest gets the prompt in place of a match. The back key's down phase is
// consumed but leaves the prompt open, as the up phase still finds one to close. With nothing left
// to close, the screen returns false and does not consume the key.
TEST(LobbyActions, IncentivePromptPlaysOnAndTheBackKeyClosesPromptsOnly) {
  LobbyFixture f;
  f.setLocal(true);
  f.app.app().settings().set("nbGuestGamesPlayed", 3);
  f.enter();
  f.list().randomGame();
  ASSERT_TRUE(f.list().randomPrompt()->isVisible());
  engine::KeyEvent up{"back", "up"}, down{"back", "down"};
  EXPECT_TRUE(f.screen().onBackKeyPressed(down));
  EXPECT_TRUE(f.screen().onBackKeyPressed(up));
  EXPECT_FALSE(f.list().randomPrompt()->isVisible());
  EXPECT_FALSE(f.screen().onBackKeyPressed(up));

  f.list().friendGame();
  EXPECT_TRUE(f.list().connectPrompt()->isVisible());
  EXPECT_TRUE(f.screen().onBackKeyPressed(up));
  EXPECT_FALSE(f.list().connectPrompt()->isVisible());

  f.list().randomGame();
  f.list().onPlayRandom();
  EXPECT_TRUE(f.server.hasPending("newRandomMatch"));
  // Opening the prompt twice has not touched the counter; playing on from it raises 3 to 4.
  EXPECT_EQ(f.app.app().settings().get("nbGuestGamesPlayed")->get<double>(), 4);
}

// The connect prompt is modal over the whole lobby: it is drawn above the tokens panel and its
// curtain takes a tap on STORE, which stays where it is.
TEST(LobbyActions, TheConnectPromptLiesOverTheLobbyAndSwallowsATapOnStore) {
  LobbyFixture f;
  f.setLocal(true);
  f.enter();
  f.list().friendGame();
  auto prompt = f.list().connectPrompt();
  ASSERT_TRUE(prompt && prompt->isVisible());
  auto& screenGroup = *f.screen().group();
  // Children are drawn in order, so the last one lies on top.
  EXPECT_EQ(screenGroup.child(screenGroup.numChildren() - 1), prompt->group()) << "on top of the screen";
  auto store = f.screen().storeArea();
  ASSERT_TRUE(store);
  const auto b = store->contentBounds();
  f.app.engine().tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  // Other tests see a scene change finished within 600 ms, so a tap that got through to STORE
  // would show by now.
  f.app.runFor(600);
  EXPECT_EQ(f.current(), "scenes.mainMenu") << "the tap on STORE went to the curtain";
  EXPECT_TRUE(prompt->isVisible());
}

TEST(LobbyActions, FriendButtonForAPlayerGoesToTheFriendsScene) {
  LobbyFixture f;
  f.enter();
  f.list().friendGame();
  f.app.runFor(600);
  // The prompt may never have been created for this player, so the pointer is tested before its
  // visibility.
  EXPECT_FALSE(f.list().connectPrompt() && f.list().connectPrompt()->isVisible());
  EXPECT_EQ(f.current(), "scenes.friendsScene");
  EXPECT_NE(std::find(f.tapi.events.begin(), f.tapi.events.end(), "onFunnelProgression 10"), f.tapi.events.end());
}

TEST(LobbyActions, DragFromAButtonScrollsAndRunsNothing) {
  LobbyFixture f;
  std::vector<Game> many;
  // Eight matches make the list taller than its view; without room to scroll, the drag could not
  // move it.
  for (int i = 1; i <= 8; ++i) many.push_back(Game{.id = i});
  f.scriptChain(many);
  f.enter();
  auto row = f.showRow(static_cast<std::size_t>(f.rowOf(1)));
  auto p = f.centreOf(*row->view());
  const double before = f.list().tableView()->scrollY();
  // Starts left of the row's centre and moves up by 120 units in 6 steps. The release must count
  // as the end of a scroll and not as a tap, so no match is requested.
  f.app.engine().drag(p.x - 60, p.y, p.x - 60, p.y - 120, 6);
  f.app.runFor(1000);
  EXPECT_GT(f.list().tableView()->scrollY(), before);
  EXPECT_TRUE(f.server.asActive.empty());
}

}  // namespace

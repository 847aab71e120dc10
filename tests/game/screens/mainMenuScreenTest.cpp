// The lobby screen and its list's refresh on the virtual clock: the token count, the banner
// footer, purchases, resumes, late answers, the timer, pushes, leaving and removal mid-chain,
// and the new-random-match alerts.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/shapes.h"
#include "lobbyFixture.h"
#include "network/activityIndicatorManager.h"
#include "screens/mainMenuState.h"

namespace {

using lobby_test::Game;
using lobby_test::LobbyFixture;
using Lines = std::vector<std::string>;

// Zero takes the singular form just as one does; the plural starts at 2. enter(false) leaves the
// list's own requests unanswered, so the count must be there before the lists arrive.
TEST(LobbyScreen, TokenCountByNumber) {
  for (auto [tokens, text] : std::vector<std::pair<int, std::string>>{{0, "0 token"}, {1, "1 token"}, {2, "2 tokens"}}) {
    LobbyFixture f;
    f.setLocal(false, false, tokens);
    f.enter(false);
    EXPECT_TRUE(f.screen().tokens()->isVisible);
    EXPECT_EQ(f.screen().tokens()->text(), text);
  }
}

// Entry runs in two steps. The token count stays hidden and the list asks for nothing until the
// profile is answered; that answer then starts the chain, whose first request is getActiveGames.
TEST(LobbyScreen, ProfileFirstThenTheListAndTelemetry) {
  LobbyFixture f;
  f.go("scenes.mainMenu");
  EXPECT_FALSE(f.screen().tokens()->isVisible);
  EXPECT_FALSE(f.server.hasPending("getActiveGames"));
  f.server.answer("getPlayerProfile");
  EXPECT_TRUE(f.server.hasPending("getActiveGames"));
  f.answerChain();
  // The events are compared as a whole list, so an extra one, a missing one or a changed order
  // fails.
  EXPECT_EQ(f.tapi.events,
            (Lines{"onGameLoaded", "onFunnelProgression 9", "onRefreshActiveGames 0"}));
  EXPECT_EQ(f.networkCount(), 0);
  EXPECT_FALSE(f.app.app().activityIndicatorManager().isVisible(game::ActivityCategory::transition));
}

// The footer, the native banner and the filler row at the end of the list must agree, as they
// share one cause, the player's ads flag. Without ads the banner is not touched at all: leaving
// the lobby makes no hideBanner call for a banner that was not shown.
TEST(LobbyScreen, FooterAndBannerFollowTheAds) {
  for (bool withAds : {false, true}) {
    LobbyFixture f;
    f.setLocal(false, withAds);
    f.enter();
    EXPECT_EQ(f.screen().layout()->element("inst_Footermodule")->isVisible, withAds);
    EXPECT_EQ(f.ads.calls, withAds ? Lines{"showBanner"} : Lines{});
    EXPECT_EQ(f.kinds().back() == game::lobby::RowKind::adFiller, withAds);
    f.go("scenes.summary");
    EXPECT_EQ(f.ads.calls, withAds ? (Lines{"showBanner", "hideBanner"}) : Lines{});
  }
}

// Three purchase events each change one thing: a success while the player still has ads, a failure
// after the flag is gone, and then a success with the flag gone. The last alone may take down the
// footer and banner.
TEST(LobbyScreen, OnlyASuccessfulPurchaseThatRemovesTheAdsHidesTheFooter) {
  LobbyFixture f;
  f.setLocal(false, true);
  f.enter();
  auto footer = f.screen().layout()->element("inst_Footermodule");
  f.app.rt().dispatchEvent("purchase", {{"itemID", "x"}, {"success", true}});  // still has ads
  // Clearing the flag has no visible effect by itself; the screen reads it again when a purchase
  // event arrives.
  f.app.app().playerData().localPlayer1()->hasAds = false;
  f.app.rt().dispatchEvent("purchase", {{"itemID", "x"}, {"success", false}});
  EXPECT_TRUE(footer->isVisible);
  EXPECT_EQ(f.ads.calls, Lines{"showBanner"});
  f.app.rt().dispatchEvent("purchase", {{"itemID", "x"}, {"success", true}});
  EXPECT_FALSE(footer->isVisible);
  EXPECT_EQ(f.ads.calls, (Lines{"showBanner", "hideBanner"}));
  // The shared state must be reset along with the banner, or it would go on saying that one is up.
  EXPECT_FALSE(f.app.app().mainMenuState().bannerShown);
}

// The first resume uses up the suspend, so the second finds nothing to resume from and sends no
// second profile request.
TEST(LobbyScreen, TwoResumesAfterOneSuspendRefreshOnce) {
  LobbyFixture f;
  f.enter();
  f.server.clearCalls();
  f.app.rt().dispatchSystemEvent(engine::SystemEventType::applicationSuspend);
  f.app.rt().dispatchSystemEvent(engine::SystemEventType::applicationResume);
  f.app.rt().dispatchSystemEvent(engine::SystemEventType::applicationResume);
  EXPECT_EQ(f.server.callsOf("getPlayerProfile").size(), 1u);
  // The timer armed on entry must be gone while the profile is awaited; the list is asked for
  // again by the profile's answer, as on entry.
  EXPECT_FALSE(f.list().hasRefreshTimer());
  f.server.answer("getPlayerProfile");
  EXPECT_TRUE(f.server.hasPending("getActiveGames"));
}

// The scene is left but not purged, so the screen still exists when the answer arrives. It must
// neither show the tokens nor start the list's chain, and the request must still be counted off.
TEST(LobbyScreen, LateProfileAnswerAfterLeavingShowsNothing) {
  LobbyFixture f;
  f.go("scenes.mainMenu");
  f.go("scenes.summary");
  f.server.answer("getPlayerProfile");
  EXPECT_FALSE(f.screen().tokens()->isVisible);
  EXPECT_FALSE(f.server.hasPending("getActiveGames"));
  EXPECT_EQ(f.networkCount(), 0);
}

// Runs once with the default profile and once as an iPad; the second footer must stand 0.15 * 136
// = 20.4 units further down.
TEST(LobbyScreen, IPadFooterSitsLower) {
  double y[2];
  for (int i = 0; i < 2; ++i) {
    engine::DeviceProfile p;
    if (i) p.model = "iPad";
    LobbyFixture f(p);
    f.enter(false);
    y[i] = f.screen().layout()->element("inst_Footermodule")->y;
  }
  EXPECT_NEAR(y[1] - y[0], 0.15 * 136, 1e-9);
}

// With no prompt to close, the press counts as handled but the release does not.
TEST(LobbyScreen, BackKeyWithoutPromptLeavesTheReleaseUnhandled) {
  LobbyFixture f;
  f.enter();
  EXPECT_TRUE(f.screen().onBackKeyPressed({"back", "down"}));
  EXPECT_FALSE(f.screen().onBackKeyPressed({"back", "up"}));
}

// One pending random match shortens the period from 120000 ms to 5000 ms. The check brackets the
// moment the timer fires: for 5000, nothing is asked by 4900 ms and the request is out by 5100 ms.
TEST(LobbyRefresh, TimerPeriodsFollowThePendingRandomMatches) {
  for (auto [pending, period] : std::vector<std::pair<int, double>>{{1, 5000}, {0, 120000}}) {
    LobbyFixture f;
    f.scriptChain({}, {}, pending);
    f.enter();
    EXPECT_EQ(f.list().getRefreshPeriod(), period);
    f.server.clearCalls();
    f.app.runFor(period - 100);
    EXPECT_FALSE(f.server.hasPending("getActiveGames")) << period;
    f.app.runFor(200);
    EXPECT_TRUE(f.server.hasPending("getActiveGames")) << period;
    // A timer's refresh shows no indicator.
    EXPECT_EQ(f.networkCount(), 0);
  }
}

// The calls are not cleared after entry, so the count of two covers the entry's own request as
// well. A third would mean that the push arriving in mid-chain had started another.
TEST(LobbyRefresh, PushDuringAChainStartsNoSecondOne) {
  LobbyFixture f;
  f.enter();
  f.app.rt().dispatchEvent("pushNotification");
  EXPECT_TRUE(f.list().isUpdating());
  f.app.rt().dispatchEvent("pushNotification");
  EXPECT_EQ(f.server.callsOf("getActiveGames").size(), 2u);  // the entry's and the first push's
  f.answerChain();
  EXPECT_FALSE(f.list().isUpdating());
}

// The left scene still has its list, so the answers are put to use: match 1 lands at row 5, after
// the blank, header, newGame, gap and header rows. A timer must not be armed, as it would go on
// asking the server while another screen shows.
TEST(LobbyRefresh, ChainEndingAfterExitRebuildsButArmsNoTimer) {
  LobbyFixture f;
  f.enter(false);
  f.go("scenes.summary");
  f.scriptChain({Game{.id = 1}});
  f.answerChain();
  EXPECT_EQ(f.rowOf(1), 5);
  EXPECT_FALSE(f.list().hasRefreshTimer());
  EXPECT_EQ(f.networkCount(), 0);
}

// Here the scene is purged, so no list is left to take the answers. The request stays counted in
// the shared indicator and has to be counted off all the same.
TEST(LobbyRefresh, ChainEndingAfterRemovalOnlyLowersItsIndicator) {
  LobbyFixture f;
  f.enter(false);
  EXPECT_EQ(f.networkCount(), 1);
  f.go("scenes.summary");
  f.app.app().storyboard().purgeScene("scenes.mainMenu");
  f.scriptChain({Game{.id = 1, .popup = true}});
  EXPECT_TRUE(f.answerChain());
  // 130000 ms is longer than the 120000 ms period, so a timer left behind would have fired by now.
  f.app.runFor(130000);
  EXPECT_EQ(f.networkCount(), 0);
  EXPECT_FALSE(f.server.hasPending("getActiveGames"));
  EXPECT_FALSE(f.app.engine().currentAlert());
}

// Both matches are flagged, the second with the opponent to move, so whose turn it is does not
// matter for the announcement. The alerts form a queue that must outlive a refresh.
TEST(LobbyRefresh, EachNewRandomMatchIsAnnouncedOnceOneAfterAnother) {
  LobbyFixture f;
  f.scriptChain({Game{.id = 1, .opponent = 8, .popup = true}, Game{.id = 2, .opponent = 9, .next = 9, .popup = true}});
  f.enter();
  auto alert = f.app.engine().currentAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title, "Opponent found!");
  EXPECT_EQ(alert->message, "Player8 has joined your game. Good luck!");
  // A refresh while the first shows keeps it; the second follows once it is closed.
  f.app.rt().dispatchEvent("pushNotification");
  f.answerChain();
  // Comparing the pointers shows that the same alert is still open, not a new one with the same
  // text.
  EXPECT_EQ(f.app.engine().currentAlert(), alert);
  f.app.engine().answerAlert(1);
  f.app.nextFrame();
  ASSERT_TRUE(f.app.engine().currentAlert());
  EXPECT_EQ(f.app.engine().currentAlert()->message, "Player9 has joined your game. Good luck!");
  f.app.engine().answerAlert(1);
  f.app.nextFrame();
  // The flags stay set on the server, but each match is announced once per login.
  f.app.rt().dispatchEvent("pushNotification");
  f.answerChain();
  EXPECT_FALSE(f.app.engine().currentAlert());
  // Cleaning the match data also forgets which matches were announced, so the next refresh with
  // the same flags raises an alert again.
  f.app.app().matchData().clean();
  f.app.rt().dispatchEvent("pushNotification");
  f.answerChain();
  EXPECT_TRUE(f.app.engine().currentAlert());
}

// The 40 matches split by parity: odd ids are the local player's turn, even ids the opponent's.
// Ten odd ones change, and the list may redraw no more than those of them that are loaded.
TEST(LobbyRefresh, RefreshChangingTenRowsDrawsOnlyTheLoadedChangedOnes) {
  LobbyFixture f;
  std::vector<Game> games;
  for (int i = 1; i <= 40; ++i) games.push_back(Game{.id = i, .next = i % 2 ? 5 : 9, .lastUpdateSec = 1767225000.0 - i});
  f.scriptChain(games);
  f.enter();
  auto& tv = *f.list().tableView();
  // Drawing what is outstanding before the count is taken keeps the first draws out of the
  // difference.
  tv.refresh();
  const long before = tv.renderCount();
  std::vector<int> changed;
  // Gives 3, 7, 11 and so on to 39, every second row of the section, so the changed rows spread
  // from near its top to its end.
  for (int i = 1; i <= 10; ++i) changed.push_back(i * 4 - 1);  // odd ids: YOUR TURN rows, in list order
  int loadedChanged = 0;
  for (int id : changed) {
    auto row = tv.getRow(static_cast<std::size_t>(f.rowOf(id)));
    if (row->isLoaded()) ++loadedChanged;
    games[static_cast<std::size_t>(id - 1)].round = 2;
  }
  // The two limits keep the test meaningful: with no changed row loaded, or with all ten loaded,
  // it could not tell a selective redraw from its opposite.
  ASSERT_GT(loadedChanged, 0);
  ASSERT_LT(loadedChanged, 10);
  f.list().updateData(false);
  f.scriptChain(games);
  f.answerChain();
  tv.refresh();
  EXPECT_EQ(tv.renderCount() - before, loadedChanged);
}

// The strip row after its entry was used: the lobby left for the entry's screen, the strip
// cleared there, and back in the lobby a new strip comes, before or after the chain's answers.
struct StripCase {
  const char* name;
  Lines before, after;
  // True when the new strip arrives before the chain's answers, false when it comes after them.
  bool stripFirst;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of StripCase; without
// it a failure would print the bytes of the struct.
void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

class LobbyStrip : public ::testing::TestWithParam<StripCase> {};

TEST_P(LobbyStrip, TheRowShowsTheNewListWhateverItsLength) {
  const auto& c = GetParam();
  LobbyFixture f;
  for (const auto* names : {&c.before, &c.after})
    for (const auto& n : *names) f.strip.downloaded.push_back("disc" + n + ".png");
  f.enter();
  f.strip.answer(c.before);
  const auto kinds = f.kinds();
  // The index is looked up once and used to the end, so the number of rows above the strip must
  // not change on the way back into the lobby.
  const auto strip = static_cast<std::size_t>(std::find(kinds.begin(), kinds.end(), game::lobby::RowKind::strip) -
                                              kinds.begin());
  ASSERT_LT(strip, kinds.size());
  ASSERT_EQ(f.rowTexts(strip), c.before);

  f.go("scenes.summary");
  f.strip.clear();
  f.go("scenes.mainMenu");
  f.server.answer("getPlayerProfile");
  EXPECT_EQ(f.rowTexts(strip), Lines{}) << "no list held";
  if (c.stripFirst) {
    f.strip.answer(c.after);
    EXPECT_EQ(f.rowTexts(strip), c.after);
  }
  f.answerChain();
  // The rebuild by the chain must keep a strip that has already come, and must not bring back the
  // old names when none has.
  EXPECT_EQ(f.rowTexts(strip), c.stripFirst ? c.after : Lines{});
  if (!c.stripFirst) f.strip.answer(c.after);
  EXPECT_EQ(f.rowTexts(strip), c.after);

  // What stands where the first icon was is the new first entry, or nothing.
  f.strip.calls.clear();
  using G = game::lobby::Geometry;
  // The row has to be on show to have a view; the icon's centre is then turned from the row's
  // coordinates into those of the screen for the tap.
  auto view = f.showRow(strip)->view();
  ASSERT_TRUE(view);
  const auto p =
      view->localToContent(G::discoveryIconX + G::discoveryImgSize / 2, G::discoveryIconY + G::discoveryImgSize / 2);
  f.app.engine().tap(p.x, p.y);
  f.app.nextFrame();
  // With an empty new list the tap must do nothing, which proves that the old icon's handler went
  // away with its picture.
  EXPECT_EQ(f.strip.calls, c.after.empty() ? Lines{} : Lines{"func " + c.after.front()});
}

INSTANTIATE_TEST_SUITE_P(
    Refresh, LobbyStrip,
    ::testing::Values(StripCase{"ToFewerStripFirst", {"Quiz", "Cards", "Puzzle"}, {"Cards"}, true},
                      StripCase{"ToFewerChainFirst", {"Quiz", "Cards", "Puzzle"}, {"Cards"}, false},
                      StripCase{"ToNoneStripFirst", {"Store"}, {}, true},
                      StripCase{"ToNoneChainFirst", {"Store"}, {}, false},
                      StripCase{"ToMore", {"Quiz"}, {"Cards", "Puzzle", "Own"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

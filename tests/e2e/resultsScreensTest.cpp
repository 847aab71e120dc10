// After a turn, against the server double over loopback TLS: the last attempt of round 1 on
// the game screen, the round results with the round-completion popup, NEXT to the summary,
// Play once the opponent has played; then the match the opponent finishes, and its outcome
// show on the summary. What is asserted is what the player sees.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/dictionarySingleton.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "lang/hal.h"
#include "modules/layoutModule.h"
#include "modules/roundCompletionModule.h"
#include "modules/scrollers/roundResultsScroller.h"
#include "network/client.h"
#include "network/connectivityMonitor.h"
#include "network/requests.h"
#include "scenes/game.h"
#include "scenes/roundResults.h"
#include "scenes/summary.h"
#include "startup/utils.h"
#include "state/turnState.h"
#include "storyboard/storyboard.h"
#include "support/liveGame.h"

namespace {

using testing_support::LiveGame;
using testing_support::LiveServer;

// Plays one whole match against the bot of a live server double and reads each screen the player
// would see on the way. The fixture holds the double and the game connected to it; its helpers
// turn callback-style requests into blocking steps, so the test body reads in order. The test
// types the fifteenth attempt on the keyboard and sends the other attempts through the request
// facade, alternating with explicit bot turns. One match object is held from creation to the end,
// and screen texts are compared with the scores it holds.
class ResultsScreens : public ::testing::Test {
 protected:
  // A bot delay of 0 makes the bot's turn due as soon as it has one, so botPlays() needs no clock
  // change.
  ResultsScreens() : server([](devserver::ServerOptions& o) { o.game.botDelayMs = 0; }), g(server) {}

  // Runs a facade call to its end.
  void call(const std::function<void(game::Command)>& send) {
    bool done = false;
    send([&done] { done = true; });
    // A fatal assertion leaves only this helper, not its caller. That is why the test body checks
    // HasFailure() after each playTurn().
    ASSERT_TRUE(g.runUntil([&] { return done; }));
  }
  // The local player's turn of the current round through the facade: started, then attempts
  // 1 to `last`, each finding its word.
  void playTurn(const game::data::MatchPtr& m, int last = 15) {
    // The order matters: the match is made active, the turn is confirmed, the round is started and
    // the rounds are fetched, and only then are the words read.
    auto& a = g.app();
    const auto local = a.playerData().localPlayer1();
    call([&](game::Command c) { a.requests().getGameAsActive(m, c); });
    ASSERT_TRUE(m->isPlayerTurn(*local));
    call([&](game::Command c) { a.client().startRound(m, local, {}, c); });
    call([&](game::Command c) { a.requests().getMatchRounds(m, c); });
    const auto words = m->getCurrentWords(*local);
    ASSERT_EQ(words.size(), 15u);
    for (int n = 1; n <= last; ++n) {
      // Attempts count from 1 and words from 0, so attempt 15 takes words[14].
      const std::string& w = words[static_cast<std::size_t>(n - 1)];
      call([&](game::Command c) { a.requests().saveAttempt(m, local, n, w, w, c); });
    }
  }
  // Exactly one due action is expected: a bot with nothing to play, or with more than one thing
  // due, fails the test here.
  void botPlays() { EXPECT_EQ(server.server().bot().runDue(), 1); }
  template <class Scene>
  auto screenOf(const char* name) {
    // Gives null while the scene does not exist or is of another type, so callers test the result
    // before using it.
    auto s = std::dynamic_pointer_cast<Scene>(g.app().storyboard().getScene(name));
    return s ? s->screen() : nullptr;
  }
  // Expected texts come from the game's own language table, so the assertions follow its wording
  // instead of repeating it.
  std::string text(const char* key) { return g.app().hal().text(key); }
  template <class T>
  std::string format(const char* key, T v) {
    return g.app().hal().format(key, v).value_or("");
  }

  // Must stay declared before g: g is constructed from it, and members are destroyed in reverse
  // order, so the game goes before its server.
  LiveServer server;
  LiveGame g;
};

TEST_F(ResultsScreens, LastAttemptToRoundResultsToSummaryThenTheOutcome) {
  auto& a = g.app();
  a.storyboard().init();
  testing_support::startNetwork(a);
  a.connectivityMonitor()._reachabilityUpdate(true);
  bool connected = false;
  a.client().userConnect(std::nullopt, {game::Client::methods.kavo, {}, false}, [&] { connected = true; });
  // Both conditions are needed, since the connect callback alone does not say that the dictionary
  // is ready.
  ASSERT_TRUE(g.runUntil([&] { return connected && a.dictionarySingleton().isReady(); }));
  const auto local = a.playerData().localPlayer1();
  auto bot = a.playerData().create(game::data::Id(server.server().store().botId()));
  call([&](game::Command c) { a.requests().newMatchAutoJoin(local, bot, c); });
  auto match = a.matchData().activeMatch();
  ASSERT_TRUE(match && match->id);
  // The later checks rest on this: player 1's scores are read as the local side and player 2's as
  // the bot's.
  ASSERT_EQ(match->player1, local->kavoData.qvId) << "the creator is player 1 and plays first";

  // Fourteen attempts of round 1 made; the last one typed on the game screen.
  playTurn(match, 14);
  ASSERT_FALSE(HasFailure());
  game::SceneOptions now;
  now.immediate = true;
  a.utils().gotoScene("scenes.game", now);
  std::shared_ptr<game::GameScreen> game;
  ASSERT_TRUE(g.runUntil([&] {
    game = screenOf<game::GameScene>("scenes.game");
    // Typing waits for a full five-letter word and an idle render step, so no tap lands while the
    // board is still being drawn.
    return game && game->state()->hunted().size() == 5 &&
           game->state()->renderStep() == game::TurnState::RenderStep::idle;
  }));
  g.runFor(500);
  const std::string hunted = game->state()->hunted();
  ASSERT_EQ(hunted, match->getCurrentWords(*local).at(14));
  static const std::string order = "QWERTYUIOPASDFGHJKLZXCVBNM";
  // Only letters 2 to 4 are typed. For LATER these are A, T and E, at 10, 4 and 2 in the order
  // string, so the taps go to _element10, _element4 and _element2; Q, at 0, has a name of its own.
  // The word must be in capitals to be found in the string.
  for (char c : hunted.substr(1, 3)) {
    const auto i = order.find(c);
    g.tap(game->layout()->button(i == 0 ? "inst_buttonKBoard" : "_element" + std::to_string(i)));
  }
  g.tap(game->layout()->button("inst_buttonKBoardAccept"));
  g.runFor(100);
  EXPECT_EQ(game->attemptsLeftText()->text(), "0") << "the last attempt shows at once, before its render";

  // The round results, with the popup of the round's award for 2000 ms.
  ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.roundResults"; }, 30000));
  EXPECT_EQ(game->attemptsLeftText()->text(), "0") << "and while the board slides out";
  auto results = screenOf<game::RoundResultsScene>("scenes.roundResults");
  ASSERT_TRUE(results);
  EXPECT_EQ(results->title()->text(), format("RoundResults_Title", 1));
  ASSERT_TRUE(g.runUntil([&] { return results->roundCompletion()->isVisible(); }));
  const double shownAt = a.rt().getTimer();
  EXPECT_FALSE(results->roundCompletion()->awardedTokensText()->text().empty());
  const auto score1 = match->getPlayer1RoundScore(1);
  EXPECT_GT(score1, 0);
  EXPECT_EQ(results->sideTexts(0)[1]->text(), std::to_string(score1));
  EXPECT_EQ(results->sideTexts(0)[2]->text(), format("RoundResults_NumberWords", 15)) << "every word found";
  EXPECT_EQ(results->sideTexts(1)[1]->text(), "") << "the opponent has not played yet";
  EXPECT_EQ(results->sideTexts(1)[2]->text(), text("RoundResults_TheirTurn"));
  ASSERT_EQ(results->scroller()->rows().size(), 15u);
  EXPECT_EQ(results->scroller()->rows()[14].hunted, hunted);
  EXPECT_TRUE(results->scroller()->sideShown(results->scroller()->rows()[0], 0));
  EXPECT_FALSE(results->scroller()->sideShown(results->scroller()->rows()[0], 1));
  // Time already spent since the popup was seen is subtracted, so this checks at about 1900 ms and
  // the next step at about 2100 ms, on either side of the 2000 ms limit.
  g.runFor(1900 - (a.rt().getTimer() - shownAt));
  EXPECT_TRUE(results->roundCompletion()->isVisible());
  g.runFor(200);
  EXPECT_FALSE(results->roundCompletion()->isVisible());

  // NEXT (after the post-game interstitial) leads to the summary: the local player's round,
  // the opponent's turn, the menu as the action.
  g.tap(results->button("inst_buttonNext"));
  ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.summary"; }));
  auto summary = screenOf<game::SummaryScene>("scenes.summary");
  ASSERT_TRUE(summary);
  ASSERT_TRUE(g.runUntil([&] { return summary->armed(); }));
  EXPECT_EQ(summary->cellText(0, 1)->text(), std::to_string(score1));
  EXPECT_EQ(summary->cellText(1, 1)->text(), text("GameSummary_TheirTurn"));
  EXPECT_EQ(summary->totalText(0)->text(), std::to_string(score1));
  EXPECT_EQ(summary->totalText(1)->text(), "-");
  EXPECT_EQ(summary->actionLabel()->text(), text("GameSummary_Menu_Button"));

  // The opponent plays round 1; the summary again: both scores, and Play for round 2.
  botPlays();
  a.utils().gotoScene("scenes.summary", now);
  // The summary was already open, so its scene name would prove nothing; the wait is for the held
  // match to reach round 2.
  ASSERT_TRUE(g.runUntil([&] { return summary->armed() && match->getCurrentRound() == 2; }));
  const auto bot1 = match->getPlayer2RoundScore(1);
  EXPECT_EQ(summary->cellText(1, 1)->text(), std::to_string(bot1));
  EXPECT_EQ(summary->totalText(1)->text(), std::to_string(bot1));
  EXPECT_EQ(summary->cellText(0, 2)->text(), text("GameSummary_YourTurn"));
  EXPECT_EQ(summary->actionLabel()->text(), text("GameSummary_Play_Button"));
  g.tap(summary->actionArea());
  ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.game"; }));
  g.runFor(600);

  // Rounds 2 and 3, the opponent playing each after the local player: it finishes the match.
  for (int round = 2; round <= 3; ++round) {
    SCOPED_TRACE(round);
    playTurn(match);
    ASSERT_FALSE(HasFailure());
    botPlays();
  }
  // The turns above went through the facade while the game scene stayed open, so the summary is
  // opened directly.
  a.utils().gotoScene("scenes.summary", now);
  ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.summary" && summary->armed(); }));
  ASSERT_TRUE(match->hasMatchEnded());
  std::int64_t mine = 0, theirs = 0;
  for (int r = 1; r <= 3; ++r) {
    mine += match->getPlayer1RoundScore(r);
    theirs += match->getPlayer2RoundScore(r);
    EXPECT_EQ(summary->cellText(0, r)->text(), std::to_string(match->getPlayer1RoundScore(r))) << r;
    EXPECT_EQ(summary->cellText(1, r)->text(), std::to_string(match->getPlayer2RoundScore(r))) << r;
  }
  EXPECT_EQ(summary->totalText(0)->text(), std::to_string(mine));
  EXPECT_EQ(summary->totalText(1)->text(), std::to_string(theirs));
  ASSERT_TRUE(match->finalScores);
  // Either side may win, so each outcome check below follows this flag; only a tie stops the test.
  const bool won = match->getPlayer1Score() > match->getPlayer2Score();
  ASSERT_NE(match->getPlayer1Score(), match->getPlayer2Score()) << "a tie shows no outcome";
  EXPECT_EQ(summary->outcomeText()->text(), text(won ? "GameSummary_Win_Message" : "GameSummary_Lose_Message"));
  EXPECT_TRUE(summary->layout()->element(won ? "inst_totalSpaceYellow" : "inst_totalSpaceGreen")->isVisible);
  EXPECT_TRUE(summary->letters()->enabled);
  EXPECT_GE(summary->letters()->count(), 1);
  EXPECT_EQ(summary->starBurst(1)->isVisible, won);
  EXPECT_EQ(summary->shareArea()->isHitTestable, won);
  EXPECT_EQ(summary->actionLabel()->text(), text("GameSummary_Rematch_Button"));
  const auto played = g.test().engine().audio().playedNames();
  // Searches all the sounds played so far, so the outcome sound need not be the last one.
  EXPECT_NE(std::find(played.begin(), played.end(), won ? "GameEnd_Win" : "GameEnd_Lose"), played.end());
  EXPECT_FALSE(g.test().engine().currentAlert());

  // Round 3's button opens that round's results: both sides, no popup; back to the summary.
  g.tap(summary->roundArea(3));
  // The screen object is the one that showed round 1, so the scroller's round index is awaited
  // along with the scene name before its texts are read.
  ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.roundResults" && results->scroller()->roundIdx() == 3; }));
  EXPECT_EQ(results->title()->text(), format("RoundResults_Title", 3));
  EXPECT_EQ(results->sideTexts(0)[1]->text(), std::to_string(match->getPlayer1RoundScore(3)));
  EXPECT_EQ(results->sideTexts(1)[1]->text(), std::to_string(match->getPlayer2RoundScore(3)));
  EXPECT_FALSE(results->roundCompletion()->isVisible());
  EXPECT_TRUE(g.test().engine().rt().dispatchKey({"back", "up"}));
  ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.summary"; }));
}

}  // namespace

// The whole road of a new player, played headless through what the screen shows: the
// onboarding, PLAY AS GUEST, a random match the double's opponent joins, three rounds with
// their results, the summary's outcome and a rematch; and a returning player who goes
// straight to the lobby.
#include <gtest/gtest.h>

#include <cctype>

#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "lang/hal.h"
#include "modules/powerUpsModule.h"
#include "modules/powerUpsAboutModule.h"
#include "modules/roundCompletionModule.h"
#include "roadPlayer.h"
#include "scenes/game.h"
#include "scenes/roundResults.h"
#include "scenes/summary.h"
#include "scenes/tutorial.h"
#include "screens/roundResultsScreen.h"
#include "screens/summaryScreen.h"
#include "startup/boot.h"
#include "state/turnState.h"

namespace {

using road::RoadPlayer;

game::Hal& hal2(RoadPlayer& p) { return p.app().hal(); }
using road::stored;
using testing_support::LiveServer;



TEST(Road, AFirstRunGoesFromTheTutorialToARematch) {
  LiveServer server([](devserver::ServerOptions& o) {
    o.game.botJoinMs = 0;
    o.game.botDelayMs = 0;
  });
  testing_support::TempDir saved;
  std::int64_t guestId = 0;
  {
    RoadPlayer p(server);
    auto& hal = p.app().hal();
    p.app().boot().boot();

    // Tutorial page 1, the practice match, page 2.
    ASSERT_TRUE(p.waitScene("scenes.tutorial")) << p.screenDump();
    ASSERT_TRUE(p.waitText(hal.text("Tutorial_Screen1_String1"))) << p.screenDump();
    p.runFor(600);
    p.shot("tutorial-page1");
    ASSERT_TRUE(p.tapText(hal.text("Tutorial_Prelogin_Button"))) << p.screenDump();
    ASSERT_TRUE(p.waitScene("scenes.game")) << p.screenDump();
    p.runFor(1000);
    p.shot("tutorial-match");
    p.guessTheWord();  // L...R given: LATER
    ASSERT_TRUE(p.runUntil([&] {
      auto t = p.screenOf<game::TutorialScene>("scenes.tutorial");
      return p.scene() == "scenes.tutorial" && t && t->pageAlone() == 2 && !p.app().storyboard().isChanging();
    })) << p.screenDump();
    p.runFor(600);
    p.shot("tutorial-page2");
    ASSERT_TRUE(p.tapText(hal.text("Tutorial_Screen_Done_Button"))) << p.screenDump();
    ASSERT_TRUE(p.waitScene("scenes.login")) << p.screenDump();
    ASSERT_TRUE(p.waitText(hal.text("Login_Anon_Button"))) << p.screenDump();
    p.runFor(600);
    p.shot("login");
    ASSERT_TRUE(p.tapText(hal.text("Login_Anon_Button")));
    ASSERT_TRUE(p.waitScene("scenes.mainMenu")) << p.screenDump();
    ASSERT_TRUE(p.waitText(hal.text("MainMenu_PlayRandom_Button"))) << p.screenDump();
    p.runFor(1000);
    EXPECT_TRUE(p.sees("20 tokens")) << p.screenDump();

    // RANDOM: the request waits, the opponent joins, and the match is the player's turn.
    ASSERT_TRUE(p.tapText(hal.text("MainMenu_PlayRandom_Button")));
    ASSERT_TRUE(p.waitText(hal.text("MainMenu_SearchOpponent_Text2"))) << p.screenDump();
    p.shot("lobby-finding");
    server.server().bot().runDue();  // the opponent takes the waiting request
    ASSERT_TRUE(p.waitAlert(hal.text("PopUp_NewRandomGame_Title"), 30000)) << p.screenDump();
    ASSERT_TRUE(p.pressAlert(p.alert()->buttons.front()));
    ASSERT_TRUE(p.waitText(hal.text("MainMenu_Play_Button"))) << p.screenDump();
    p.runFor(500);
    p.shot("lobby-yourturn");
    ASSERT_TRUE(p.tapText(hal.text("MainMenu_Play_Button")));
    ASSERT_TRUE(p.waitScene("scenes.game")) << p.screenDump();
    ASSERT_TRUE(p.waitText(hal.text("PowerUpSelection_Title"))) << p.screenDump();
    p.runFor(600);
    p.shot("powerups-help");
    ASSERT_TRUE(p.tapText(hal.text("PowerUpSelection_About_Close_Button")));
    p.runFor(300);
    p.shot("powerups");
    // A clue for this round: its price leaves the balance at once, and the double charges it.
    ASSERT_TRUE(p.tapNamed("inst_powerupClue"));
    p.runFor(300);
    ASSERT_TRUE(p.tapText(hal.text("PowerUpSelection_Play_Button")));
    auto screen = p.gameScreen();
    ASSERT_TRUE(p.runUntil([&] {
      return screen->state()->hunted().size() == 5 && screen->state()->renderStep() == game::TurnState::RenderStep::idle;
    })) << p.screenDump();
    p.runFor(500);
    p.shot("game");
    ASSERT_TRUE(screen->powerUpIcon(1));
    std::string clue = p.app().matchData().activeMatch()->getRoundClues(1, *p.app().playerData().localPlayer1()).at(0);
    // The board shows a clue in capitals, as the tutorial's, whatever case the server wrote it in.
    for (char& c : clue) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    p.tap(screen->powerUpIcon(1));
    ASSERT_TRUE(p.waitText(clue)) << "the clue of the first word, " << clue << ": " << p.screenDump();
    p.runFor(500);
    p.shot("game-clue");
    const auto match = p.app().matchData().activeMatch();
    const std::int64_t matchId = *match->id->number();
    const std::int64_t me = *p.app().playerData().localPlayer1()->kavoData.qvId->number();
    p.playOutTheTurn();
    p.runFor(500);
    p.shot("round-results-popup");
    EXPECT_EQ(stored(server, "SELECT COUNT(*) FROM powerups WHERE match=? AND player=? AND round=0",
                     {matchId, me}),
              1)
        << "the clue's use is on the double's record";

    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      if (round > 1) {
        ASSERT_TRUE(p.waitScene("scenes.game")) << p.screenDump();
        ASSERT_TRUE(p.waitText(hal.text("PowerUpSelection_Play_Button"))) << p.screenDump();
        p.runFor(400);
        ASSERT_TRUE(p.tapText(hal.text("PowerUpSelection_Play_Button")));
        screen = p.gameScreen();
        ASSERT_TRUE(p.runUntil([&] { return screen->state()->hunted().size() == 5; })) << p.screenDump();
        p.playOutTheTurn();
        p.runFor(500);
      }
      // The opponent plays its turn of the round while the player reads the results.
      server.server().bot().runDue();
      auto results = p.screenOf<game::RoundResultsScene>("scenes.roundResults");
      ASSERT_TRUE(results);
      ASSERT_TRUE(results->roundCompletion() && results->roundCompletion()->isVisible()) << p.screenDump();
      EXPECT_TRUE(p.sees(hal.text("RoundResults_Tokens_Popup_Title")));
      const std::int64_t awarded = stored(
          server, "SELECT awarded FROM rounds WHERE match=? AND round=? AND player=?", {matchId, round - 1, me});
      EXPECT_TRUE(p.sees("+" + std::to_string(awarded))) << p.screenDump();
      EXPECT_TRUE(p.sees(std::to_string(stored(server, "SELECT tokens FROM players WHERE id=?", {me})) + " tokens"))
          << "the popup's total is the double's: " << p.screenDump();
      EXPECT_TRUE(p.sees(std::to_string(stored(server, "SELECT score FROM rounds WHERE match=? AND round=? AND player=?",
                                               {matchId, round - 1, me}))))
          << p.screenDump();
      p.nextToTheSummary();
      p.runFor(1500);
      if (round == 3) p.shot("summary");
      if (round < 3) {
        ASSERT_TRUE(p.tapText(hal.text("GameSummary_Play_Button"))) << p.screenDump();
      }
    }
    // The summary's sheet is the double's record: each round's scores and the totals, and the
    // outcome they give.
    auto summary = p.screenOf<game::SummaryScene>("scenes.summary");
    ASSERT_TRUE(summary);
    const std::int64_t bot = server.server().store().botId();
    std::int64_t mine = 0, theirs = 0;
    for (int round = 1; round <= 3; ++round) {
      const std::int64_t a = stored(server, "SELECT score FROM rounds WHERE match=? AND round=? AND player=?",
                                    {matchId, round - 1, me});
      const std::int64_t b = stored(server, "SELECT score FROM rounds WHERE match=? AND round=? AND player=?",
                                    {matchId, round - 1, bot});
      EXPECT_EQ(summary->cellText(0, round)->text(), std::to_string(a)) << round;
      EXPECT_EQ(summary->cellText(1, round)->text(), std::to_string(b)) << round;
      mine += a;
      theirs += b;
    }
    EXPECT_EQ(summary->totalText(0)->text(), std::to_string(mine));
    EXPECT_EQ(summary->totalText(1)->text(), std::to_string(theirs));
    EXPECT_EQ(stored(server, "SELECT score1 FROM matches WHERE id=?", {matchId}), mine);
    ASSERT_GT(mine, theirs) << "every word found at the first guess";
    EXPECT_TRUE(p.sees(hal.text("GameSummary_Win_Message"))) << p.screenDump();

    // A rematch: a new match with the same opponent, the player's turn at once.
    ASSERT_TRUE(p.tapText(hal.text("GameSummary_Rematch_Button"))) << p.screenDump();
    ASSERT_TRUE(p.runUntil([&] {
      return stored(server, "SELECT COUNT(*) FROM matches WHERE (p1=? AND p2=?) OR (p1=? AND p2=?)", {me, bot, bot, me}) == 2;
    })) << p.screenDump();
    // The new match's sheet: the player's turn of round 1.
    ASSERT_TRUE(p.waitText(hal.text("GameSummary_YourTurn"))) << p.screenDump();
    p.runFor(500);
    p.shot("summary-rematch");
    ASSERT_TRUE(p.tapText(hal.text("GameSummary_Play_Button"))) << p.screenDump();
    ASSERT_TRUE(p.waitScene("scenes.game")) << p.screenDump();
    ASSERT_TRUE(p.waitText(hal.text("PowerUpSelection_Title"))) << p.screenDump();
    EXPECT_NE(*p.app().matchData().activeMatch()->id->number(), matchId);
    guestId = me;
    testing_support::copyFolder(p.g().documentsDir(), saved.path());
  }

  // The next launch of a guest: the login screen (a guest keeps no login), and PLAY AS GUEST
  // is the same player again, with the finished match under GAME OVER and the rematch under
  // YOUR TURN.
  RoadPlayer again(server, {saved.path()});
  again.app().boot().boot();
  ASSERT_TRUE(again.waitScene("scenes.login")) << again.screenDump();
  EXPECT_FALSE(again.app().storyboard().getScene("scenes.tutorial"));
  ASSERT_TRUE(again.waitText(hal2(again).text("Login_Anon_Button")));
  again.runFor(600);
  ASSERT_TRUE(again.tapText(hal2(again).text("Login_Anon_Button")));
  ASSERT_TRUE(again.waitScene("scenes.mainMenu")) << again.screenDump();
  ASSERT_TRUE(again.waitText(hal2(again).text("MainMenu_GameOver_Category"))) << again.screenDump();
  EXPECT_EQ(*again.app().playerData().localPlayer1()->kavoData.qvId->number(), guestId);
  EXPECT_TRUE(again.sees(hal2(again).text("MainMenu_YourTurn_Category")));
  again.runFor(1000);
  again.shot("lobby-gameover");
}

}  // namespace

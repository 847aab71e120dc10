// The game scene under the scene manager: the busy indicator while it slides in, the board as
// it slides out, and the hardware back and menu keys.
#include <gtest/gtest.h>

#include "app.h"
#include "data/dictionarySingleton.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "modules/notEnoughTokensModule.h"
#include "modules/pauseModule.h"
#include "modules/powerUpsModule.h"
#include "network/activityIndicatorManager.h"
#include "scenes/game.h"
#include "scenes/previewer.h"
#include "state/gameStateModule.h"
#include "state/turnState.h"
#include "storyboard/storyboard.h"
#include "support/testApp.h"
#include "support/turnFakes.h"

namespace {

using game::ActivityCategory;
using game::SceneParams;

class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.app().gameState().link({&server, &server, &ads, &tapi});
    board().init();
    for (const char* name : {"scenes.mainMenu", "scenes.summary", "scenes.roundResults", "scenes.store"})
      board().registerScene(name, [](game::App&) { return game::Storyboard::newScene(); });
  }
  game::Storyboard& board() { return app.app().storyboard(); }
  void go(const std::string& scene, SceneParams params = {}) {
    game::SceneChangeOptions o;
    o.effect = "slideLeft";
    o.params = std::move(params);
    board().gotoScene(scene, o);
  }
  void enterGame(bool tutorial, SceneParams params = {}) {
    params.isTutorialMatch = tutorial;
    go("scenes.game", params);
    app.runFor(700);
  }
  std::shared_ptr<game::GameScreen> screen() {
    auto scene = std::dynamic_pointer_cast<game::GameScene>(board().getScene("scenes.game"));
    return scene ? scene->screen() : nullptr;
  }
  bool key(const std::string& name, const std::string& phase) { return app.rt().dispatchKey({name, phase}); }
  bool pauseShown() { return screen()->pauseMenu()->isVisible(); }

  testing_support::TestApp app;
  testing_support::FakeServer server;
  testing_support::FakeAds ads;
  testing_support::FakeTapi tapi;
};

TEST_F(GameSceneTest, TransitionIndicatorShowsFromWillEnterToEnter) {
  auto& busy = app.app().activityIndicatorManager();
  SceneParams p;
  p.isTutorialMatch = true;
  go("scenes.game", p);
  app.nextFrame();
  EXPECT_TRUE(busy.isVisible(ActivityCategory::transition)) << "up while the scene slides in";
  ASSERT_TRUE(screen());
  EXPECT_TRUE(screen()->isTutorialMatch());
  app.runFor(700);
  EXPECT_FALSE(busy.isVisible(ActivityCategory::transition));
}

TEST_F(GameSceneTest, TutorialLeavesBothKeysToTheSystem) {
  enterGame(true);
  EXPECT_FALSE(key("menu", "up"));
  EXPECT_FALSE(app.rt().exitRequested());
  key("back", "down");
  EXPECT_FALSE(app.rt().exitRequested());
  key("back", "up");
  EXPECT_TRUE(app.rt().exitRequested()) << "an unhandled back release quits the app";
}

TEST_F(GameSceneTest, LiveKeyMatrix) {
  enterGame(false);
  ASSERT_TRUE(screen());
  EXPECT_EQ(screen()->backKeyExitScene(), "scenes.summary") << "came from no lobby or summary";
  // Presses are handled and change nothing.
  EXPECT_TRUE(key("back", "down"));
  EXPECT_TRUE(key("menu", "down"));
  EXPECT_FALSE(pauseShown());
  // Releases toggle the pause menu.
  key("back", "up");
  EXPECT_TRUE(pauseShown());
  key("back", "up");
  app.runFor(50);
  EXPECT_FALSE(pauseShown());
  EXPECT_TRUE(key("menu", "up"));
  EXPECT_TRUE(pauseShown());
  EXPECT_TRUE(key("menu", "up"));
  app.runFor(50);
  EXPECT_FALSE(pauseShown());
  EXPECT_FALSE(app.rt().exitRequested());
  EXPECT_EQ(board().getCurrentSceneName(), "scenes.game");
}

TEST_F(GameSceneTest, BackWithThePickerShowingLeavesTheMatchForTheSceneBefore) {
  go("scenes.mainMenu");
  app.runFor(700);
  enterGame(false);
  EXPECT_EQ(screen()->backKeyExitScene(), "scenes.mainMenu");
  screen()->onRoundStart();
  ASSERT_TRUE(screen()->powerUps()->isVisible());
  key("menu", "up");  // the pause menu over the picker: the picker is still asked first
  key("back", "up");
  EXPECT_EQ(board().getCurrentSceneName(), "scenes.game");
  app.runFor(700);
  EXPECT_EQ(board().getCurrentSceneName(), "scenes.mainMenu");
}

TEST_F(GameSceneTest, BackFirstClosesThePickersNotEnoughTokensPopupThenLeaves) {
  enterGame(false);
  screen()->onRoundStart();
  auto popup = screen()->powerUps()->notEnoughTokensPopup();
  ASSERT_TRUE(popup);
  popup->show();
  key("back", "up");
  EXPECT_FALSE(popup->isVisible());
  EXPECT_TRUE(screen()->powerUps()->isVisible());
  app.runFor(700);
  EXPECT_EQ(board().getCurrentSceneName(), "scenes.game");
  key("back", "up");
  app.runFor(700);
  EXPECT_EQ(board().getCurrentSceneName(), "scenes.summary");
}

TEST_F(GameSceneTest, ResumeOpensThePauseMenuUnlessThePickerShows) {
  enterGame(false);
  screen()->onResume();
  EXPECT_TRUE(pauseShown());
  screen()->pauseMenu()->hide();
  app.runFor(50);
  screen()->onRoundStart();
  screen()->onResume();
  EXPECT_FALSE(pauseShown());
}

TEST_F(GameSceneTest, WillEnterWithoutParametersStartsUnpausedWithTheDefaultExit) {
  enterGame(false);
  EXPECT_FALSE(pauseShown());
  screen()->onEndTurn();
  app.runFor(700);
  EXPECT_EQ(board().getCurrentSceneName(), "scenes.roundResults");
}

TEST_F(GameSceneTest, PausedEntryOpensThePauseMenuAndAGivenExitCommandEndsTheTurn) {
  int exits = 0;
  SceneParams p;
  p.paused = true;
  p.exitSceneCmd = [&] { ++exits; };
  enterGame(false, p);
  EXPECT_TRUE(pauseShown());
  screen()->onEndGame();
  EXPECT_EQ(exits, 1);
}

TEST_F(GameSceneTest, PreviewerShowsTheBoardLayoutOutsideItsViewUntilDestroyed) {
  go("scenes.previewer");
  app.runFor(700);
  auto scene = std::dynamic_pointer_cast<game::PreviewerScene>(board().getScene("scenes.previewer"));
  ASSERT_TRUE(scene && scene->layout());
  auto group = scene->layout()->group();
  EXPECT_EQ(group->parent(), &app.rt().stage());
  EXPECT_TRUE(scene->layout()->button("inst_buttonKBoardAccept"));
  go("scenes.mainMenu");
  app.runFor(700);
  board().purgeScene("scenes.previewer");
  EXPECT_TRUE(group->isRemoved());
}

// While the board slides out it keeps what the player last saw: the header's numbers and the
// letters on the grid; once it is gone it is cleared for the next turn.
TEST_F(GameSceneTest, TheBoardKeepsItsNumbersAndLettersUntilItHasSlidOut) {
  enterGame(true);
  auto s = screen();
  ASSERT_TRUE(s);
  s->drawNotValidatedLetter('A', 2, 1);
  s->onStateChanged(3, 1000);
  go("scenes.mainMenu");
  app.runFor(250);
  EXPECT_EQ(s->headerAttemptsLeft(), 3) << "mid-slide";
  EXPECT_EQ(s->headerScore(), 1000);
  EXPECT_TRUE(app.engine().findText("1000")) << "the header still shows the score";
  ASSERT_TRUE(s->letterAt(2, 1));
  EXPECT_TRUE(s->letterAt(2, 1)->isVisible);
  app.runFor(500);
  EXPECT_EQ(s->headerAttemptsLeft(), 15) << "gone: ready for the next turn";
  EXPECT_EQ(s->headerScore(), 0);
  EXPECT_FALSE(s->letterAt(2, 1) && s->letterAt(2, 1)->isVisible);
}

// The header shows the state after the player's last move, always: from the moment of the
// move, through the seconds of its render and the slide-out; and a round not begun yet (the
// power-up picker over the board) as its full count, on a new board or one shown before.
TEST_F(GameSceneTest, TheHeaderShowsTheStateAfterTheLastMove) {
  app.app().dictionarySingleton().loadTutorialDictionary();
  static const std::string keys = "QWERTYUIOPASDFGHJKLZXCVBNM";
  auto type = [&](const std::string& letters) {
    for (char c : letters) {
      const auto i = keys.find(c);
      auto b = screen()->layout()->button(i == 0 ? "inst_buttonKBoard" : "_element" + std::to_string(i));
      ASSERT_TRUE(b);
      const engine::Bounds cb = b->contentBounds();
      app.engine().tap((cb.xMin + cb.xMax) / 2, (cb.yMin + cb.yMax) / 2);
      app.nextFrame();
    }
    auto ok = screen()->acceptKey();
    const engine::Bounds cb = ok->contentBounds();
    app.engine().tap((cb.xMin + cb.xMax) / 2, (cb.yMin + cb.yMax) / 2);
    app.nextFrame();
  };
  auto settle = [&] {
    app.engine().runUntil([&] { return screen()->state()->renderStep() == game::TurnState::RenderStep::idle; }, 12000);
    app.runFor(100);
  };
  // A live match of the local player in `round`, whose round the server has not started.
  auto livePicker = [&](int round) {
    auto& a = app.app();
    a.playerData().localPlayer1()->updateServerData(game::data::Json{{"qvid", 1}, {"tokens", 30}});
    auto g = game::data::Json::parse(R"({"gameid": 77, "qvid": 1, "fqvid": 2, "nextqvid": 1, "currentround": 0,
      "name": "Duel", "forfeit": false, "forfeitqvid": 0, "lastupdate": 1700000000500, "randompopup": false,
      "israndom": true, "scoreqvid": 0, "scorefqvid": 0, "scoringchart": [], "onepowerupcost": 10,
      "twopowerupcost": 20, "threepowerupcost": 30})");
    g["currentround"] = round - 1;
    auto m = a.matchData().createFromTable(g);
    a.matchData().insertActiveMatch(m);
    a.matchData().setActiveMatch(m);
    enterGame(false);
    server.answerAll();
    std::string calls;
    for (const auto& l : server.calls()) calls += l + "; ";
    ASSERT_TRUE(screen()->powerUps()->isVisible()) << calls;
  };
  struct Case {
    const char* what;
    std::function<void()> play;
    const char* attemptsLeft;
    const char* score;
    bool slideOut;  // the board leaves after the move: the numbers hold through the slide
  } cases[] = {
      {"practice word found on the first try", [&] { enterGame(true); type("ATE"); }, "5", "1000", true},
      {"practice word found on the second try",
       [&] {
         enterGame(true);
         type("ASE");  // LASER: A and E in place
         settle();
         type("T");  // the greens are carried: LATER
       },
       "4", "950", true},
      {"picker of round 1 on a new board", [&] { livePicker(1); }, "15", "0", false},
      {"picker of round 3 on a new board", [&] { livePicker(3); }, "15", "0", false},
      {"picker of round 3 after the store",
       [&] {
         livePicker(3);
         go("scenes.store");
         app.runFor(700);
         enterGame(false);
         server.answerAll();
       },
       "15", "0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    board().purgeScene("scenes.game");  // a new board for each case
    c.play();
    if (HasFatalFailure()) return;
    auto s = screen();
    ASSERT_TRUE(s);
    app.runFor(200);
    EXPECT_EQ(s->attemptsLeftText()->text(), c.attemptsLeft) << "at once";
    EXPECT_EQ(s->scoreText()->text(), c.score) << "at once";
    if (!c.slideOut) continue;
    app.engine().runUntil([&] { return board().getCurrentSceneName() != "scenes.game"; }, 15000);
    app.runFor(250);
    EXPECT_TRUE(board().isChanging()) << "mid-slide";
    EXPECT_EQ(s->attemptsLeftText()->text(), c.attemptsLeft) << "mid-slide";
    EXPECT_EQ(s->scoreText()->text(), c.score) << "mid-slide";
    app.runFor(700);
  }
}

// The tick never looks live while a tap on it would be swallowed: grey while the board's input
// is blocked (a guess being marked), whatever the row holds, and live again after.
TEST_F(GameSceneTest, TheTickIsGreyWhileInputIsBlocked) {
  enterGame(true);
  auto s = screen();
  ASSERT_TRUE(s && s->acceptKey());
  s->enableConfirm();
  EXPECT_EQ(s->acceptKey()->upSet(), "buttonKBoardAccept");
  s->blockInputs();
  EXPECT_EQ(s->acceptKey()->upSet(), "buttonKBoardAcceptGrey");
  s->enableConfirm();
  EXPECT_EQ(s->acceptKey()->upSet(), "buttonKBoardAcceptGrey") << "still blocked";
  s->unblockInputs();
  app.runFor(50);
  EXPECT_EQ(s->acceptKey()->upSet(), "buttonKBoardAccept");
  s->disableConfirm();
  EXPECT_EQ(s->acceptKey()->upSet(), "buttonKBoardAcceptGrey");
}

}  // namespace

// The first-run tutorial match played headless on the whole app, through the on-screen
// keyboard, as a person would: typing, confirming, and every sequence to the end.
#include <gtest/gtest.h>

#include "app.h"
#include "data/dictionarySingleton.h"
#include "lang/hal.h"
#include "scenes/game.h"
#include "state/turnState.h"
#include "storyboard/storyboard.h"
#include "support/testApp.h"

namespace {

// Opens the match scene directly with the tutorial flag set and swaps the scene's exit command and
// quit function for counters, so a test sees the end of a turn or a quit as a number. The tests
// act only through taps at content points and read the outcome back from the screen and its turn
// state.
class TutorialMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& a = app.app();
    a.dictionarySingleton().loadTutorialDictionary();
    a.storyboard().init();
    game::SceneChangeOptions o;
    o.params.isTutorialMatch = true;
    o.params.exitSceneCmd = [this] { ++turnEnds; };
    o.params.tutorialQuitFunction = [this] { ++quits; };
    a.storyboard().gotoScene("scenes.game", o);
    // The scene change needs time to run before the scene and its screen are fetched below.
    app.runFor(1000);
    auto scene = std::dynamic_pointer_cast<game::GameScene>(a.storyboard().getScene("scenes.game"));
    ASSERT_TRUE(scene && scene->screen());
    screen = scene->screen();
  }
  void tapButton(const std::string& name) {
    auto b = screen->layout()->button(name);
    ASSERT_TRUE(b) << name;
    const engine::Bounds cb = b->contentBounds();
    app.engine().tap((cb.xMin + cb.xMax) / 2, (cb.yMin + cb.yMax) / 2);
    app.nextFrame();
  }
  void type(const std::string& letters) {
    static const std::string order = "QWERTYUIOPASDFGHJKLZXCVBNM";
    for (char c : letters) {
      // Keys are named by their place in this order: Q at 0 has the bare name, E at 2 is
      // "_element2" and A at 10 is "_element10". Only capital letters have a place, so anything
      // else fails the button lookup.
      const auto i = order.find(c);
      tapButton(i == 0 ? "inst_buttonKBoard" : "_element" + std::to_string(i));
    }
  }
  std::string rowText(int row) {
    std::string s;
    for (int col = 1; col <= 5; ++col) {
      auto l = screen->letterAt(col, row);
      // A missing or hidden letter reads as a dot, so gaps keep their column: a row with only its
      // outer letters reads "L...R".
      s += l && l->isVisible ? l->text() : ".";
    }
    return s;
  }
  // Steps until the turn state can take a new row again.
  void waitForRender() {
    app.engine().runUntil([&] { return screen->state()->renderStep() == game::TurnState::RenderStep::idle; }, 12000);
    app.runFor(100);
  }

  // Members are destroyed in reverse order, so the screen pointer is let go before the app that
  // made the screen.
  testing_support::TestApp app;
  std::shared_ptr<game::GameScreen> screen;
  int turnEnds = 0, quits = 0;
};

TEST_F(TutorialMatch, LaterInTheFirstRowScoresAThousandAndEndsTheTurn) {
  EXPECT_EQ(rowText(1), "L...R") << "the free letters";
  EXPECT_EQ(screen->headerAttemptsLeft(), 6);
  // Typed letters fill only the gaps: A, T and X land in columns 2 to 4 and the given R stays in
  // column 5. Back then takes away the X, not the R.
  type("ATX");
  EXPECT_EQ(rowText(1), "LATXR");
  tapButton("inst_buttonKBoardBack");
  EXPECT_EQ(rowText(1), "LAT.R");
  type("E");
  ASSERT_EQ(rowText(1), "LATER");
  tapButton("inst_buttonKBoardAccept");

  // The success text and the green wipe may be gone by the time the turn ends, so the wait's
  // condition samples them at each check and keeps any hit.
  bool sawSuccess = false, sawShine = false;
  const std::string success = app.app().hal().text("Animation_Success1");
  app.engine().runUntil(
      [&] {
        sawSuccess |= screen->bigText()->isVisible && screen->bigText()->text() == success;
        auto t = screen->tileAt(3, 1);
        sawShine |= t && t->setName() == "greenTileWipe";
        return turnEnds > 0;
      },
      12000);
  EXPECT_TRUE(sawSuccess);
  EXPECT_TRUE(sawShine);
  EXPECT_EQ(turnEnds, 1);
  EXPECT_EQ(screen->headerScore(), 1000);
  EXPECT_EQ(screen->state()->score(), 1000);
  EXPECT_EQ(quits, 0);
}

TEST_F(TutorialMatch, SixMissesEndTheRoundWithTheWordRevealed) {
  // Letters found in place carry over to the next row, which is why the typing shrinks. Against
  // LATER, LABOR places the A, so row 2 starts as "LA..R" and takes ME; LAMER places the E, and
  // from then on one letter completes the row.
  const std::vector<std::pair<std::string, std::string>> guesses = {
      {"ABO", "LABOR"}, {"ME", "LAMER"}, {"S", "LASER"}, {"X", "LAXER"}, {"Y", "LAYER"}, {"G", "LAGER"}};
  int row = 1;
  bool sawLastTry = false, sawReveal = false, sawRoundOver = false;
  const std::string roundOver = app.app().hal().text("Animation_RoundOver");
  for (const auto& [typed, word] : guesses) {
    SCOPED_TRACE(word);
    type(typed);
    ASSERT_EQ(rowText(row), word);
    tapButton("inst_buttonKBoardAccept");
    // There is no seventh row to wait for after the sixth guess; its ending is watched by the wait
    // below. After the first miss, row becomes 2 and 7 - 2 = 5 attempts are left.
    if (row < 6) {
      waitForRender();
      ++row;
      EXPECT_EQ(screen->headerAttemptsLeft(), 7 - row);
    }
    // Cells are numbered five to a row, so 26 is the first cell of row 6 (5 * 5 + 1).
    sawLastTry |= screen->gridCell(26, true)->isVisible;
  }
  app.engine().runUntil(
      [&] {
        // Row 6 holds the guess LAGER until the answer replaces it, so reading LATER there proves
        // the reveal.
        sawReveal |= rowText(6) == "LATER";
        sawRoundOver |= screen->bigText()->isVisible && screen->bigText()->text() == roundOver;
        return turnEnds > 0;
      },
      12000);
  EXPECT_TRUE(sawLastTry) << "the sixth row turned red";
  EXPECT_TRUE(sawRoundOver);
  EXPECT_TRUE(sawReveal);
  EXPECT_EQ(turnEnds, 1);
  EXPECT_EQ(screen->headerAttemptsLeft(), 0);
}

TEST_F(TutorialMatch, QuitPromptAsksAndOnlyYesQuits) {
  tapButton("inst_buttonPause");
  app.nextFrame();
  auto alert = app.engine().currentAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message, app.app().hal().text("Tutorial_Quit_Message"));
  app.engine().answerAlert(1);
  // Gives a wrongly triggered quit the time to show before the counter is checked.
  app.runFor(100);
  EXPECT_EQ(quits, 0);
  tapButton("inst_buttonPause");
  app.nextFrame();
  ASSERT_TRUE(app.engine().currentAlert());
  app.engine().answerAlert(2);
  app.runFor(100);
  EXPECT_EQ(quits, 1);
}

TEST_F(TutorialMatch, TappingACellMovesTheCursorAndTheClueShowsUnderTheRow) {
  type("AT");
  const auto& g = screen->geometry();
  app.engine().tap(g.cell(2, 1).x + 10, g.cell(2, 1).y + 10);
  app.nextFrame();
  // The row was "LAT.R": tapping column 2 removes the A and moves the cursor back there, while the
  // T after it stays.
  EXPECT_EQ(rowText(1), "L.T.R") << "the tapped cell was emptied";
  EXPECT_EQ(screen->state()->column(), 2);
  auto icon = screen->powerUpIcon(1);
  ASSERT_TRUE(icon);
  const engine::Bounds b = icon->contentBounds();
  app.engine().tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  app.runFor(200);
  EXPECT_TRUE(screen->clueBubble()->isVisible);
  EXPECT_EQ(screen->clueText()->text(), "FUTURE");
}

}  // namespace

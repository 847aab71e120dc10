// The first run's practice turn played in a real SDL window (under Xvfb) with the mouse: each
// click is a pair of SDL mouse-button events pushed at the window pixel under the key, taken
// by the window's own event loop; the frames are counted on the virtual clock. The result is
// read from the window's pixels.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "app.h"
#include "engine/backends/sdl/sdlBackend.h"
#include "modules/layoutModule.h"
#include "scenes/game.h"
#include "scenes/tutorial.h"
#include "screens/tutorialScreen.h"
#include "startup/boot.h"
#include "state/turnState.h"
#include "storyboard/storyboard.h"
#include "support/pngShot.h"
#include "support/testEngine.h"
#include "support/windowGame.h"

namespace {

class RoadWindow : public ::testing::Test, protected testing_support::WindowGame {
 protected:
  void SetUp() override {
    std::string why;
    if (!open(dir.path(), why)) GTEST_SKIP() << why;
  }
  void TearDown() override { close(); }

  testing_support::TempDir dir;
};

TEST_F(RoadWindow, ThePracticeTurnIsPlayedWithTheMouseAndItsRowTurnsGreen) {
  app->boot().boot();
  ASSERT_TRUE(framesUntil([&] {
    return tutorial() && app->storyboard().getCurrentSceneName() == "scenes.tutorial" &&
           !app->storyboard().isChanging();
  }));
  frames(20);
  click(tutorial()->doneArea());  // TRY IT
  ASSERT_TRUE(framesUntil([&] { return gameScreen() && app->storyboard().getCurrentSceneName() == "scenes.game"; }));
  frames(30);
  auto screen = gameScreen();
  auto state = screen->state();
  ASSERT_TRUE(framesUntil([&] { return state->renderStep() == game::TurnState::RenderStep::idle; }));
  // L...R is given: the three letters between find LATER.
  static const std::string order = "QWERTYUIOPASDFGHJKLZXCVBNM";
  for (char c : std::string("ATE")) {
    const auto i = order.find(c);
    click(screen->layout()->button(i == 0 ? "inst_buttonKBoard" : "_element" + std::to_string(i)));
  }
  for (int col = 2; col <= 4; ++col) {
    auto letter = screen->letterAt(col, 1);
    ASSERT_TRUE(letter) << col;
    EXPECT_EQ(letter->text(), std::string(1, "LATER"[col - 1]));
  }
  const long drawnBefore = backend->framesDrawn();
  click(screen->layout()->button("inst_buttonKBoardAccept"));
  // The marking sequence: the row's tiles turn to the in-place colour one by one.
  ASSERT_TRUE(framesUntil([&] { return state->renderStep() != game::TurnState::RenderStep::idle; }, 30));
  frames(45);
  EXPECT_GT(backend->framesDrawn(), drawnBefore) << "the window drew the marking";

  const std::string path = dir.path() + "/practice-turn.png";
  std::string error;
  ASSERT_TRUE(backend->screenshot(*rt, path, &error)) << error;
  testing_support::keepShot(path);
  testing_support::Png png(path);
  ASSERT_TRUE(png.ok());
  // Each tile of the found row shows the in-place green over most of its face (the letter
  // and the score's sparkles cover the rest); the empty cells of the next row do not.
  auto greenShare = [&](const engine::Bounds& b) {
    int all = 0, green = 0;
    for (int i = 1; i <= 6; ++i)
      for (int j = 1; j <= 6; ++j) {
        const auto c = png.content(b.xMin + (b.xMax - b.xMin) * i / 7, b.yMin + (b.yMax - b.yMin) * j / 7);
        ++all;
        if (c.g > c.r + 40 && c.g > c.b + 40 && c.g > 120) ++green;
      }
    return static_cast<double>(green) / all;
  };
  for (int col = 1; col <= 5; ++col) {
    auto tile = screen->tileAt(col, 1);
    ASSERT_TRUE(tile) << col;
    EXPECT_GT(greenShare(tile->contentBounds()), 0.5) << "tile " << col;
    auto cell = screen->gridCell(5 + col, false);
    ASSERT_TRUE(cell) << col;
    EXPECT_LT(greenShare(cell->contentBounds()), 0.2) << "empty cell " << col << " of row 2";
  }
}

}  // namespace

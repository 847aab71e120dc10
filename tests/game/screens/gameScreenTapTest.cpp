// Taps on the grid: which cell a content point names, and what reaches the turn state.
#include <gtest/gtest.h>

#include "screenFixture.h"
#include "screens/gameScreenGeometry.h"

namespace {

using game::GridGeometry;

// Edges are inclusive on all four sides of the grid: the right edge still counts as column 5 and
// the bottom edge as row 6, while 0.1 beyond gives no cell. An inner border belongs to the cell on
// its right: x = 92 is (92 - 46) / 46 = 1 full column in, so it names column 2.
TEST(GridGeometry, TapTable) {
  GridGeometry g;
  g.left = 46;
  g.top = 45;
  g.w = 46;
  g.h = 45;
  g.lastColumnX = 46 + 4 * 46;
  struct Case {
    const char* what;
    double x, y;
    // Column first, then row, both counted from 1; nullopt stands for a point outside the grid.
    std::optional<std::pair<int, int>> cell;
  };
  // With these sizes right is 230 + 46 = 276 and bottom is 45 + 6 * 45 = 315.
  const double right = g.lastColumnX + g.w, bottom = g.top + 6 * g.h;
  const std::vector<Case> cases = {
      {"top-left corner", 46, 45, std::pair{1, 1}},
      {"inside a middle cell", 46 + 2.5 * 46, 45 + 3.5 * 45, std::pair{3, 4}},
      {"on a column border", 46 + 46, 60, std::pair{2, 1}},
      {"right edge", right, 100, std::pair{5, 2}},
      {"bottom edge", 100, bottom, std::pair{2, 6}},
      {"bottom-right corner", right, bottom, std::pair{5, 6}},
      {"left of the box", 45.9, 100, std::nullopt},
      {"above the box", 100, 44.9, std::nullopt},
      {"right of the box", right + 0.1, 100, std::nullopt},
      {"below the box", 100, bottom + 0.1, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(g.cellAt(c.x, c.y), c.cell) << c.what;
}

// With h 45 and a gap of 2, row 1 covers y 40 to 85 and row 2 starts at 87. The lookup has to
// count the gaps in, or taps would drift by 2 with each row further down.
TEST(GridGeometry, WithARowGapEveryPixelOfADrawnRowSelectsIt) {
  GridGeometry g;
  g.left = 46;
  g.top = 40;
  g.w = 46;
  g.h = 45;
  g.rowOffset = 2;
  g.lastColumnX = 46 + 4 * 46;
  for (int row = 1; row <= 6; ++row) {
    const double top = g.cell(1, row).y;
    EXPECT_EQ(g.cellAt(60, top), std::pair(1, row)) << row;
    EXPECT_EQ(g.cellAt(60, top + g.h - 0.5), std::pair(1, row)) << "lowest pixel of row " << row;
    EXPECT_EQ(g.cellAt(60, top + g.h), std::pair(1, row)) << "bottom edge of row " << row;
  }
  // Six rows have five gaps between them: 40 + 270 + 10 = 320.
  EXPECT_EQ(g.bottom(), 40 + 6 * 45 + 5 * 2);
}

TEST(GameScreenTap, TallScreenHasTheRowGapAndTapsReachTheCurrentRow) {
  engine::DeviceProfile tall;
  tall.pixelWidth = 640;
  tall.pixelHeight = 1136;
  screen_test::ScreenFixture f(true, tall);
  f.enter();
  const auto& g = f.s().geometry();
  EXPECT_DOUBLE_EQ(g.rowOffset, 2);
  EXPECT_GT(g.w, 0);
  // Tutorial row 1 holds the free letters in columns 1 and 5; the cursor is on column 2.
  ASSERT_EQ(f.s().state()->column(), 2);
  // Half a unit above the lower edge of row 1, next to the gap, to show that a tile is live down
  // to its edge.
  const engine::Point lowRow1 = {g.cell(4, 1).x + g.w / 2, g.cell(4, 1).y + g.h - 0.5};
  f.engine().tap(lowRow1.x, lowRow1.y);
  EXPECT_EQ(f.s().state()->column(), 4);
  EXPECT_DOUBLE_EQ(f.s().cursor()->x, g.cell(4, 1).x);
  // The right edge of the grid names column 5, never a sixth.
  f.engine().tap(g.right(), g.cell(1, 1).y + 10);
  EXPECT_EQ(f.s().state()->column(), 5);
  // A tap on another row or outside the box changes nothing.
  f.engine().tap(g.cell(2, 3).x + 5, g.cell(2, 3).y + 5);
  f.engine().tap(g.left - 5, g.top + 5);
  // Column 5 must survive both taps: the first was in column 2 of row 3, and clamping the second
  // into the grid would have given column 1.
  EXPECT_EQ(f.s().state()->column(), 5);
}

TEST(GameScreenTap, APowerUpIconTakesTheTapEvenWhenDimmed) {
  screen_test::ScreenFixture f;
  f.enter();
  auto icon = f.s().powerUpIcon(1);
  ASSERT_TRUE(icon);
  // Disabled before the tap, so the clue shows only if a disabled slot still acts on its touch.
  f.s().disablePowerUpSlot(1);
  const engine::Bounds b = icon->contentBounds();
  f.engine().tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  f.app.runFor(100);
  EXPECT_TRUE(f.s().clueBubble()->isVisible) << "the tutorial's clue was used";
}

TEST(GameScreenTap, TheCurtainSwallowsInputWhileBlockedAndLetsGoOneMillisecondAfter) {
  screen_test::ScreenFixture f;
  f.enter();
  const auto& g = f.s().geometry();
  f.s().blockInputs();
  f.engine().tap(g.cell(4, 1).x + 5, g.cell(4, 1).y + 5);
  EXPECT_EQ(f.s().state()->column(), 2);
  f.s().unblockInputs();
  // unblockInputs only schedules the release: the curtain is still up here and gone two frames
  // later.
  EXPECT_TRUE(f.s().isInputBlocked()) << "released on a later frame";
  f.app.nextFrame();
  f.app.nextFrame();
  EXPECT_FALSE(f.s().isInputBlocked());
  f.engine().tap(g.cell(4, 1).x + 5, g.cell(4, 1).y + 5);
  EXPECT_EQ(f.s().state()->column(), 4);

  f.s().blockInputs();
  f.s().unblockInputs();
  f.s().blockInputs();  // a block after an unblock that is still due
  f.app.runFor(100);
  // 100 ms is well past the pending release, so the later block must have won over it.
  EXPECT_TRUE(f.s().isInputBlocked());
}

}  // namespace

// The board's drawing operations, erasing, the score column, the cursor and the slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "animations/primitives.h"
#include "engine/displayRevision.h"
#include "data/matchDataModule.h"
#include "screenFixture.h"
#include "startup/constants.h"
#include "startup/fonts.h"

namespace {

using game::GameScreen;
using screen_test::ScreenFixture;

// Compares red, green and blue; alpha is left out, and tests that care about it check it on the
// object.
void expectColour(const engine::Color& got, const engine::Color& want) {
  EXPECT_NEAR(got.r, want.r, 1e-9);
  EXPECT_NEAR(got.g, want.g, 1e-9);
  EXPECT_NEAR(got.b, want.b, 1e-9);
}

// Enters the screen before each test, so the board starts as `f.enter()` leaves it, with a turn
// under way. Tests that need empty cells call clearGrid first, and the power-up test uses the slot
// that came with that turn.
class DrawTest : public ::testing::Test {
 protected:
  DrawTest() { f.enter(); }
  game::Fonts& fonts() { return f.app.app().fonts(); }
  ScreenFixture f;
};

TEST_F(DrawTest, EachOperationDrawsItsTileLetterColourAndAnimation) {
  // Tells how the letter's scale must stand one frame after the draw: at 1, above 1 or below 1.
  enum class Anim { none, bounce, inverse };
  struct Case {
    const char* name;
    std::function<void(GameScreen&, char, int, int)> draw;
    const char* set;
    // A pointer to a member, so the expected colour is read from the app's own fonts when the case
    // runs and not copied into the table.
    std::vector<int> game::Fonts::*colour;
    Anim anim;
  };
  using G = GameScreen;
  // The last argument does not mean the same throughout. For in-place and not-in-place letters
  // true means a highlight, which leaves an empty cell alone; for a not-in-word letter true must
  // still draw on the cleared cell, and starts it small.
  const std::vector<Case> cases = {
      {"inPlace", [](G& s, char l, int c, int r) { s.drawInPlaceLetter(l, c, r, false); }, "tileGreen",
       &game::Fonts::letterInPlaceColor, Anim::bounce},
      {"notInPlace", [](G& s, char l, int c, int r) { s.drawNotInPlaceLetter(l, c, r, false); }, "tileOrange",
       &game::Fonts::letterInWordColor, Anim::bounce},
      {"notInWord", [](G& s, char l, int c, int r) { s.drawNotInWordLetter(l, c, r, true); }, "tileWhite",
       &game::Fonts::letterNotInWordColor, Anim::inverse},
      {"notValidated", [](G& s, char l, int c, int r) { s.drawNotValidatedLetter(l, c, r); }, "tileWhite",
       &game::Fonts::letterNotValidatedColor, Anim::bounce},
      {"autoGreen", [](G& s, char l, int c, int r) { s.drawAutoGreenLetter(l, c, r); }, "tileWhite",
       &game::Fonts::letterAutoGreenColor, Anim::bounce},
      {"free", [](G& s, char l, int c, int r) { s.drawFreeLetter(l, c, r); }, "tileWhite",
       &game::Fonts::letterAutoGreenColor, Anim::none},
      {"overwrittenFree", [](G& s, char l, int c, int r) { s.drawOverwrittenFreeLetter(l, c, r); }, "tileWhite",
       &game::Fonts::letterNotValidatedColor, Anim::bounce},
      {"hunted", [](G& s, char l, int c, int r) { s.drawHuntedLetter(l, c, r); }, "tileWhite",
       &game::Fonts::letterNotValidatedColor, Anim::none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the cell of the case before and waits, so no animation still running can disturb the
    // scales measured below.
    f.s().clearGrid();
    f.app.runFor(400);
    c.draw(f.s(), 'Q', 3, 4);
    auto tile = f.s().tileAt(3, 4);
    auto letter = f.s().letterAt(3, 4);
    ASSERT_TRUE(tile && letter);
    EXPECT_EQ(tile->setName(), c.set);
    EXPECT_EQ(letter->text(), "Q");
    expectColour(letter->color, f.colour(fonts().*c.colour));
    const engine::Point centre = f.s().geometry().centre(3, 4);
    EXPECT_DOUBLE_EQ(tile->x, centre.x);
    EXPECT_DOUBLE_EQ(letter->y, centre.y);
    // One frame is enough to tell the animations apart, since bounce and inverse leave the resting
    // scale in opposite directions.
    f.app.nextFrame();
    if (c.anim == Anim::none) {
      EXPECT_DOUBLE_EQ(letter->xScale, 1);
    } else if (c.anim == Anim::bounce) {
      EXPECT_GT(letter->xScale, 1);
    } else {
      EXPECT_LT(letter->xScale, 1);
    }
    EXPECT_DOUBLE_EQ(tile->xScale, letter->xScale / 2) << "the tile's scale is half the letter's";
    // By now the animation must have ended at rest, 1 for the letter and 0.5 for the tile, or
    // repeated draws would leave letters of different sizes.
    f.app.runFor(400);
    EXPECT_DOUBLE_EQ(letter->xScale, 1);
    EXPECT_DOUBLE_EQ(tile->xScale, 0.5);
  }
}

TEST_F(DrawTest, HighlightSwapsTheTileAndKeepsTheLetterObjectAndText) {
  f.s().drawNotValidatedLetter('L', 2, 1);
  auto oldTile = f.s().tileAt(2, 1);
  auto letter = f.s().letterAt(2, 1);
  // 'X' differs from the typed 'L' on purpose: with the highlight flag set the letter passed in
  // must be ignored, while the tile is replaced by a new object.
  f.s().drawInPlaceLetter('X', 2, 1, true);
  EXPECT_NE(f.s().tileAt(2, 1), oldTile);
  EXPECT_TRUE(oldTile->isRemoved());
  EXPECT_EQ(f.s().tileAt(2, 1)->setName(), "tileGreen");
  EXPECT_EQ(f.s().letterAt(2, 1), letter);
  EXPECT_EQ(letter->text(), "L") << "a highlight only recolours the letter";
  expectColour(letter->color, f.colour(fonts().letterInPlaceColor));

  f.s().drawNotInPlaceLetter('Y', 4, 2, true);
  EXPECT_EQ(f.s().tileAt(4, 2), nullptr) << "an empty cell is never highlighted";
}

// Draws out of order, (5,2), (1,1), (3,2), and expects the layer sorted by row and then column.
// The order of drawing must not decide what lies on top.
TEST_F(DrawTest, TilesAndLettersLieInKeyOrderEachLetterAboveItsTile) {
  f.s().clearGrid();
  f.s().drawNotValidatedLetter('B', 5, 2);
  f.s().drawNotValidatedLetter('A', 1, 1);
  f.s().drawNotValidatedLetter('C', 3, 2);
  // Replaces the 'B' already in this cell, so the layer must still hold three tiles and three
  // letters, 6 children and not 8.
  f.s().drawFreeLetter('D', 5, 2);  // replaced in place
  const auto& layer = *f.s().tileLayer();
  const std::vector<std::pair<int, int>> order = {{1, 1}, {3, 2}, {5, 2}};
  ASSERT_EQ(layer.numChildren(), 6u);
  // Tile and letter alternate: for i = 1, children 2 and 3 must be the tile and the letter of
  // (3,2).
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(layer.child(2 * i), f.s().tileAt(order[i].first, order[i].second));
    EXPECT_EQ(layer.child(2 * i + 1), f.s().letterAt(order[i].first, order[i].second));
  }
  EXPECT_EQ(GameScreen::tileKey(3, 2), 15);
}

TEST_F(DrawTest, PlainDrawReusesTheCellsObjectsAndShowsAHiddenTileAgain) {
  f.s().drawAutoGreenLetter('T', 2, 1);
  auto tile = f.s().tileAt(2, 1);
  auto letter = f.s().letterAt(2, 1);
  // With no letter to leave behind and no animation, the cell is hidden at once but its objects
  // stay in the layer, ready for the next draw.
  f.s().eraseAt(2, 1, std::nullopt, false);
  EXPECT_FALSE(tile->isVisible);
  const std::size_t before = f.s().tileLayer()->numChildren();
  f.s().drawNotValidatedLetter('E', 2, 1);
  EXPECT_EQ(f.s().tileAt(2, 1), tile);
  EXPECT_EQ(f.s().letterAt(2, 1), letter);
  EXPECT_EQ(f.s().tileLayer()->numChildren(), before);
  EXPECT_TRUE(tile->isVisible);
  EXPECT_EQ(tile->setName(), "tileWhite") << "the earlier set stays";
  EXPECT_EQ(letter->text(), "E");
}

// Each case has its own column in row 3, so none sees what another left. They cover an empty cell,
// a letter left behind, a plain erase and an animated one.
TEST_F(DrawTest, EraseAtCases) {
  const double ghostAlpha = f.app.app().constants().overwrittenGreenLetterAlpha;
  f.s().clearGrid();
  f.s().eraseAt(1, 3, 'Z', false);
  EXPECT_EQ(f.s().tileAt(1, 3), nullptr) << "an empty cell stays empty";
  EXPECT_EQ(f.s().letterAt(1, 3), nullptr);

  f.s().drawNotValidatedLetter('M', 1, 3);
  // The tile goes, but the cell keeps a faint black 'L' in place of the 'M': the letter passed in
  // is shown at the overwritten-letter alpha.
  f.s().eraseAt(1, 3, 'L', false);
  EXPECT_FALSE(f.s().tileAt(1, 3)->isVisible);
  auto ghost = f.s().letterAt(1, 3);
  EXPECT_TRUE(ghost->isVisible);
  EXPECT_EQ(ghost->text(), "L");
  EXPECT_DOUBLE_EQ(ghost->alpha, ghostAlpha);
  expectColour(ghost->color, f.colour(fonts().black));

  f.s().drawNotValidatedLetter('M', 2, 3);
  f.s().eraseAt(2, 3, std::nullopt, false);
  EXPECT_FALSE(f.s().tileAt(2, 3)->isVisible);
  EXPECT_FALSE(f.s().letterAt(2, 3)->isVisible);

  f.s().drawNotValidatedLetter('M', 3, 3);
  // Lets the opening bounce finish, so the next 400 ms belong to the closing alone: visible at
  // 100, hidden at 400.
  f.app.runFor(400);
  f.s().eraseAt(3, 3, std::nullopt, true);
  f.app.runFor(100);
  EXPECT_TRUE(f.s().tileAt(3, 3)->isVisible) << "still closing";
  f.app.runFor(300);
  EXPECT_FALSE(f.s().tileAt(3, 3)->isVisible);
  EXPECT_FALSE(f.s().letterAt(3, 3)->isVisible);
}

// Follows the column over three rows, worth 300, 250 and 200. Each step puts its text at the
// bottom of the layer, which moves the older children up by one.
TEST_F(DrawTest, ScoreColumnDimsTheRowBeforeAndMovesTheCurrentBox) {
  f.s().clearGrid();
  auto& column = *f.s().scoreColumn();
  f.s().updateScoreCursor(1, 1);
  ASSERT_EQ(column.numChildren(), 1u) << "row 1 on an empty column: the text alone";
  auto first = std::static_pointer_cast<engine::Text>(column.child(0));
  EXPECT_EQ(first->text(), "300");
  const double y1 = f.s().currentRowBox()->y;
  f.s().updateScoreCursor(1, 2);
  f.s().updateScoreCursor(1, 3);
  // Three texts, and two more children for the two rows left behind. The last child is the dimmed
  // box of row 2, one row step below `y1`, while the current box has moved on two steps.
  ASSERT_EQ(column.numChildren(), 5u);
  auto newest = std::static_pointer_cast<engine::Text>(column.child(0));
  EXPECT_EQ(newest->text(), "200") << "the newest text lies beneath the rest";
  auto row2 = std::static_pointer_cast<engine::Text>(column.child(1));
  EXPECT_EQ(row2->text(), "250");
  expectColour(row2->color, f.colour(fonts().lightBrown));
  const auto& g = f.s().geometry();
  auto offBox = std::static_pointer_cast<engine::sprite::SpriteGroup>(column.child(4));
  EXPECT_EQ(offBox->setName(), "lineScoreBoxOff");
  EXPECT_DOUBLE_EQ(offBox->y, y1 + (g.h + g.rowOffset));
  EXPECT_DOUBLE_EQ(f.s().currentRowBox()->y, y1 + 2 * (g.h + g.rowOffset));
}

// An idle board redraws only when something visible moved: the pulse steps a few times per
// fade instead of changing the cursor on every frame, and spans the whole fade.
TEST_F(DrawTest, CursorPulseChangesTheDisplayInAFewStepsPerFade) {
  f.app.runFor(1000);  // the board settles
  f.s().setCursorVisible(true);
  f.app.nextFrame();
  int changes = 0;
  // Starting from the opposite ends, `low` and `high` take their values from the frames seen.
  double low = 1, high = 0, last = f.s().cursor()->alpha;
  for (int frame = 0; frame < 24; ++frame) {  // 800 ms: one fade down and up again
    // The revision is read before the frame, so an unchanged alpha also proves that nothing else
    // on the display was touched in that frame.
    const std::uint64_t before = engine::displayRevision();
    f.app.nextFrame();
    const double a = f.s().cursor()->alpha;
    if (a != last) ++changes;
    else EXPECT_EQ(engine::displayRevision(), before) << "a frame without a visible change, frame " << frame;
    last = a;
    low = std::min(low, a);
    high = std::max(high, a);
  }
  // 8 to 12 changes over two fades are 4 to 6 steps each. More would redraw an idle board too
  // often, fewer would make the pulse jerky.
  EXPECT_LE(changes, 12);
  EXPECT_GE(changes, 8);
  // Both ends must be reached exactly; a coarse step that stopped short of 0.3 or 1 would fail
  // here.
  EXPECT_NEAR(low, 0.3, 1e-9);
  EXPECT_NEAR(high, 1, 1e-9);
}

TEST_F(DrawTest, CursorPulsesWhileShownAndStopsWhereItWas) {
  f.s().moveCursor(4, 2);
  const auto& g = f.s().geometry();
  // The cursor is placed by `cell`, whereas tiles and letters are placed by `centre`.
  EXPECT_DOUBLE_EQ(f.s().cursor()->x, g.cell(4, 2).x);
  EXPECT_DOUBLE_EQ(f.s().cursor()->y, g.cell(4, 2).y);
  f.s().setCursorVisible(true);
  f.app.runFor(400);
  EXPECT_NEAR(f.s().cursor()->alpha, 0.3, 0.05);
  f.app.runFor(400);
  EXPECT_NEAR(f.s().cursor()->alpha, 1, 0.05);
  // Stops in the middle of a fade, where the alpha is at neither end. The 500 ms afterwards are
  // longer than a fade, so a pulse still running would show.
  f.app.runFor(200);
  f.s().setCursorVisible(false);
  const double alpha = f.s().cursor()->alpha;
  f.app.runFor(500);
  EXPECT_FALSE(f.s().cursor()->isVisible);
  EXPECT_DOUBLE_EQ(f.s().cursor()->alpha, alpha);
}

TEST_F(DrawTest, ClueBubbleSitsUnderTheRow) {
  f.s().showClueWord("FUTURE", 2);
  const auto& g = f.s().geometry();
  EXPECT_TRUE(f.s().clueBubble()->isVisible);
  EXPECT_EQ(f.s().clueText()->text(), "FUTURE");
  // One eighth of a cell below the row, rounded down to a whole unit: with a cell at y = 100 and h
  // = 44, 100 + 44 + 5.5 = 149.5 gives 149.
  const double y = std::floor(g.cell(3, 2).y + g.h + g.h / 8);
  EXPECT_DOUBLE_EQ(f.s().clueBubble()->contentBounds().xMin, 125);
  EXPECT_DOUBLE_EQ(f.s().clueBubble()->y, y);
  EXPECT_DOUBLE_EQ(f.s().clueText()->y, y);
  f.s().hideClueWord();
  EXPECT_FALSE(f.s().clueBubble()->isVisible);
  EXPECT_FALSE(f.s().clueText()->isVisible);
}

TEST_F(DrawTest, PowerUpSlotsShowDimAndAreRemovedForTheNextTurn) {
  // The tutorial's own clue slot came with the turn.
  auto tutorialIcon = f.s().powerUpIcon(1);
  ASSERT_TRUE(tutorialIcon);
  f.s().onExit();
  EXPECT_TRUE(tutorialIcon->isRemoved()) << "icons of earlier turns are removed, not only hidden";
  EXPECT_EQ(f.s().headerAttemptsLeft(), 15);
  EXPECT_EQ(f.s().headerScore(), 0);
  EXPECT_TRUE(f.engine().findText("15")) << "the header shows it";
  EXPECT_FALSE(f.s().powerUpBadgeText(1)->isVisible);

  // Power-up 3 goes into slot 2 with none left. The badge must show even "0", and the icon stays
  // dim until the slot is enabled.
  f.s().onPowerUpChosen(3, 2, 0);
  auto icon = f.s().powerUpIcon(2);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->setName(), "powerupIconSmash");
  EXPECT_DOUBLE_EQ(icon->alpha, f.app.app().constants().powerUpNoUseAlpha);
  EXPECT_EQ(f.s().powerUpBadgeText(2)->text(), "0");
  EXPECT_TRUE(f.s().powerUpBadgeText(2)->isVisible);
  EXPECT_TRUE(f.s().powerUpBadge(2)->isVisible);
  EXPECT_EQ(f.s().group()->child(0), icon) << "sent to the very back";

  f.s().enablePowerUpSlot(2);
  EXPECT_DOUBLE_EQ(icon->alpha, 1);
  // Using the power-up dims the icon again, the same state as before the slot was enabled.
  f.s().onPowerUpUsed(2, 0);
  EXPECT_DOUBLE_EQ(icon->alpha, f.app.app().constants().powerUpNoUseAlpha);
}

}  // namespace

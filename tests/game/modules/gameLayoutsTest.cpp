/*
 * Loads the game's real layouts through LayoutModule in a running TestApp and compares the built
 * tree with fixed numbers: pieces loaded, elements counted, names, art sets and positions. An
 * element's own x and y are in layout units, while getVaneBounds and contentBounds answer in
 * screen units, which are half as large in number. Moving an element in a layout therefore means
 * changing the numbers here in the matching unit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app.h"
#include "modules/layoutModule.h"
#include "startup/utils.h"
#include "support/testApp.h"

namespace {

using game::LayoutModule;
using game::Utils;
using testing_support::TestApp;

// Sets the pixel size alone; the rest of the device profile keeps its defaults.
TestApp::Options onScreen(int w, int h) {
  TestApp::Options o;
  o.profile.pixelWidth = w;
  o.profile.pixelHeight = h;
  return o;
}

std::shared_ptr<LayoutModule> load(TestApp& t, const std::string& name) {
  // atlasFile is left at its default, so the sprites come from the family LayoutParams names by
  // itself.
  game::LayoutParams p;
  p.group = t.rt().stage();
  p.layoutFile = "content.layouts." + name;
  return LayoutModule::create(p);
}

// Every layout of the game screen and its popups builds from the shipped sprite family
// with every element it names.
TEST(GameLayouts, EveryPieceBuildsWithTheShippedSprites) {
  struct Case {
    const char* layout;
    std::vector<std::string> pieces;
    // Total over all pieces of the layout. The sum is what gets compared: 5 + 15 + 31 expects 51
    // elements for gameSceneLayout.
    std::size_t elements;
  } cases[] = {
      {"gameSceneLayout",
       {"content.layouts.gameSceneLayout-top", "content.layouts.gameSceneLayout",
        "content.layouts.gameSceneLayout-bottom"},
       5 + 15 + 31},
      {"PauseMenuLayout", {"content.layouts.PauseMenuLayout"}, 7 + 1 + 1 + 4 + 5 + 1 + 4},
      {"powerUpsSelectLayout", {"content.layouts.powerUpsSelectLayout"}, 9 + 2 + 2 + 2 + 2 + 1 + 6 + 3 + 3 + 9},
      {"powerUpsAboutLayout", {"content.layouts.powerUpsAboutLayout"}, 1 + 8 + 1 + 1 + 9 + 3 + 6},
      {"roundCompletionPopupLayout", {"content.layouts.roundCompletionPopupLayout"}, 14},
      {"notEnoughTokensPopupLayout", {"content.layouts.notEnoughTokensPopupLayout"}, 13},
  };
  // One app serves every case, so the error check after the loop covers all the loads.
  TestApp t;
  for (const auto& c : cases) {
    auto l = load(t, c.layout);
    EXPECT_EQ(l->loadedPieces(), c.pieces) << c.layout;
    std::size_t n = 0;
    // The tree has fixed levels: layout group, piece root, layer, element. The casts are
    // unchecked, so this walk relies on roots and layers being groups.
    for (std::size_t i = 0; i < l->layoutGroup()->numChildren(); ++i) {
      auto root = std::static_pointer_cast<engine::Group>(l->layoutGroup()->child(i));
      for (auto& layer : root->children()) n += std::static_pointer_cast<engine::Group>(layer)->numChildren();
    }
    EXPECT_EQ(n, c.elements) << c.layout;
  }
  EXPECT_FALSE(t.hasError("Layout piece")) << (t.errorLines().empty() ? "" : t.errorLines().front());
}

TEST(GameLayouts, KeyboardKeysInQwertyOrderAndMeasuredSize) {
  TestApp t;
  auto l = load(t, "gameSceneLayout");
  auto keyLayer = std::static_pointer_cast<engine::Group>(l->groupNamed("buttonKBoard"));
  ASSERT_TRUE(keyLayer);
  ASSERT_EQ(keyLayer->numChildren(), 26u);
  EXPECT_EQ(keyLayer->child(0)->name, "inst_buttonKBoard");
  // The number in a generated name is the element's index in the piece. QWERTY rows hold 10, 9 and
  // 7 keys, so _element10 opens the second row and _element19 the third, which is where y steps
  // from about 660 to 761 and 864.
  for (int i = 1; i < 26; ++i) EXPECT_EQ(keyLayer->child(i)->name, "_element" + std::to_string(i));
  struct Key {
    const char* name;
    double x, y;
  } keys[] = {{"inst_buttonKBoard", 6, 660}, {"_element8", 510, 660}, {"_element9", 573, 661},
              {"_element10", 38, 761},       {"_element18", 542, 761}, {"_element19", 101, 864},
              {"_element25", 479, 864}};
  for (const auto& k : keys) {
    auto e = l->button(k.name);
    ASSERT_TRUE(e) << k.name;
    EXPECT_EQ(e->x, k.x) << k.name;
    EXPECT_EQ(e->y, k.y) << k.name;
    EXPECT_EQ(e->upSet(), "buttonKBoard");
    EXPECT_EQ(e->downSet(), "buttonKBoardPressed");
  }
  auto kb = Utils::getVaneBounds(*l->element("_element10"));
  EXPECT_EQ(kb.w, 32);
  EXPECT_EQ(kb.h, 46);
  // The cell's own y is 90 in layout units, so its bounds start at 45 on screen.
  auto cell = Utils::getVaneBounds(*l->element("inst_tileGrid1"));
  EXPECT_EQ(cell.x, 46);
  EXPECT_EQ(cell.y, 45);
  EXPECT_EQ(cell.w, 46);
  EXPECT_EQ(cell.h, 45);
}

TEST(GameLayouts, BoardTemplatesMirrorsAndSlotNames) {
  TestApp t;
  auto l = load(t, "gameSceneLayout");
  // Letters at the pitch and background cells at the templates' own x differ by one unit at most.
  auto first = Utils::getVaneBounds(*l->element("inst_tileGrid1"));
  for (int c = 1; c <= 5; ++c) {
    auto cell = l->element("inst_tileGrid" + std::to_string(c));
    EXPECT_DOUBLE_EQ(cell->alpha, 0.51);
    // With x and width both 46, column 5 is expected at 46 + 4 * 46 = 230, give or take one.
    EXPECT_LE(std::abs(first.x + (c - 1) * first.w - Utils::getVaneBounds(*cell).x), 1) << c;
  }
  auto right = l->element("inst_keyboardBorderSide02");
  EXPECT_EQ(right->x, 640);
  EXPECT_EQ(right->xScale, -1);
  // A negative xScale must still give ordered bounds, with the minimum on the left.
  EXPECT_LT(right->contentBounds().xMin, right->contentBounds().xMax);
  EXPECT_NEAR(right->contentBounds().xMax, 320 + 1, 1);  // reaches leftwards from x 640 (320 on screen)
  // The library name and the art set are separate things: this button's library name is
  // powerupClueSmall, yet it draws powerupIconClue. Both states use that one set, so pressing it
  // changes no picture.
  EXPECT_EQ(l->libraryName("inst_powerupClueSmall"), "powerupClueSmall");
  EXPECT_EQ(l->button("inst_powerupClueSmall")->upSet(), "powerupIconClue");
  EXPECT_EQ(l->button("inst_powerupClueSmall")->downSet(), "powerupIconClue");
  EXPECT_EQ(l->libraryName("inst_powerupHintSmall"), "powerupHintSmall");
  EXPECT_EQ(l->button("inst_powerupHintSmall")->upSet(), "powerupIconHint");
  EXPECT_EQ(l->libraryName("inst_tileSelectionBox"), "tileSelectionBox");
  // Pieces in load order: title bar lowest, keyboard on top.
  EXPECT_TRUE(l->groupNamed("titleBarModule"));
  // Child 2 is the third piece loaded, the bottom one, and later children are drawn over earlier
  // ones.
  EXPECT_EQ(l->groupNamed("buttonKBoard")->parent(), l->layoutGroup()->child(2).get());
}

TEST(GameLayouts, TallScreensKeepTheBarsAgainstTheEdges) {
  struct Case {
    int h;
    // In layout units. A 640 x 1136 screen is 176 taller than 960, split evenly above and below,
    // hence 88. The top piece moves up by it, the bottom piece moves down, and the plain middle
    // piece stays.
    double shift;
  } cases[] = {{960, 0}, {1136, 88}};
  for (const auto& c : cases) {
    TestApp t(onScreen(640, c.h));
    auto l = load(t, "gameSceneLayout");
    EXPECT_EQ(l->element("inst_titleBarModule")->y, -2 - c.shift) << c.h;
    EXPECT_EQ(l->element("inst_buttonPause")->y, 5 - c.shift) << c.h;
    EXPECT_EQ(l->element("inst_tileGrid1")->y, 90) << c.h;
    EXPECT_EQ(l->element("inst_buttonKBoard")->y, 660 + c.shift) << c.h;
    EXPECT_EQ(l->element("inst_keyboardBorderBottom")->y, 957 + c.shift) << c.h;
    // The title bar's art starts at the top edge of the visible screen (its margin above).
    double top = t.rt().screen().screenOriginY;
    // The bar's y of -2 is -1 on screen, which is the first 1 taken off; the second is the margin.
    EXPECT_NEAR(l->element("inst_titleBarModule")->contentBounds().yMin, top - 1 - 1, 0.01) << c.h;
  }
}

TEST(GameLayouts, PopupElementsThePopupsMeasure) {
  TestApp t;
  struct Case {
    const char* layout;
    const char* element;
    double x, y, w, h;  // getVaneBounds
  } cases[] = {
      {"roundCompletionPopupLayout", "inst_popupHeaderNormal", 2, 166, 318, 50},
      {"roundCompletionPopupLayout", "inst_iconTokenLarge", 152, 204, 54, 57},
      {"roundCompletionPopupLayout", "inst_tokenWindow", 89, 281, 145, 28},
      {"powerUpsSelectLayout", "inst_buttonDone", 90, 364, 142, 45},
      {"powerUpsSelectLayout", "inst_powerupClue", 36, 228, 61, 65},
      {"powerUpsSelectLayout", "inst_iconX02", 225, 88, 24, 24},
      {"powerUpsAboutLayout", "inst_powerupSmash", 37, 250, 61, 65},
      {"powerUpsAboutLayout", "inst_popupPunchOutWindowBottom", 8, 313, 306, 8},
      {"PauseMenuLayout", "inst_buttonGreen04", 50, 263, 224, 50},
      {"notEnoughTokensPopupLayout", "inst_buttonGetMore", 165, 280, 142, 45},
  };
  for (const auto& c : cases) {
    // Built anew for each case, even when the layout repeats, so no measurement depends on an
    // earlier one.
    auto l = load(t, c.layout);
    auto e = l->element(c.element);
    // Must be fatal, since the element is dereferenced next.
    ASSERT_TRUE(e) << c.layout << " " << c.element;
    auto b = Utils::getVaneBounds(*e);
    EXPECT_EQ(b.x, c.x) << c.element;
    EXPECT_EQ(b.y, c.y) << c.element;
    EXPECT_EQ(b.w, c.w) << c.element;
    EXPECT_EQ(b.h, c.h) << c.element;
  }
}

}  // namespace

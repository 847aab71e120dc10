// The lobby's title bar and footer pieces and the screenless lobby mock-up and stubs, built
// from the shipped sprites on both phone heights.
#include <gtest/gtest.h>

#include "game/modules/layoutTable.h"

namespace {

using namespace layout_table;

// Edge -1 makes expectPiece subtract the letterbox margin from every y. Boxes are in layout units,
// twice the content units: the store button at x 282 is drawn near 141. The placer starts at y 0,
// which lets the edge test compare it directly with the top of the screen.
const Piece kTop{"mainMenu-top", -1, true,
                 {{"inst_popupBottomExtended", S, "popupBottomExtended", "popupBottomExtended", 18, 14, 608, 137},
                  {"inst_tokenWindow", S, "tokenWindow", "tokenWindow", 47, 82, 287, 53},
                  {"inst_buttonStore", B, "buttonStore", "buttonStore", 282, 89, 167, 46, "buttonStorePressed"},
                  {"inst_titleBarModule", S, "titleBarModule", "titleBarModule", -4, -3, 647, 90},
                  {"inst_buttonOption", B, "buttonOption", "buttonOption", 564, 3, 72, 72, "buttonOptionPressed"},
                  {"inst_titleBarLogo", S, "logo", "logo", 20, -8, 264, 92},
                  {"inst_textTokenWindow", P, "textTokenWindow", "textTokenWindow", 145, 98, 133, 28},
                  {"inst_textButtonStore", P, "textButtonStore", "textButtonStore", 300, 95, 133, 32},
                  {"inst_titleBarModulePlacer", P, "titleBarModulePlacer", "titleBarModulePlacer", 0, 0, 640, 151}}};

// The placer ends at 846 + 114 = 960, exactly the layout's bottom, while the art ends at 846 + 136
// = 982 and so hangs 22 units lower. Edge +1 adds the margin to both.
const Piece kBottom{"mainMenu-bottom", +1, true,
                    {{"inst_Footermodule", S, "Footermodule", "Footermodule", -9, 846, 657, 136},
                     {"inst_footermodulePlacer", P, "footermodulePlacer", "footermodulePlacer", 0, 846, 640, 114}}};

// Only the records are compared here, as artMatches is false. The library and the layer are
// separate columns because they can differ: _element15 and _element14 share a library and a box
// and are told apart by their layer names alone. Names must match the layout data letter for
// letter, odd spellings included.
const Piece kMockUp{
    "mainMenuNewGamePopupLayout", 0, false,
    {{"_element16", P, "popupHeaderRight", "popupHeaderRight", 15, 667, 621, 96},
     {"_element15", P, "popupWaitButton", "popupWaitButtonccc", 16, 724, 608, 109},
     {"_element14", P, "popupWaitButton", "popupWaitButton", 16, 724, 608, 109},
     {"_element13", P, "popupBottomExtended", "popupBottomExtended", 15, 510, 610, 137},
     {"_element12", P, "popupHeaderLeft", "popupHeaderLeft", 4, 344, 621, 96},
     {"_element11", P, "popupTurnButton", "popupTurnButton", 16, 401, 626, 109},
     {"_element10", S, "popupBottom", "popupBottom", 15, 320, 610, 19},
     {"_element9", S, "popupTile", "popupTile", 16, 200, 608, 120},
     {"_element8", S, "popupHeaderNormal", "popupHeaderNormal", 4, 154, 632, 96},
     {"_element7", B, "buttonPlay", "buttonPlay", 27, 212, 299, 108, "buttonPlayPressed"},
     {"_element6", B, "buttonPlayRandom", "buttonPlayRandom", 332, 224, 280, 86, "buttonPlayRandomPressed"},
     {"inst_popupBottomExtended", P, "popupBottomExtended", "popupBottomExtended02", 16, 9, 610, 137},
     {"inst_tokenWindow", P, "tokenWindow", "tokenWindow", 50, 90, 250, 40},
     {"inst_buttonStore", B, "buttonStore", "buttonStore", 282, 87, 144, 46, "buttonStorePressed"},
     {"inst_titleBarModule", P, "titleBarModule", "titleBarModule", -4, -3, 647, 90},
     {"inst_buttonOption", P, "buttonOption", "buttonOption", 564, 3, 72, 72},
     {"inst_titleBarLogo", P, "logo", "logo", 9, 8, 306, 60}}};

// These three hold one placeholder each. A placeholder has no sprite, so artMatches has no effect
// on them.
const Piece kBackground{"layout_background", 0, true, {{"_element0", P, "background", "Layer 1", 0, 0, 640, 960}}};
const Piece kFriends{"layout_friendsmodule", 0, true, {{"_element0", P, "friendsmodule", "Layer 1", 0, 0, 625, 93}}};
const Piece kLogo{"layout_titleBarLogo", 0, true, {{"_element0", P, "titleBarLogo", "Layer 1", 0, 0, 306, 60}}};

TEST(LobbyLayouts, EveryElementOfEachPieceOnBothPhoneHeights) {
  struct Case {
    const char* layout;
    std::vector<const Piece*> pieces;
  } cases[] = {
      {"mainMenu", {&kTop, &kBottom}},
      {"mainMenuNewGamePopupLayout", {&kMockUp}},
      {"layout_background", {&kBackground}},
      {"layout_friendsmodule", {&kFriends}},
      {"layout_titleBarLogo", {&kLogo}},
  };
  // At 640x960 the margin is 0 and both pieces stand where their tables say. At 640x1136 the
  // 320x480 content leaves 568 - 480 = 88 units over, 44 at each end, so the margin is 88 layout
  // units: the top piece moves up and the bottom one down by that much.
  for (int h : {960, 1136}) {
    for (const auto& c : cases) {
      TestApp::Options o;
      o.profile.pixelWidth = 640;
      o.profile.pixelHeight = h;
      TestApp t(o);
      auto l = load(t, c.layout);
      std::vector<std::string> names;
      for (auto* p : c.pieces) names.push_back(std::string("content.layouts.") + p->name);
      // One pair of pieces on every device: no plain, centre or device-size piece.
      EXPECT_EQ(l->loadedPieces(), names) << c.layout << " " << h;
      std::size_t elements = 0, count = 0;
      for (auto* p : c.pieces) {
        // A failed ASSERT inside expectPiece leaves only that function, so the remaining pieces
        // and the count below are still checked.
        expectPiece(t, *l, *p, h);
        elements += p->elements.size();
      }
      // Walks pieces, then layers, then instances, to find elements the tables don't list, which
      // the lookups by name in expectPiece would miss. For mainMenu the sum must be 9 + 2 = 11.
      // The casts are unchecked and rely on the top two levels being groups.
      for (auto& root : l->layoutGroup()->children())
        for (auto& layer : std::static_pointer_cast<engine::Group>(root)->children())
          count += std::static_pointer_cast<engine::Group>(layer)->numChildren();
      EXPECT_EQ(count, elements) << c.layout << " " << h;
    }
  }
}

TEST(LobbyLayouts, TitleBarAndFooterKeepToTheScreensEdges) {
  for (int h : {960, 1136}) {
    TestApp::Options o;
    o.profile.pixelWidth = 640;
    o.profile.pixelHeight = h;
    TestApp t(o);
    auto l = load(t, "mainMenu");
    const auto& screen = t.rt().screen();
    // screenOriginY is zero or negative here, so subtracting it moves the bottom edge down: 480 +
    // 44 = 524 on the taller phone.
    const double top = screen.screenOriginY, bottom = 480 - screen.screenOriginY;
    auto placer = l->getBounds("inst_titleBarModulePlacer", true);
    EXPECT_EQ(placer.y, top) << h;
    // The same scale is expected on both heights: the piece is shifted to the edge, not stretched
    // to fill the extra room.
    EXPECT_DOUBLE_EQ(l->element("inst_titleBarModulePlacer")->yScale, 0.6771240234375);
    auto footer = l->getBounds("inst_footermodulePlacer", true);
    EXPECT_EQ(footer.y + footer.h, bottom) << h;
    // The footer's art runs past the bottom edge; the title bar's past the top.
    EXPECT_GT(l->sprite("inst_Footermodule")->contentBounds().yMax, bottom) << h;
    // The bar's box starts at y -3 in layout units, which puts it 1.5 content units above the
    // edge.
    EXPECT_LT(l->sprite("inst_titleBarModule")->contentBounds().yMin, top) << h;
    // The store button is drawn over the right end of the token window.
    auto window = l->getBounds("inst_tokenWindow", false), store = l->getBounds("inst_buttonStore", false);
    // In table units the window ends at 47 + 287 = 334 and the button starts at 282, an overlap of
    // 52.
    EXPECT_LT(store.x, window.x + window.w);
  }
}

}  // namespace

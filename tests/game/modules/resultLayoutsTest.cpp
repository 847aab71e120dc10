// The round results, game summary and screenless layouts, built from the shipped sprites.
#include <gtest/gtest.h>

#include "app.h"
#include "modules/layoutModule.h"
#include "support/testApp.h"

namespace {

using game::LayoutModule;
using testing_support::TestApp;

// Sets the device size in pixels. The height matters here because it decides which layout piece is
// loaded and how far edge pieces shift.
TestApp::Options onScreen(int w, int h) {
  TestApp::Options o;
  o.profile.pixelWidth = w;
  o.profile.pixelHeight = h;
  return o;
}

// Builds a layout straight on the stage. The name is given without its prefix, so "endGame" loads
// content.layouts.endGame with whatever pieces belong to it.
std::shared_ptr<LayoutModule> load(TestApp& t, const std::string& name) {
  game::LayoutParams p;
  p.group = t.rt().stage();
  p.layoutFile = "content.layouts." + name;
  return LayoutModule::create(p);
}

// Walks three levels: piece roots under the layout group, layers under each root, then elements.
// Just the elements are counted, and the static casts rely on roots and layers being groups.
std::size_t countElements(const LayoutModule& l) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < l.layoutGroup()->numChildren(); ++i) {
    auto root = std::static_pointer_cast<engine::Group>(l.layoutGroup()->child(i));
    for (auto& layer : root->children()) n += std::static_pointer_cast<engine::Group>(layer)->numChildren();
  }
  return n;
}

// The names of a layer's elements in drawing order.
std::vector<std::string> layerNames(const engine::DisplayObjectPtr& layer) {
  std::vector<std::string> out;
  for (auto& c : std::static_pointer_cast<engine::Group>(layer)->children()) out.push_back(c->name);
  return out;
}

}  // namespace

TEST(ResultLayouts, EveryPieceBuildsWithTheShippedSprites) {
  // The expected count is written as a sum so that a failure can be traced to a part. For
  // gameSummary the terms are its top, middle and bottom pieces, 10 + 46 + 6 = 62; a layout of a
  // single piece is split further within that piece.
  struct Case {
    const char* layout;
    int h;
    std::vector<std::string> pieces;
    std::size_t elements;
  } cases[] = {
      {"endGame", 960, {"content.layouts.endGame-top", "content.layouts.endGame-bottom"}, 15 + 3},
      {"endGame", 1136, {"content.layouts.endGame-top", "content.layouts.endGame-bottom"}, 15 + 3},
      {"endGameStats", 960, {"content.layouts.endGameStats"}, 1 + 5 + 2 + 6 + 6 + 2 + 2},
      {"gameSummary", 960,
       {"content.layouts.gameSummary-top", "content.layouts.gameSummary", "content.layouts.gameSummary-bottom"},
       10 + 46 + 6},
      {"gameSummary", 1136,
       {"content.layouts.gameSummary-top", "content.layouts.gameSummary-640x1136",
        "content.layouts.gameSummary-bottom"},
       10 + 46 + 6},
      {"gameSummary", 768,
       {"content.layouts.gameSummary-top", "content.layouts.gameSummary", "content.layouts.gameSummary-bottom"},
       10 + 46 + 6},
      {"layout_infoModule", 960, {"content.layouts.layout_infoModule"}, 1},
      {"layout_letterModule", 960, {"content.layouts.layout_letterModule"}, 1},
      // The options page's mock-up: three sections of headers, tiles and bottoms, ten
      // buttons, their icons and three on-marks.
      {"layoutPallix_OptionsExtended", 960, {"content.layouts.layoutPallix_OptionsExtended"}, 3 + 9 + 3 + 10 + 10 + 3},
  };
  for (const auto& c : cases) {
    // A fresh app for each case gives it its own screen size and an error log free of entries from
    // earlier cases.
    TestApp t(onScreen(640, c.h));
    auto l = load(t, c.layout);
    // Checks the choice of pieces and their order. At 1136 just the middle piece of gameSummary
    // has a variant for that height; its top and bottom are shared, and 768 uses the same pieces
    // as 960.
    EXPECT_EQ(l->loadedPieces(), c.pieces) << c.layout << " " << c.h;
    EXPECT_EQ(countElements(*l), c.elements) << c.layout;
    EXPECT_FALSE(t.hasError("Layout piece")) << (t.errorLines().empty() ? "" : t.errorLines().front());
  }
}

TEST(ResultLayouts, RoundResultsPiecesAndRow) {
  TestApp t(onScreen(640, 1136));
  auto l = load(t, "endGame");
  // Top and bottom keep to the screen's edges: shifted by the 88-unit letterbox margin.
  EXPECT_EQ(l->element("inst_titleBarVSPlayer1")->y, 71 - 88);
  // The margin is half the extra height, (1136 - 960) / 2 = 88, so the bottom button moves down
  // from 869 to 957 while the title bar moves up from 71 to -17.
  EXPECT_EQ(l->element("inst_buttonNext")->y, 869 + 88);
  EXPECT_EQ(l->button("inst_buttonNext")->upSet(), "buttonNext");
  EXPECT_EQ(l->button("inst_buttonNext")->downSet(), "buttonNextPressed");
  EXPECT_TRUE(l->sprite("_element8"));
  EXPECT_EQ(l->libraryName("inst_textPlayer1Name01"), "textPlayer1Name");
  auto b = l->getBounds("inst_avatarFrameGreen", true);
  EXPECT_EQ(b.x, 264);
  EXPECT_EQ(b.w, 50);

  TestApp plain;
  auto row = load(plain, "endGameStats");
  auto right = row->sprite("inst_boxResultRight");
  // The right box is mirrored, so it reaches left from x = 626. Its left edge is near 324 in
  // layout units, which is 162 in content units.
  EXPECT_EQ(right->xScale, -1);
  EXPECT_EQ(right->x, 626);
  EXPECT_NEAR(right->contentBounds().xMin, 324 / 2.0, 1.5);
  // The order here is drawing order, which does not follow the numbers in the names, so code must
  // find these icons by name and not by index.
  EXPECT_EQ(layerNames(row->groupNamed("powerupSmall")),
            (std::vector<std::string>{"inst_powerupSmall01", "inst_powerupSmall03", "inst_powerupSmall02",
                                      "inst_powerupSmall06", "inst_powerupSmall04", "inst_powerupSmall05"}));
  // Each counter sits 37 units right of its icon and 10 above it.
  for (int i = 1; i <= 6; ++i) {
    auto icon = row->element("inst_powerupSmall0" + std::to_string(i));
    auto counter = row->element("inst_powerupCounter0" + std::to_string(i));
    EXPECT_EQ(counter->x - icon->x, 37) << i;
    EXPECT_EQ(icon->y - counter->y, 10) << i;
  }
  // The tiles are 53 apart: 187, 240, 293, 346 and 399.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(row->element("inst_tileWhiteSmall0" + std::to_string(i))->x, 187 + 53 * (i - 1));
}

TEST(ResultLayouts, SummaryBandsOnBothScreensAndTheLaterBurstLayer) {
  struct Case {
    int h;
    // Expected y values in layout units. The rows are the three round windows, while top and
    // bottom are the shifts of the edge pieces. Values for 1136 are written as the position on the
    // tall screen less the 88 margin, so the first row is 354 - 88 = 266.
    double heading, rows[3], totals, top, bottom;
  } cases[] = {{960, 157, {319, 415, 511}, 672, 0, 0}, {1136, 177 - 88, {354 - 88, 468 - 88, 581 - 88}, 783 - 88, -88, 88}};
  for (const auto& c : cases) {
    TestApp t(onScreen(640, c.h));
    auto l = load(t, "gameSummary");
    EXPECT_EQ(l->element("inst_titleBarVSPlayer1")->y, c.heading) << c.h;
    EXPECT_EQ(l->element("inst_animStarBurst01")->y, c.heading + 31) << c.h;
    for (int r = 1; r <= 3; ++r) {
      std::string n = std::to_string(r);
      // The parts of a row are checked relative to its window, since these offsets are the same on
      // both screens. On the 960 screen row 1 has its window at 319, its boxes at 325 and its
      // score at 331.
      double window = c.rows[r - 1];
      EXPECT_EQ(l->element("inst_windowResultsSpaceSmall0" + n)->y, window) << c.h << " " << r;
      EXPECT_EQ(l->element("inst_boxRound0" + n + "Left")->y, window + 6) << c.h << " " << r;
      EXPECT_EQ(l->element("inst_boxRound0" + n + "Right")->xScale, -1);
      EXPECT_EQ(l->element("inst_buttonRoundResult0" + n)->y, window + 3) << c.h << " " << r;
      EXPECT_EQ(l->element("inst_textRoundNumber0" + n)->y, window + 5) << c.h << " " << r;
      EXPECT_EQ(l->element("inst_textPlayer1ScoreRnd0" + n)->y, window + 12) << c.h << " " << r;
    }
    EXPECT_EQ(l->element("inst_windowResultsSpace")->y, c.totals) << c.h;
    EXPECT_EQ(l->element("inst_boxResultLeft")->y, c.totals + 4) << c.h;
    EXPECT_EQ(l->element("inst_animStarBurst05")->y, c.totals + 28) << c.h;
    // The edge pieces move apart on the tall screen: the title box goes from 8 to -80 and the
    // rematch button from 869 to 957.
    EXPECT_EQ(l->element("inst_titleBox")->y, 8 + c.top) << c.h;
    EXPECT_EQ(l->element("inst_buttonRematch")->y, 869 + c.bottom) << c.h;
    // Of the two layers named animStarBurst the later one, holding bursts 01 and 02, answers.
    EXPECT_EQ(layerNames(l->groupNamed("animStarBurst")),
              (std::vector<std::string>{"inst_animStarBurst01", "inst_animStarBurst02"}));
    // Left boxes come before right ones, and within each side round 3 is drawn first and round 1
    // last.
    EXPECT_EQ(layerNames(l->groupNamed("boxRound")),
              (std::vector<std::string>{"inst_boxRound03Left", "inst_boxRound02Left", "inst_boxRound01Left",
                                        "inst_boxRound03Right", "inst_boxRound02Right", "inst_boxRound01Right"}));
  }
  TestApp t;
  auto l = load(t, "gameSummary");
  EXPECT_EQ(l->libraryName("inst_buttonRematch"), "buttonRematch");
  // The library name and the sprite set are separate: this button is called buttonRematch but is
  // drawn with the buttonNext set.
  EXPECT_EQ(l->button("inst_buttonRematch")->upSet(), "buttonNext");
  EXPECT_EQ(l->libraryName("inst_animStarBurst03"), "animStarBurstPlaceholder");
  EXPECT_EQ(l->libraryName("inst_textPlayer1ScoreRnd02"), "textPlayer1ScoreRnd");
  EXPECT_DOUBLE_EQ(l->element("inst_titleBarModulePlacer")->yScale, 0.6771240234375);
  auto burst = l->getBounds("inst_animStarBurst06", true);
  EXPECT_EQ(burst.x, 241);
  EXPECT_EQ(burst.y, 350);
  EXPECT_EQ(burst.w, 75);
}

TEST(ResultLayouts, TheRoundResultsMockUpLoadsWithPlaceholdersForItsMissingSets) {
  TestApp t;
  auto l = load(t, "RoundResultsLayout");
  ASSERT_EQ(l->loadedPieces(), (std::vector<std::string>{"content.layouts.RoundResultsLayout"}));
  EXPECT_EQ(countElements(*l), 9u);
  // The second title bar, turned over as the footer, answers to the shared name.
  auto bar = l->sprite("isnt_titleBarModule");
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->rotation, 180);
  EXPECT_EQ(bar->y, 964);
  // Without their sprite sets these two still exist as elements with a size, so code can place
  // things by them, but asking for them as buttons gives null.
  for (const char* name : {"isnt_playButton", "isnt_backButton"}) {
    auto e = l->element(name);
    ASSERT_TRUE(e) << name;
    EXPECT_EQ(l->button(name), nullptr) << name;
  }
  EXPECT_EQ(l->getBounds("isnt_playButton", false).w, 184);
  EXPECT_EQ(l->getBounds("isnt_backButton", false).h, 72);
  // Each absent set is also named in the error log, so the fallback does not pass unnoticed.
  EXPECT_TRUE(t.hasError("playButton"));
  EXPECT_TRUE(t.hasError("backButton"));
  // Loaded into the same app, next to the mock-up already on the stage; bounds are read per
  // layout, so the two do not mix.
  auto info = load(t, "layout_infoModule");
  EXPECT_EQ(info->getBounds("_element0", false).w, 626);
  EXPECT_EQ(info->libraryName("_element0"), "infoModule");
  auto letters = load(t, "layout_letterModule");
  EXPECT_EQ(letters->getBounds("_element0", false).h, 44);
}

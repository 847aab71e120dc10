/*
 * Checks LayoutModule, and the LayoutFile beneath it, against small layouts made up in each test.
 * The helpers piece, layer and sprite compose JSON text, the rig stores it under a name, and
 * start() then brings up the app at a chosen screen size, so the layouts are written before it.
 * The tests cover which pieces are chosen and how they shift, what the lookups answer, how bad
 * input is treated, and who removes the drawn objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "layoutRig.h"
#include "modules/layoutModule.h"
#include "spriteVane/atlasManager.h"

using game::LayoutModule;
using game::LayoutParams;
using layout_rig::layer;
using layout_rig::piece;
using layout_rig::sprite;

namespace {

// Call it after start(), because the stage is reached through the rig's running app.
std::shared_ptr<LayoutModule> makeLayout(layout_rig::Rig& r, const std::string& name) {
  LayoutParams p;
  p.group = r.t->rt().stage();
  p.layoutFile = "content.layouts." + name;
  p.atlasFile = "content.atlasses.fam";
  return LayoutModule::create(p);
}

// Pieces of "screen": top, plain, bottom and a 640 x 1136 piece, each marking itself.
void writeScreen(layout_rig::Rig& r) {
  r.layout("screen-top", piece(layer("top", sprite("inst_top", "tileGreen", 20, 10) + "," +
                                                 sprite("inst_shared", "iconX", 1, 1))));
  r.layout("screen", piece(layer("middle", sprite("inst_middle", "tileGreen", 20, 400) + "," +
                                               sprite("inst_shared", "iconX", 2, 2))));
  r.layout("screen-640x1136", piece(layer("middle", sprite("inst_size", "tileGreen", 20, 400))));
  r.layout("screen-bottom", piece(layer("bottom", sprite("inst_bottom", "tileGreen", 20, 900))));
}

TEST(LayoutModule, PieceChoiceAndLetterboxShift) {
  struct Case {
    int w, h;
    std::vector<std::string> pieces;
    // Expected y in layout units. The extra height of 1136 - 960 = 176 is halved to 88: top goes
    // up to 10 - 88 = -78 and bottom down to 988. The size-specific piece is drawn for the whole
    // tall screen, so it starts from the top edge as well, giving 400 - 88 = 312.
    double topY, middleY, bottomY;
    const char* middle;
  } cases[] = {
      {640, 960, {"content.layouts.screen-top", "content.layouts.screen", "content.layouts.screen-bottom"}, 10, 400,
       900, "inst_middle"},
      {640, 1136,
       {"content.layouts.screen-top", "content.layouts.screen-640x1136", "content.layouts.screen-bottom"}, 10 - 88,
       400 - 88, 900 + 88, "inst_size"},
  };
  for (const auto& c : cases) {
    // A new rig for each case, since the screen size is given once, at start.
    layout_rig::Rig r;
    writeScreen(r);
    r.start(c.w, c.h);
    auto l = makeLayout(r, "screen");
    EXPECT_EQ(l->loadedPieces(), c.pieces) << c.h;
    EXPECT_DOUBLE_EQ(l->element("inst_top")->y, c.topY) << c.h;
    EXPECT_DOUBLE_EQ(l->element(c.middle)->y, c.middleY) << c.h;
    EXPECT_DOUBLE_EQ(l->element("inst_bottom")->y, c.bottomY) << c.h;
    // Drawn in load order at half scale: top lowest.
    ASSERT_EQ(l->layoutGroup()->numChildren(), 3u);
    EXPECT_DOUBLE_EQ(l->layoutGroup()->xScale, 0.5);
    // The name layout0 answers with the root of the first piece, the one drawn lowest.
    EXPECT_EQ(l->layoutGroup()->child(0), l->groupNamed("layout0"));
    // The same name in two pieces answers from the earlier one.
    EXPECT_DOUBLE_EQ(l->element("inst_shared")->x, 1) << c.h;
  }
}

TEST(LayoutModule, CentrePieceStandsInForTheDeviceSizeAndMissingPiecesAreSkipped) {
  layout_rig::Rig r;
  r.layout("popup-center", piece(layer("a", sprite("inst_c", "iconX", 0, 0))));
  r.layout("popup", piece(layer("a", sprite("inst_p", "iconX", 0, 0))));
  r.layout("tutorial-bottom", piece(layer("a", sprite("inst_b", "iconX", 0, 100))));
  // Valid JSON of the wrong shape: layers is a number, so it gets past the parser and has to be
  // refused when the layers are read.
  r.layout("broken", "{\"layers\": 5}");
  r.layout("badSet", piece(layer("a", sprite("inst_x", "noSuchSet", 0, 0, R"(, "width": 30, "height": 20)") + "," +
                                             sprite("inst_ok", "iconX", 0, 5))));
  r.start(640, 1136);
  // The plain popup exists too, but the centre piece takes its place and the two are not loaded
  // together.
  EXPECT_EQ(makeLayout(r, "popup")->loadedPieces(), (std::vector<std::string>{"content.layouts.popup-center"}));
  auto tut = makeLayout(r, "tutorial");
  EXPECT_EQ(tut->loadedPieces(), (std::vector<std::string>{"content.layouts.tutorial-bottom"}));
  // A bottom piece shifts even when it is the sole piece: 100 + 88.
  EXPECT_DOUBLE_EQ(tut->element("inst_b")->y, 188);
  // An element whose set the family lacks stands as a placeholder of its size; the rest of
  // the piece loads, and the missing set is reported once however often the piece is built.
  std::vector<std::shared_ptr<LayoutModule>> bads;
  // The list keeps both modules alive, so the second build happens while the first still stands.
  for (int i = 0; i < 2; ++i) {
    auto bad = bads.emplace_back(makeLayout(r, "badSet"));
    EXPECT_EQ(bad->loadedPieces(), (std::vector<std::string>{"content.layouts.badSet"}));
    ASSERT_TRUE(bad->element("inst_x"));
    // A placeholder is a plain group, so asking for it as a sprite gives null although element()
    // finds it. Callers that want a sprite must allow for this.
    EXPECT_EQ(bad->sprite("inst_x"), nullptr);
    EXPECT_EQ(bad->element("inst_x")->kind(), engine::DisplayObject::Kind::Group);
    EXPECT_DOUBLE_EQ(bad->getBounds("inst_x", false).w, 30);
    EXPECT_DOUBLE_EQ(bad->element("inst_ok")->y, 5);
  }
  EXPECT_EQ(std::count_if(r.t->errorLines().begin(), r.t->errorLines().end(),
                          [](const std::string& l) { return l.find("noSuchSet") != std::string::npos; }),
            1);
  // Both leave a usable but empty module: element() answers null, while getBounds throws because
  // it has nothing to measure.
  for (const char* name : {"broken", "none"}) {
    auto l = makeLayout(r, name);
    EXPECT_TRUE(l->loadedPieces().empty()) << name;
    EXPECT_EQ(l->layoutGroup()->numChildren(), 0u) << name;
    EXPECT_EQ(l->element("inst_x"), nullptr) << name;
    EXPECT_THROW(l->getBounds("inst_x", true), std::out_of_range) << name;
  }
  // The broken ones said why on the error log; the missing one said nothing.
  EXPECT_TRUE(r.t->hasError("content.layouts.broken"));
  EXPECT_FALSE(r.t->hasError("content.layouts.none"));
}

TEST(LayoutModule, ElementsBoundsKindsMirroringAndPlaceholders) {
  layout_rig::Rig r;
  r.layout("els", piece(layer("Layer 1",
                              sprite("inst_tile01", "tileGreen", 15, 7, R"(, "width": 101, "height": 45)") + "," +
                                  sprite("inst_mirror", "tileGreen", 640, 100, R"(, "xScale": -1)") + "," +
                                  sprite("inst_turned", "iconX", 100, 100, R"(, "rotation": 90, "alpha": 0.5)") + "," +
                                  R"({"kind": "sprite", "set": "iconX", "x": 0, "y": 0},)"
                                  R"({"kind": "button", "name": "inst_buttonGreen01", "set": "buttonGreen", "x": 40, "y": 300},)"
                                  R"({"kind": "placeholder", "name": "inst_textHeader02", "x": 60, "y": 80, "width": 200, "height": 40})") +
                            "," + layer("iconX", sprite("inst_iconX", "iconX", 0, 0))));
  r.start();
  auto l = makeLayout(r, "els");
  auto b = l->getBounds("inst_tile01", true);
  // With true the bounds are in whole screen units. Halving gives 7.5, 3.5, 50.5 and 22.5; the
  // position goes up to 8 and 4, the size goes down to 50 and 22. With false, below, the layout's
  // own numbers come back untouched.
  EXPECT_EQ((std::vector<double>{b.x, b.y, b.w, b.h}), (std::vector<double>{8, 4, 50, 22}));
  auto raw = l->getBounds("inst_tile01", false);
  EXPECT_EQ((std::vector<double>{raw.x, raw.y, raw.w, raw.h}), (std::vector<double>{15, 7, 101, 45}));
  // Natural dimensions are the art: the frame less its margins.
  EXPECT_DOUBLE_EQ(l->dimensions("inst_mirror")->width, 91);
  // The mirrored element reaches leftwards from its x; on screen at half scale.
  auto mb = l->element("inst_mirror")->contentBounds();
  // The frame is 95 layout units wide, 47.5 on screen, against 91 of art. The margin on one side
  // is thus 2, or 1 on screen, which carries the right edge from 640 / 2 = 320 to 321.
  EXPECT_NEAR(mb.xMax, 321, 1e-9);
  EXPECT_NEAR(mb.xMin, 321 - 47.5, 1e-9);
  auto turned = l->element("inst_turned");
  EXPECT_DOUBLE_EQ(turned->rotation, 90);
  EXPECT_DOUBLE_EQ(turned->alpha, 0.5);
  // The unnamed fourth instance of the piece is _element3.
  EXPECT_NE(l->element("_element3"), nullptr);
  auto button = l->button("inst_buttonGreen01");
  ASSERT_TRUE(button);
  // The JSON names one set, buttonGreen; the pressed set is found by adding Pressed to that name.
  EXPECT_EQ(button->downSet(), "buttonGreenPressed");
  EXPECT_EQ(l->sprite("inst_textHeader02"), nullptr);
  auto ph = l->element("inst_textHeader02");
  EXPECT_EQ(ph->kind(), engine::DisplayObject::Kind::Group);
  // A placeholder has no set, so its library name comes from its own name without the inst_ prefix
  // and the final digits. The tile below answers with its set instead, not with tile.
  EXPECT_EQ(*l->libraryName("inst_textHeader02"), "textHeader");
  EXPECT_EQ(*l->libraryName("inst_tile01"), "tileGreen");
  // Groups: layout0, each layer by name and each element.
  EXPECT_NE(l->groupNamed("Layer 1"), nullptr);
  EXPECT_EQ(l->groupNamed("iconX")->kind(), engine::DisplayObject::Kind::Group);
  // The layer iconX and the element inst_iconX are separate entries; the prefix keeps them apart.
  EXPECT_EQ(l->groupNamed("inst_iconX"), l->element("inst_iconX"));
  EXPECT_EQ(l->element("inst_iconX")->parent(), l->groupNamed("iconX").get());
}

TEST(LayoutModule, RemoveSelfLeavesTheDrawnObjectsAndForgetsTheLookups) {
  layout_rig::Rig r;
  r.layout("one", piece(layer("a", sprite("inst_a", "iconX", 0, 0))));
  r.start();
  auto l = makeLayout(r, "one");
  auto el = l->element("inst_a");
  auto tracked = r.t->rt().newRect(nullptr, 0, 0, 5, 5);
  l->insert(tracked, true);
  l->removeSelf();
  EXPECT_TRUE(tracked->isRemoved());
  EXPECT_FALSE(el->isRemoved());  // goes with the module's group
  // The lookup is emptied although the object still exists, so code that needs an element after
  // removeSelf must already hold a pointer to it, as el does here.
  EXPECT_EQ(l->element("inst_a"), nullptr);
}

TEST(LayoutFile, ClearLayoutRemovesTheLastBuildAndCreateNeedsAFactory) {
  layout_rig::Rig r;
  r.start();
  auto f = game::LayoutFile::fromJson(
      "p", engine::Json::parse(piece(layer("a", sprite("inst_a", "iconX", 0, 0) + "," + sprite("inst_b", "tileGreen", 0, 0)))));
  ASSERT_TRUE(f);
  EXPECT_THROW(
      {
        try {
          // The handler checks the exact message and throws again, so that the outer check still
          // sees the exception type.
          f->createLayout(nullptr);
        } catch (const std::invalid_argument& e) {
          EXPECT_STREQ(e.what(), "Error in createLayout: _spriteFactory argument cannot be nil");
          throw;
        }
      },
      std::invalid_argument);
  auto factory = r.t->app().atlasManager().get("content.atlasses.fam", true);
  auto first = f->createLayout(factory);
  auto second = f->createLayout(factory);
  EXPECT_NE(first.elements.at("inst_a"), second.elements.at("inst_a"));
  // The file remembers one build, and the second createLayout replaced the first. Whoever builds
  // twice has to remove the earlier result through the build it was handed.
  f->clearLayout();
  EXPECT_TRUE(second.layout0->isRemoved());
  EXPECT_TRUE(second.elements.at("inst_b")->isRemoved());
  EXPECT_FALSE(first.layout0->isRemoved());  // only the last build
  EXPECT_TRUE(f->lastBuild().elements.empty());
}

TEST(LayoutFile, FromFileReadsThePieceOrSaysWhyNot) {
  testing_support::TempDir dir;
  const std::string good = dir.path() + "/good.json", bad = dir.path() + "/bad.json", none = dir.path() + "/none.json";
  std::ofstream(good) << piece(layer("a", sprite("inst_a", "iconX", 0, 0)));
  // Cut off inside the array, so this one fails in the parser.
  std::ofstream(bad) << "{\"layers\": [";
  std::string error;
  EXPECT_TRUE(game::LayoutFile::fromFile("good", good, &error)) << error;
  EXPECT_FALSE(game::LayoutFile::fromFile("none", none, &error));
  // The same string is reused for each call, and comparing it whole shows that a failure replaces
  // the text instead of adding to it.
  EXPECT_EQ(error, "cannot read " + none);
  EXPECT_FALSE(game::LayoutFile::fromFile("bad", bad, &error));
  EXPECT_EQ(error, bad + " is not valid JSON");
}

}  // namespace

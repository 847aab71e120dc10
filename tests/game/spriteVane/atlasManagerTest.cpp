/*
 * Checks how the atlas manager turns a family name into numbered sheet modules and keeps one
 * sprite factory for each family. Most cases run on a small resource folder written by the rig,
 * with a gap, a name clash and a broken module in it; the last one runs on the built resources.
 * The path goes from resolving the names, through getting a factory at once or filling it step by
 * step on the virtual clock, to releasing it and building it anew.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app.h"
#include "spriteVane/atlasManager.h"
#include "support/testApp.h"

using game::AtlasManager;
using testing_support::TestApp;
using testing_support::TestResources;

namespace {

// A file that cannot be opened gives an empty string and no error here, so a wrong name shows up
// only later, as a sheet that does not load.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TINDRAL_SOURCE_DIR) + "/tests/engine/sprite/fixtures/" + name + ".json");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Sheet modules: famA01, famA02 and famA04 (after a gap); famB beside famB01; famC01 broken.
struct Rig {
  // Declared before the app, so the folder outlives the app that reads from it.
  TestResources res;
  std::unique_ptr<TestApp> t;
  Rig() {
    for (const char* m : {"famA01", "famB01"}) res.write(std::string("content/atlasses/") + m + ".json", fixture("fixtureSheet01"));
    for (const char* m : {"famA02", "famA04", "famB"})
      res.write(std::string("content/atlasses/") + m + ".json", fixture("fixtureSheet02"));
    // Valid JSON whose image is a number: the module exists but cannot be used as a sheet.
    res.write("content/atlasses/famC01.json", "{\"image\": 3}");
    TestApp::Options o;
    o.resourceDir = res.path();
    t = std::make_unique<TestApp>(o);
  }
  AtlasManager& am() { return t->app().atlasManager(); }
};

// Numbers are tried from 01 upwards until one is missing, so famA04 is never reached because there
// is no famA03.
TEST(AtlasManager, FamilyResolution) {
  Rig r;
  struct Case {
    const char* family;
    std::vector<std::string> modules;
  } cases[] = {
      {"content.atlasses.famA", {"content.atlasses.famA01", "content.atlasses.famA02"}},  // stops at the gap
      {"content.atlasses.famB", {"content.atlasses.famB"}},  // the module of that very name wins
      {"content.atlasses.nothing", {}},
      {"content.atlasses.famC", {}},  // a broken module counts as missing
      {"content/../atlasses.famA", {}},  // not a module name
  };
  for (const auto& c : cases) EXPECT_EQ(r.am().resolveFamily(c.family), c.modules) << c.family;
  // Counting as missing is not silent: the broken module is reported by name.
  EXPECT_TRUE(r.t->hasError("content.atlasses.famC01"));
}

TEST(AtlasManager, GetLoadsOnlyWithTheCreateFlagAndCachesOneFactory) {
  Rig r;
  // Asked twice, because the first miss must not leave a factory, or a remembered null, behind.
  EXPECT_EQ(r.am().get("content.atlasses.famA", false), nullptr);
  EXPECT_EQ(r.am().get("content.atlasses.famA", false), nullptr);
  auto f = r.am().get("content.atlasses.famA", true);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->sheetCount(), 2u);
  EXPECT_TRUE(f->hasSet("tileGreen"));      // sheet 01
  EXPECT_TRUE(f->hasSet("greenTileWipe"));  // sheet 02
  EXPECT_EQ(r.am().get("content.atlasses.famA", true), f);
  EXPECT_EQ(r.am().get("content.atlasses.famA", false), f);
  // A family of no modules still gives a factory, without sheets.
  auto empty = r.am().get("content.atlasses.nothing", true);
  // Null means that no factory has been made yet; a family without modules is told apart from that
  // by a factory with 0 sheets.
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->sheetCount(), 0u);
  // Released, it is built anew on the next get.
  r.am().releaseFactory("content.atlasses.unknown");
  // The name released just before was never loaded, and that must disturb nothing.
  r.am().releaseFactory("content.atlasses.famA");
  // The case still holds the old factory, so the object lives on; the flag tells such a holder
  // that it can no longer be used.
  EXPECT_TRUE(f->isDisposed());
  EXPECT_EQ(r.am().get("content.atlasses.famA", false), nullptr);
  auto again = r.am().get("content.atlasses.famA", true);
  EXPECT_NE(again, f);
  EXPECT_EQ(again->sheetCount(), 2u);
}

// With two sheets and steps of 100 ms, the sheets arrive at 100 and 200 ms and the callback at 300
// ms.
TEST(AtlasManager, PreloadTakesOneSheetPerStepAndCallsBackOneStepAfterTheLast) {
  Rig r;
  std::vector<std::pair<double, std::size_t>> steps;
  AtlasManager::FactoryPtr calledWith;
  double calledAt = -1;
  r.am().preload("content.atlasses.famA", [&](const AtlasManager::FactoryPtr& f) {
    calledWith = f;
    calledAt = r.t->rt().getTimer();
  });
  // Asking with the create flag while the preload runs must hand out the factory being filled, not
  // load all the sheets at once.
  auto f = r.am().get("content.atlasses.famA", true);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->sheetCount(), 0u);  // cached at once, filled later
  std::size_t seen = 0;
  // The limit of 1000 ms ends the loop when the callback never comes; calledAt is then still -1
  // and the check below fails.
  while (calledAt < 0 && r.t->rt().getTimer() < 1000) {
    r.t->nextFrame();
    if (f->sheetCount() != seen) {
      seen = f->sheetCount();
      steps.emplace_back(r.t->rt().getTimer(), seen);
    }
  }
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_NEAR(steps[0].first, 100, 1e-6);
  EXPECT_NEAR(steps[1].first, 200, 1e-6);
  EXPECT_NEAR(calledAt, 300, 1e-6);
  EXPECT_EQ(calledWith, f);

  // A family of nothing calls back after one step, with an empty factory.
  double emptyAt = -1;
  // The clock has already moved on, so the time of the callback is measured from here.
  double start = r.t->rt().getTimer();
  r.am().preload("content.atlasses.nothing", [&](const AtlasManager::FactoryPtr& e) {
    EXPECT_EQ(e->sheetCount(), 0u);
    emptyAt = r.t->rt().getTimer();
  });
  r.t->runFor(150);
  EXPECT_NEAR(emptyAt - start, 100, 1e-6);
}

TEST(AtlasManager, BuiltMainFamilyHoldsSevenSheets) {
  TestApp t;
  auto names = t.app().atlasManager().resolveFamily("content.atlasses.pallixSheet");
  EXPECT_EQ(names.size(), 7u);
  EXPECT_EQ(names.back(), "content.atlasses.pallixSheet07");
  // Resolving the names alone has not created a factory.
  EXPECT_FALSE(t.app().atlasManager().get("content.atlasses.pallixSheet", false));
  auto f = t.app().atlasManager().get("content.atlasses.pallixSheet", true);
  EXPECT_TRUE(f->hasSet("popupTurnPlayButtonPressed"));
  EXPECT_FALSE(f->hasSet("background"));  // the background family's alone
  auto half = f->newSpriteGroup("avatarNoFace", true, &t.rt().stage());
  ASSERT_TRUE(half);
  EXPECT_DOUBLE_EQ(half->contentBounds().width(), 52);
  auto tile = f->newSpriteGroup("tileGreen", true, &t.rt().stage());
  // The set played belongs to the same factory as the one the group was made with. After 250 ms it
  // has run out and rests on frame 6.
  EXPECT_TRUE(tile->play("greenTileWipe"));
  t.runFor(250);
  EXPECT_EQ(tile->currentFrame(), 6);
  EXPECT_FALSE(tile->isPlaying());
}

}  // namespace

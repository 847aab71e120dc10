/*
 * Checks how a sprite sheet module is built from JSON and what loading makes of it. A module
 * counts as unloaded until load(), which returns the sheet's frames and its named sets, and
 * destroy() unloads it again. Sets number their frames from 1 across the whole sheet, not within
 * the set. Input that can't be used gives a null module and a reason in the error string.
 */
#include <gtest/gtest.h>

#include "engine/sprite/spriteSheet.h"
#include "spriteFixtures.h"

using engine::Json;
using engine::sprite::SheetModule;

namespace {

TEST(SpriteSheet, LoadMakesSetsWithSequencesAndRegistrationPoints) {
  auto m = sprite_fixtures::sheet("fixtureSheet02");
  EXPECT_FALSE(m->isLoaded());
  const auto& loaded = m->load();
  ASSERT_TRUE(loaded.sheet);
  // The six greenTileWipe frames take numbers 1 to 6 and the single iconX frame is number 7.
  EXPECT_EQ(loaded.sheet->frames.size(), 7u);
  EXPECT_EQ(loaded.sheet->imagePath, sprite_fixtures::fixtureDir() + "/sheets/fixtureSheet02.png");
  const auto& wipe = *loaded.setInfo.at("greenTileWipe");
  EXPECT_EQ(wipe.frameCount, 6);
  EXPECT_EQ(wipe.startFrame, 1);
  EXPECT_NEAR(wipe.sequence.durationMs, 200, 1e-9);  // 6 frames at 30 per second
  EXPECT_EQ(wipe.sequence.loopCount, 1);
  EXPECT_DOUBLE_EQ(wipe.regX(), 2);
  EXPECT_DOUBLE_EQ(wipe.regY(), 1);
  // This rate is in frames per millisecond: 6 frames / 200 ms = 0.03.
  EXPECT_NEAR(wipe.fpss, 0.03, 1e-12);
  const auto& icon = *loaded.setInfo.at("iconX");
  EXPECT_EQ(icon.startFrame, 7);
  EXPECT_EQ(icon.frames.at(0).name, "iconX-1");
  EXPECT_DOUBLE_EQ(icon.regX(), 2);  // a still's art corner, inside the 2-pixel margin
  m->destroy();
  EXPECT_FALSE(m->isLoaded());
}

TEST(SpriteSheet, SetsGivenWithTheirOwnFramesAndDefaults) {
  Json j = Json::parse(R"({"image": "a.png", "sets": {
      "b": {"startFrame": 2, "frames": [{"textureRect": {"x": 0, "y": 0, "width": 10, "height": 20}}]},
      "a": {"startFrame": 1, "frames": [{"textureRect": {"x": 0, "y": 0, "width": 8, "height": 8}},
                                       {"textureRect": {"x": 8, "y": 0, "width": 8, "height": 8}}]}}})");
  std::string err;
  auto m = SheetModule::fromJson("t", j, "/res", &err);
  ASSERT_TRUE(m) << err;
  const auto& l = m->load();
  EXPECT_EQ(l.setOrder, (std::vector<std::string>{"a", "b"}));
  // The sets' frames are laid end to end: a takes 1 and 2, so b begins at 3 although its JSON says
  // 2.
  EXPECT_EQ(l.setInfo.at("b")->startFrame, 3);
  // Half of b's 10-pixel width is 5, so the reference comes to -3.
  EXPECT_DOUBLE_EQ(l.setInfo.at("b")->xReference, 2 - 5.0);
  EXPECT_EQ(m->imagePath(), "/res/a.png");
}

TEST(SpriteSheet, MalformedModulesAreRefusedWithAReason) {
  struct Case {
    const char* json;
    const char* expect;
  } cases[] = {
      {R"([1, 2])", "not a JSON object"},
      {R"({"sets": []})", "missing 'image'"},
      {R"({"image": "a.png", "frames": [], "sets": [{"name": "x", "startFrame": 1, "frameCount": 1}]})",
       "out of range"},
      {R"({"image": "a.png", "frames": [{"textureRect": {"x": 0, "y": 0, "width": 0, "height": 4}}], "sets": []})",
       "empty textureRect"},
      {R"({"image": "a.png", "frames": [{"textureRect": {"x": 0, "y": 0, "width": 2, "height": 2}}],
           "sets": [{"name": "x", "startFrame": 1, "frameCount": 1}, {"name": "x", "startFrame": 1, "frameCount": 1}]})",
       "appears twice"},
      {R"({"image": "a.png", "frames": [{"textureRect": {"x": "0", "y": 0, "width": 2, "height": 2}}], "sets": []})",
       "not a number"},
  };
  // Every text here is valid JSON, so the refusal has to come from fromJson and not from the
  // parser. Matching a fragment leaves the rest of the message free to change.
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(SheetModule::fromJson("bad", Json::parse(c.json), "", &err)) << c.json;
    EXPECT_NE(err.find(c.expect), std::string::npos) << err;
  }
  std::string err;
  EXPECT_FALSE(SheetModule::fromFile("none", "/nonexistent/x.json", "", &err));
  EXPECT_NE(err.find("cannot read"), std::string::npos);
}

}  // namespace

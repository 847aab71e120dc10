#include <gtest/gtest.h>

#include "spriteFixtures.h"

using engine::ReferencePoint;
using testing_support::TestEngine;

namespace {

TEST(SpriteGroup, StillsSitOnTheirRegistrationPointAtFullOrHalfScale) {
  TestEngine te;
  auto f = sprite_fixtures::factory(te.rt());
  auto full = f->newSpriteGroup("avatarNoFace", false, &te.rt().stage());
  auto half = f->newSpriteGroup("avatarNoFace", true, &te.rt().stage());
  ASSERT_TRUE(full && half);
  full->x = half->x = 10;
  full->y = half->y = 20;
  auto fb = full->contentBounds();
  EXPECT_DOUBLE_EQ(fb.width(), 104);
  EXPECT_DOUBLE_EQ(fb.xMin, 8);  // the art's corner, 2 pixels inside the frame, is at (x, y)
  EXPECT_DOUBLE_EQ(fb.yMin, 18);
  auto hb = half->contentBounds();
  EXPECT_DOUBLE_EQ(hb.width(), 52);
  EXPECT_DOUBLE_EQ(hb.height(), 52);
  EXPECT_DOUBLE_EQ(hb.xMin, 9);
  EXPECT_EQ(f->newSpriteGroup("noSuchSet"), nullptr);
  EXPECT_FALSE(full->setSet("noSuchSet"));
  EXPECT_EQ(full->setName(), "avatarNoFace");
}

TEST(SpriteGroup, TileSwitchedToTheWipeOfAnotherSheetPlaysOnceAndEndsOnItsLastFrame) {
  TestEngine te;
  auto f = sprite_fixtures::factory(te.rt());
  auto tile = f->newSpriteGroup("tileGreen", true, &te.rt().stage());
  tile->setReferencePoint(ReferencePoint::Center);
  tile->x = 100;
  tile->y = 200;
  int ends = 0;
  tile->addSpriteListener([&](const engine::sprite::SpriteEvent& e) {
    EXPECT_EQ(e.phase, "end");
    EXPECT_EQ(e.sequence, "greenTileWipe");
    ++ends;
  });
  ASSERT_TRUE(tile->play("greenTileWipe"));
  EXPECT_EQ(tile->currentFrame(), 1);
  std::vector<int> shown;
  for (int i = 0; i < 7; ++i) {
    te.nextFrame();
    shown.push_back(tile->currentFrame());
  }
  // One frame per 33.3 ms; at 200 ms the last frame stays and the end is reported once.
  EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 5, 6, 6, 6}));
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(tile->isPlaying());
  // The centred tile kept its centre across the switch of sheets.
  auto b = tile->contentBounds();
  EXPECT_DOUBLE_EQ((b.xMin + b.xMax) / 2, 100);
  EXPECT_DOUBLE_EQ((b.yMin + b.yMax) / 2, 200);
  // The picture shown is the untrimmed last frame of the wipe's sheet.
  const auto& src = tile->sprite()->source();
  ASSERT_TRUE(src);
  EXPECT_EQ(src->x, 100);
  EXPECT_EQ(src->w, 95);
  EXPECT_NE(tile->sprite()->path().find("fixtureSheet02.png"), std::string::npos);
}

TEST(SpriteGroup, TrimmedFramesSitAtTheirOffsetInsideTheFullFrame) {
  TestEngine te;
  auto f = sprite_fixtures::factory(te.rt());
  auto g = f->newSpriteGroup("greenTileWipe", false, &te.rt().stage());
  g->play();
  te.nextFrame();
  ASSERT_EQ(g->currentFrame(), 2);
  auto img = g->sprite()->contentBounds();
  // Registration (2, 1) at the origin: the frame's corner is at (-2, -1), its art at +(2, 1).
  EXPECT_DOUBLE_EQ(img.xMin, 0);
  EXPECT_DOUBLE_EQ(img.yMin, 0);
  EXPECT_DOUBLE_EQ(img.width(), 20);
  auto frame = g->contentBounds();
  EXPECT_DOUBLE_EQ(frame.xMin, -2);
  EXPECT_DOUBLE_EQ(frame.width(), 95);
}

TEST(SpriteGroup, PauseHoldsTheFrameAndPlayResumesThenRestartsAfterTheEnd) {
  TestEngine te;
  auto f = sprite_fixtures::factory(te.rt());
  auto g = f->newSpriteGroup("greenTileWipe", false, &te.rt().stage());
  int ends = 0;
  g->addSpriteListener([&](const engine::sprite::SpriteEvent&) { ++ends; });
  g->play();
  te.nextFrame();
  te.nextFrame();
  g->pause();
  EXPECT_EQ(g->currentFrame(), 3);
  te.runFor(500);
  EXPECT_EQ(g->currentFrame(), 3);
  EXPECT_EQ(ends, 0);
  g->play();  // resumes at frame 3: four more frames to the end
  for (int i = 0; i < 3; ++i) te.nextFrame();
  EXPECT_EQ(ends, 0);
  te.nextFrame();
  EXPECT_EQ(ends, 1);
  g->play();  // an ended sequence plays again from its first frame
  EXPECT_EQ(g->currentFrame(), 1);
  te.runFor(250);
  EXPECT_EQ(ends, 2);
}

TEST(SpriteGroup, SwitchingSetsStopsPlayAndRemovedSpritesStopQuietly) {
  TestEngine te;
  auto f = sprite_fixtures::factory(te.rt());
  auto g = f->newSpriteGroup("greenTileWipe", false, &te.rt().stage());
  int ends = 0;
  g->addSpriteListener([&](const engine::sprite::SpriteEvent&) { ++ends; });
  g->play();
  te.nextFrame();
  EXPECT_TRUE(g->setSet("tileGreen"));
  EXPECT_FALSE(g->isPlaying());
  EXPECT_EQ(g->currentFrame(), 1);
  g->play("greenTileWipe");
  g->removeSelf();
  te.runFor(300);
  EXPECT_EQ(ends, 0);
  // A disposed factory leaves its sprites drawable but switches nothing any more.
  auto h = f->newSpriteGroup("tileGreen", false, &te.rt().stage());
  f->dispose();
  EXPECT_FALSE(f->hasSet("tileGreen"));
  EXPECT_FALSE(h->setSet("iconX"));
  EXPECT_TRUE(h->sprite()->source().has_value());
}

}  // namespace

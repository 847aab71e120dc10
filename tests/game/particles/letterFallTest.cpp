/*
 * Steps particle emitters frame by frame and checks how many particles live, where they start, how
 * they fade and what is left after clearing or removal. The falling-letter tests share a fixture
 * with a seeded random source and a parent group, while the plain emitter tests plug their own
 * spawn and update functions into the parameters. An update returning false removes its particle,
 * a throwing one clears the emitter, and `selfDestruct` decides whether an emitter outlives its
 * last particle.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "particles/letterFall.h"
#include "particles/particle.h"
#include "support/testApp.h"

namespace {

using game::LetterFall;
using game::Particle;
using testing_support::TestApp;

class LetterFallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A constant seed makes the tiles come out the same in each run.
    app.app().random().seed(1234);
    parent = app.rt().newGroup();
  }
  Particle::ParamsPtr params(int count, bool enabled) {
    auto p = std::make_shared<Particle::Params>();
    p->group = parent;
    p->count = count;
    p->enabled = enabled;
    return p;
  }
  // The cast is unchecked, so this may be used only on emitters made by LetterFall. An index past
  // the end throws.
  std::shared_ptr<LetterFall::Tile> tile(const Particle& e, std::size_t i) {
    return std::static_pointer_cast<LetterFall::Tile>(e.particles().at(i)->obj);
  }
  TestApp app;
  engine::GroupPtr parent;
};

TEST_F(LetterFallTest, OneDisabledTileFallsFadesAndIsRemovedWithNoneAfterIt) {
  auto emitter = LetterFall::create(app.app(), params(1, false));
  ASSERT_EQ(emitter->count(), 1);
  // Holding the pointer keeps the tile readable after the emitter has dropped it, which the checks
  // on its height and removal rely on.
  auto first = tile(*emitter, 0);
  EXPECT_DOUBLE_EQ(first->y, app.rt().screen().screenOriginY - 50);
  EXPECT_EQ(first->numChildren(), 2u);  // the tile sprite, then its letter
  const double startY = first->y;
  int most = 0;
  bool gone = app.engine().runUntil(
      [&] {
        // The peak is sampled inside the condition, so a second tile that came and went during the
        // fall would still be noticed.
        most = std::max(most, emitter->count());
        return emitter->count() == 0;
      },
      20000);
  ASSERT_TRUE(gone);
  EXPECT_EQ(most, 1);
  EXPECT_GT(first->y, startY);
  EXPECT_TRUE(first->isRemoved());
  app.runFor(1000);
  EXPECT_EQ(emitter->count(), 0);
}

TEST_F(LetterFallTest, EnabledEmitterGrowsToTwentyFiveAndNeverPast) {
  auto emitter = LetterFall::create(app.app(), params(0, true));
  app.runFor(500);
  EXPECT_EQ(emitter->count(), 0) << "an empty emitter spawns nothing by itself";
  // Growth starts from a tile that already exists, so the first has to be added by hand.
  emitter->addParticle();
  int most = 0;
  for (int frame = 0; frame < 30 * 20; ++frame) {
    app.nextFrame();
    most = std::max(most, emitter->count());
    // The limit is checked in each of the 600 frames; the peak compared afterwards shows that it
    // was actually reached.
    ASSERT_LE(emitter->count(), LetterFall::maxTiles);
  }
  EXPECT_EQ(most, LetterFall::maxTiles);
}

TEST_F(LetterFallTest, NewTilesStartWithinTheRangeThatHoldsAtSpawnTime) {
  auto p = params(3, false);
  p->xMin = 10;
  p->xMax = 20;
  auto emitter = LetterFall::create(app.app(), p);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_GE(tile(*emitter, i)->x, 10);
    EXPECT_LE(tile(*emitter, i)->x, 20);
  }
  const double earlier = tile(*emitter, 0)->x;
  // The parameters are shared with the running emitter and read at each spawn. The fourth tile
  // lands in the new range while the first keeps its place.
  emitter->params()->xMin = 200;
  emitter->params()->xMax = 210;
  emitter->addParticle();
  EXPECT_GE(tile(*emitter, 3)->x, 200);
  EXPECT_LE(tile(*emitter, 3)->x, 210);
  EXPECT_DOUBLE_EQ(tile(*emitter, 0)->x, earlier);
}

TEST_F(LetterFallTest, OpacityFollowsTheHeightAndATransparentTileGoesTheFrameAfter) {
  auto emitter = LetterFall::create(app.app(), params(1, false));
  auto t = tile(*emitter, 0);
  auto& record = *emitter->particles().at(0);
  const double now = app.rt().getTimer() * 0.001;
  // With no speed and no time passed since `now`, the update cannot move the tile, so it judges
  // exactly the height given here.
  auto stepAt = [&](double y) {
    t->y = y;
    t->yVel = 0;
    t->time = now;
    return record.update();
  };
  EXPECT_TRUE(stepAt(50));
  EXPECT_DOUBLE_EQ(t->alpha, 1);
  // Fading is measured from y = 100 over half the pixel height. With 960 pixels the span is 480,
  // so y = 340 gives an opacity of 0.5 and y = 580 gives 0.
  const double span = app.rt().screen().pixelHeight / 2.0;
  EXPECT_TRUE(stepAt(100 + span / 2));
  EXPECT_NEAR(t->alpha, 0.5, 1e-9);
  EXPECT_TRUE(stepAt(100 + span)) << "kept in the frame its opacity reaches 0";
  EXPECT_DOUBLE_EQ(t->alpha, 0);
  // The same height as the step before gives another result, because removal goes by the opacity
  // that the previous step left behind.
  EXPECT_FALSE(stepAt(100 + span)) << "removed in the next";
}

TEST_F(LetterFallTest, ClearEmptiesAndOnlySelfDestructRemovesTheEmitter) {
  auto keep = LetterFall::create(app.app(), params(2, false));
  keep->clear();
  EXPECT_EQ(keep->count(), 0);
  EXPECT_FALSE(keep->isRemoved());
  keep->addParticle();
  app.nextFrame();
  EXPECT_EQ(keep->count(), 1) << "still running";

  auto p = params(2, false);
  p->selfDestruct = true;
  auto gone = LetterFall::create(app.app(), p);
  gone->clear();
  EXPECT_TRUE(gone->isRemoved());
}

TEST_F(LetterFallTest, AfterRemoveSelfTheTilesStayWhereTheyWere) {
  auto emitter = LetterFall::create(app.app(), params(2, false));
  app.runFor(200);
  auto t = tile(*emitter, 0);
  const double y = t->y;
  emitter->removeSelf();
  app.runFor(500);
  EXPECT_DOUBLE_EQ(t->y, y);
  EXPECT_FALSE(t->isRemoved());
  EXPECT_EQ(emitter->count(), 0);
}

TEST(ParticleTest, AFailedFrameClearsEverythingAndRunsRestart) {
  TestApp app;
  auto parent = app.rt().newGroup();
  auto p = std::make_shared<Particle::Params>();
  p->group = parent;
  p->count = 3;
  int steps = 0, restarts = 0;
  p->spawn = [&] { return app.rt().newRect(nullptr, 0, 0, 1, 1); };
  p->update = [&](Particle::Record&) {
    // The second of three particles throws, so the third is not stepped; a count of 2 proves it.
    if (++steps == 2) throw std::runtime_error("boom");
    return true;
  };
  p->restart = [&] { ++restarts; };
  auto emitter = Particle::create(app.app(), p);
  auto first = emitter->particles().at(0)->obj;
  app.nextFrame();
  EXPECT_EQ(steps, 2) << "the rest of the frame is dropped";
  EXPECT_EQ(emitter->count(), 0);
  EXPECT_TRUE(first->isRemoved());
  EXPECT_EQ(restarts, 1);
  EXPECT_FALSE(emitter->isRemoved());
}

TEST(ParticleTest, RemovingAParticleDoesNotSkipTheNextAndSelfDestructEndsAnEmptyEmitter) {
  TestApp app;
  auto parent = app.rt().newGroup();
  auto p = std::make_shared<Particle::Params>();
  p->group = parent;
  p->count = 3;
  p->selfDestruct = true;
  std::vector<const engine::DisplayObject*> stepped;
  p->spawn = [&] { return app.rt().newRect(nullptr, 0, 0, 1, 1); };
  p->update = [&](Particle::Record& r) {
    stepped.push_back(r.obj.get());
    // All three go in one pass. A plain index loop that erased as it went would move the second
    // particle into the first one's slot and step only the first and third.
    return false;
  };
  auto emitter = Particle::create(app.app(), p);
  app.nextFrame();
  EXPECT_EQ(stepped.size(), 3u);
  EXPECT_TRUE(emitter->isRemoved());
  app.nextFrame();
  EXPECT_EQ(stepped.size(), 3u) << "no frames after it removed itself";
}

}  // namespace

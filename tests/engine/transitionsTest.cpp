/*
 * Checks the easing curves and the transitions that move an object's properties over time. A
 * transition is started with to() or from(), advances as the test engine runs frames, and ends by
 * completing, by being cancelled or by its object being removed. Only the first of these calls
 * onComplete.
 */
#include <gtest/gtest.h>

#include "engine/easing.h"
#include "support/testEngine.h"

using testing_support::TestEngine;

namespace {

TEST(Easing, KnownValues) {
  struct Row { const char* name; double t, expected; };
  const Row rows[] = {
      {"linear", 0.3, 0.3},     {"inQuad", 0.5, 0.25},   {"outQuad", 0.5, 0.75},
      {"inOutQuad", 0.25, 0.125}, {"inOutQuad", 0.75, 0.875}, {"outExpo", 1.0, 1.0},
      {"outExpo", 0.0, 0.0},    {"inOutQuad", 1.0, 1.0}, {"noSuchEasing", 0.4, 0.4},
  };
  // An unknown name falls back to linear, so 0.4 gives 0.4. The bare outExpo formula 1 - 2^(-10t)
  // reaches only about 0.999 at t = 1, so its end has to be made exact.
  for (const auto& r : rows) EXPECT_NEAR(engine::easingByName(r.name)(r.t), r.expected, 1e-9) << r.name;
}

TEST(Transitions, EndStateIsExactWhateverTheFrameRate) {
  TestEngine te;
  auto r = te.rt().newRect(nullptr, 0, 0, 10, 10);
  int done = 0;
  engine::TransitionParams p;
  p.props.x = 123.456;
  p.props.alpha = 0.3;
  p.props.rotation = 90;
  p.time = 250;  // not a whole number of frames
  p.easing = "outExpo";
  p.onComplete = [&] { ++done; };
  te.rt().to(r, p);
  te.runFor(100);
  // At 100 of 250 ms outExpo has covered about 1 - 2^-4 = 0.94 of the way, so x is near 116.
  EXPECT_GT(r->x, 5);
  EXPECT_LT(r->x, 123.456);
  te.runFor(400);
  EXPECT_DOUBLE_EQ(r->x, 123.456);
  EXPECT_DOUBLE_EQ(r->alpha, 0.3);
  EXPECT_DOUBLE_EQ(r->rotation, 90);
  EXPECT_EQ(done, 1);
}

TEST(Transitions, DelayAndFromAndCancel) {
  TestEngine te;
  auto r = te.rt().newRect(nullptr, 0, 0, 10, 10);
  r->x = 50;
  engine::TransitionParams p;
  p.props.x = 0;
  p.time = 100;
  p.delay = 100;
  // With from() the given props are the start, and the object's present value, x = 50, becomes the
  // target.
  te.rt().from(r, p);
  EXPECT_DOUBLE_EQ(r->x, 0);  // from() applies the start at once
  te.runFor(90);
  EXPECT_DOUBLE_EQ(r->x, 0);  // still in its delay
  te.runFor(200);
  EXPECT_DOUBLE_EQ(r->x, 50);

  bool completed = false;
  engine::TransitionParams q;
  q.props.y = 100;
  q.time = 300;
  q.onComplete = [&] { completed = true; };
  auto h = te.rt().to(r, q);
  te.runFor(100);
  h.cancel();
  double y = r->y;
  // This outlasts the 200 ms the transition had left, so a cancel that failed would show as a
  // changed y or a completion.
  te.runFor(500);
  EXPECT_DOUBLE_EQ(r->y, y);
  EXPECT_FALSE(completed);
}

TEST(Transitions, RemovedObjectIsNeverTouchedAgain) {
  TestEngine te;
  bool completed = false;
  std::weak_ptr<engine::Rect> weak;
  {
    auto r = te.rt().newRect(nullptr, 0, 0, 10, 10);
    weak = r;
    engine::TransitionParams p;
    p.props.x = 100;
    p.time = 200;
    p.onComplete = [&] { completed = true; };
    te.rt().to(r, p);
    // The timer holds only a weak pointer, so it can't keep the rectangle alive itself. It comes
    // due after the removal and the end of the block, and its lock() then fails.
    te.rt().performWithDelay(50, [w = std::weak_ptr<engine::Rect>(r)] {
      if (auto o = w.lock()) o->x = -1;
    });
    te.runFor(30);
    r->removeSelf();
    EXPECT_TRUE(r->isRemoved());
    r->x = 5;  // an inert object stays usable
    r->setReferencePoint(engine::ReferencePoint::TopLeft);
    r->toFront();
  }
  te.runFor(500);
  EXPECT_TRUE(weak.expired());  // nothing kept it alive
  EXPECT_FALSE(completed);
  EXPECT_EQ(te.rt().transitions().activeCount(), 0u);
}

}  // namespace

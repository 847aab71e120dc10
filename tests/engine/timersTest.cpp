/*
 * Pins down when timers fire on a clock that advances one frame at a time. Each test makes timers
 * through the runtime, steps frames with nextFrame() or runFor(), and then looks at the frames or
 * counts its callbacks recorded. A timer can fire only on a frame, so a delay is rounded up to the
 * next one.
 */
#include <gtest/gtest.h>

#include "support/testEngine.h"

using testing_support::TestEngine;

namespace {

struct TimerCase {
  const char* name;
  double delay;
  int iterations;
  int framesToRun;
  std::vector<long> expectedFrames;  // frames on which the timer fired
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in TimerCase's namespace;
// without it a failing case prints as raw bytes.
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class TimerQuantisation : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerQuantisation, FiresOnFirstFrameAtOrAfterDue) {
  const auto& c = GetParam();
  TestEngine te;
  std::vector<long> fired;
  // Repeats are due at multiples of the delay, not one delay after the last firing. With 50 ms,
  // the due times 50, 100, 150 and 200 fall on frames 2, 3, 5 and 6; counting from the firing at
  // 66.7 ms would give frame 4 instead of 3.
  te.rt().performWithDelay(c.delay, [&] { fired.push_back(te.rt().frameCount()); }, c.iterations);
  for (int i = 0; i < c.framesToRun; ++i) te.nextFrame();
  EXPECT_EQ(fired, c.expectedFrames);
}

// At 30 frames a second frame n runs at n * 33.33 ms.
INSTANTIATE_TEST_SUITE_P(Table, TimerQuantisation,
                         ::testing::Values(TimerCase{"zeroFiresNextFrame", 0, 1, 3, {1}},
                                           TimerCase{"exactlyOneFrame", 1000.0 / 30, 1, 3, {1}},
                                           TimerCase{"justOverOneFrame", 34, 1, 3, {2}},
                                           TimerCase{"hundredMs", 100, 1, 5, {3}},
                                           TimerCase{"threeIterations", 100, 3, 12, {3, 6, 9}},
                                           TimerCase{"forever", 50, 0, 7, {2, 3, 5, 6}},
                                           TimerCase{"zeroRepeatsOncePerFrame", 0, 3, 5, {1, 2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Timers, TimerMadeInsideACallbackWaitsForTheNextFrame) {
  TestEngine te;
  std::vector<long> fired;
  // The inner timer is already due when it is made, yet it must not join the pass in progress, or
  // a callback that re-arms itself could hold up the frame forever.
  te.rt().performWithDelay(0, [&] {
    fired.push_back(te.rt().frameCount());
    te.rt().performWithDelay(0, [&] { fired.push_back(te.rt().frameCount()); });
  });
  te.runFor(200);
  EXPECT_EQ(fired, (std::vector<long>{1, 2}));
}

TEST(Timers, CancelPauseResumeAndDeadHandles) {
  TestEngine te;
  int a = 0, b = 0;
  auto ta = te.rt().performWithDelay(100, [&] { ++a; });
  auto tb = te.rt().performWithDelay(120, [&] { ++b; });
  ta.cancel();
  te.runFor(60);  // two frames: 66.7 ms
  tb.pause();     // 53.3 ms of its delay are left
  te.runFor(500);
  EXPECT_EQ(b, 0);
  tb.resume();
  // Paused time doesn't count. One frame after resuming, 33.3 of the remaining 53.3 ms have
  // passed; after two, 66.7 have.
  te.nextFrame();
  EXPECT_EQ(b, 0);
  te.nextFrame();
  EXPECT_EQ(b, 1);
  EXPECT_EQ(a, 0);
  // Calls on fired, cancelled and empty handles are harmless.
  ta.cancel();
  tb.cancel();
  tb.pause();
  tb.resume();
  engine::TimerHandle none;
  none.cancel();
  EXPECT_FALSE(tb.isActive());
}

TEST(Timers, CancelFromInsideItsOwnCallbackStopsRepeats) {
  TestEngine te;
  int n = 0;
  engine::TimerHandle h;
  // The callback captures h by reference and runs no earlier than the next frame, so h is assigned
  // by the time it is used.
  h = te.rt().performWithDelay(10, [&] {
    if (++n == 2) h.cancel();
  }, 0);
  te.runFor(1000);
  EXPECT_EQ(n, 2);
}

}  // namespace

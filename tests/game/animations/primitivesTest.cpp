/*
 * Checks tile and letter animations by placing frames at exact times and comparing scale,
 * position, alpha and visibility with numbers worked out by hand. The fixture builds a TestApp
 * with one tile group and one letter group on its stage. A test starts an animation through
 * prim(), then calls frameAt() with rising times measured from the start. Two parameterised suites
 * cover the scale curves and the case where the first frame comes after the animation should be
 * over. The last tests cover removed and null objects, steps that throw, and the log lines, which
 * they read back from a log file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "animations/primitives.h"
#include "app.h"
#include "startup/utils.h"
#include "support/testApp.h"

namespace {

using game::Primitives;
using testing_support::TestApp;
using testing_support::TestResources;

// Members are destroyed in reverse order, so the two groups are released before the TestApp whose
// stage they were made on. The default constructor delegates to the one taking options, which lets
// a derived fixture start the app differently and still get the same tile and letter.
class PrimitivesTest : public ::testing::Test {
 protected:
  PrimitivesTest() : PrimitivesTest(TestApp::Options{}) {}
  explicit PrimitivesTest(TestApp::Options o) : t(o) {
    t.nextFrame();
    tile = engine::Group::create(&t.rt().stage());
    letter = engine::Group::create(&t.rt().stage());
    // The tile rests at 0.5 and the letter stays at 1, so a mix-up of the two objects' scales
    // shows up in the expectations.
    tile->xScale = tile->yScale = 0.5;
    tile->y = 160;
    letter->y = 160;
  }
  Primitives& prim() { return t.app().primitives(); }
  // Runs the next frame exactly `ms` after `origin` (frames are 33.3 ms apart, so each
  // sample must lie at least that far beyond the previous one).
  void frameAt(double origin, double ms) {
    double target = origin + ms;
    // The clock moves only by what is left until the target, because getTimer() already includes
    // the frames run so far.
    t.engine().clock().advance(target - t.rt().getTimer());
    t.nextFrame();
    // A failed ASSERT in a helper leaves only the helper. The calling test goes on, so its later
    // expectations may fail as well and this first message is the one to read.
    ASSERT_DOUBLE_EQ(t.rt().getTimer(), target);
  }
  TestApp t;
  engine::GroupPtr tile, letter;
};

// --- scale curves

struct CurveCase {
  // Matched by startCurve(), which picks the animation from this text.
  const char* primitive;
  double t;
  double s;  // the letter's scale; the tile shows half of it
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CurveCase. A failing case is then shown as, for example, bounce@207.
void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.primitive << "@" << c.t; }

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface and not through TestWithParam, which would bring in a second Test base.
class ScaleCurves : public PrimitivesTest, public ::testing::WithParamInterface<CurveCase> {};

// Any name other than bounce and inverse starts the closing animation, so a new curve needs its
// own branch here before it can be listed as a case.
void startCurve(Primitives& p, const std::string& name, const engine::GroupPtr& a, const engine::GroupPtr& b) {
  if (name == "bounce") p.animateTileBounce(a, b);
  else if (name == "inverse") p.animateTileInverseBounce(a, b);
  else p.animateClosingTile(a, b);
}

TEST_P(ScaleCurves, FollowTheKeyFrames) {
  const auto& c = GetParam();
  // The start time is read before the animation starts, with no frame in between, so c.t is the
  // animation's own elapsed time.
  double t0 = t.rt().getTimer();
  startCurve(prim(), c.primitive, tile, letter);
  frameAt(t0, c.t);
  EXPECT_NEAR(letter->xScale, c.s, 1e-9);
  EXPECT_NEAR(letter->yScale, c.s, 1e-9);
  // The tile's rest scale is 0.5, so a letter scale of 0.80 goes with a tile scale of 0.40.
  EXPECT_NEAR(tile->xScale, c.s / 2, 1e-9);
  EXPECT_NEAR(tile->yScale, c.s / 2, 1e-9);
  // The latest sample is at 290 ms and the animation must still count as running there. The rest
  // scales are set from 291 ms on.
  EXPECT_EQ(prim().runningCount(), 1u);
}

// The samples sit on both sides of the jumps between key frames. The bounce is at 0.80 at 207 ms
// and at 0.89 one millisecond later, so an off-by-one in a boundary comparison fails a case.
// Bounce and closing agree at 207 and 208 ms and part later: at 290 ms one is at 0.99 and the
// other at 0.01.
INSTANTIATE_TEST_SUITE_P(
    Primitives, ScaleCurves,
    ::testing::Values(CurveCase{"bounce", 40, 1.27}, CurveCase{"bounce", 42, 1.29}, CurveCase{"bounce", 207, 0.80},
                      CurveCase{"bounce", 208, 0.89}, CurveCase{"bounce", 290, 0.99},
                      CurveCase{"inverse", 40, 0.65}, CurveCase{"inverse", 42, 0.63},
                      CurveCase{"inverse", 207, 1.04}, CurveCase{"inverse", 208, 1.05},
                      CurveCase{"inverse", 290, 1.00}, CurveCase{"closing", 207, 0.80},
                      CurveCase{"closing", 208, 0.89}, CurveCase{"closing", 290, 0.01}));

TEST_F(PrimitivesTest, BounceEndsAtTheScalesOfTheCallWhateverTheyWere) {
  // Unequal scales, neither of them 0.5, separate the value used during the bounce from the value
  // restored after it.
  tile->xScale = 0.7;
  tile->yScale = 0.6;
  double t0 = t.rt().getTimer();
  prim().animateTileBounce(tile, letter);
  frameAt(t0, 207);
  // 0.40 is 0.80 times 0.5, not 0.80 times the 0.7 set above, which would be 0.56. While it runs,
  // this bounce ignores the tile's own scale.
  EXPECT_DOUBLE_EQ(tile->xScale, 0.40);
  frameAt(t0, 291);
  // The end brings back the scales found at the call, x and y separately.
  EXPECT_DOUBLE_EQ(tile->xScale, 0.7);
  EXPECT_DOUBLE_EQ(tile->yScale, 0.6);
  EXPECT_DOUBLE_EQ(letter->xScale, 1);
  EXPECT_EQ(prim().runningCount(), 0u);
}

// Unlike animateTileBounce, this variant multiplies the curve by each object's starting scale. At
// 207 ms the curve is at 0.80, so the tile shows 1 * 0.80 = 0.80 and the letter 0.8 * 0.80 = 0.64.
TEST_F(PrimitivesTest, RestScaledBounceScalesEachObjectFromItsOwnRest) {
  tile->xScale = tile->yScale = 1;
  letter->xScale = letter->yScale = 0.8;
  double t0 = t.rt().getTimer();
  prim().animateRestScaledBounce(tile, letter);
  frameAt(t0, 207);
  EXPECT_NEAR(tile->xScale, 0.80, 1e-9);
  EXPECT_NEAR(letter->yScale, 0.64, 1e-9);
  frameAt(t0, 300);
  EXPECT_DOUBLE_EQ(tile->xScale, 1);
  EXPECT_DOUBLE_EQ(letter->xScale, 0.8);
}

// --- a first frame after the whole duration applies the final state at once

struct LateCase {
  const char* name;
  double t;
  // Start and check both receive the tile and the letter, in that order. A case about one object
  // leaves the other parameter unnamed.
  std::function<void(Primitives&, const engine::GroupPtr&, const engine::GroupPtr&)> start;
  std::function<void(const engine::GroupPtr&, const engine::GroupPtr&)> check;
};

// Shows a failing case by its name, since the std::function members have no readable form.
void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class LateFirstFrame : public PrimitivesTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateFirstFrame, AppliesTheFinalState) {
  const auto& c = GetParam();
  // Half alpha lets both fades prove themselves, as fadeIn must reach 1 and fadeOut must reach 0.
  // The letter's y of 170 differs from the tile's 160, so the fall case can tell whose start
  // position is used at the end.
  tile->alpha = 0.5;
  letter->y = 170;
  double t0 = t.rt().getTimer();
  c.start(prim(), tile, letter);
  // No frame runs between the start and this one, so the final state must come from a single step
  // that skipped every phase.
  frameAt(t0, c.t);
  c.check(tile, letter);
  EXPECT_EQ(prim().runningCount(), 0u);
}

// Some cases use a time at or just past the end, such as 291 for inverse, 1001 for smallFloat and
// 833 for fall. The others use 5000 ms to show that a very late frame does not overshoot. Final
// values are compared with EXPECT_EQ because they are expected to be exact, not the rounded result
// of a curve.
INSTANTIATE_TEST_SUITE_P(
    Primitives, LateFirstFrame,
    ::testing::Values(
        LateCase{"bounce", 5000, [](auto& p, auto a, auto b) { p.animateTileBounce(a, b); },
                 [](auto a, auto b) {
                   EXPECT_EQ(a->xScale, 0.5);
                   EXPECT_EQ(b->yScale, 1);
                 }},
        LateCase{"inverse", 291, [](auto& p, auto a, auto b) { p.animateTileInverseBounce(a, b); },
                 [](auto a, auto b) {
                   EXPECT_EQ(a->yScale, 0.5);
                   EXPECT_EQ(b->xScale, 1);
                 }},
        LateCase{"closing", 5000, [](auto& p, auto a, auto b) { p.animateClosingTile(a, b); },
                 [](auto a, auto b) {
                   EXPECT_FALSE(a->isVisible);
                   EXPECT_FALSE(b->isVisible);
                 }},
        LateCase{"vanishing", 650, [](auto& p, auto, auto b) { p.animateVanishingText(b); },
                 [](auto, auto b) { EXPECT_FALSE(b->isVisible); }},
        LateCase{"shake", 5000, [](auto& p, auto a, auto b) { p.animateShakingTile(a, b, 16, 0, 150); },
                 [](auto a, auto b) {
                   EXPECT_EQ(a->y, 150);
                   EXPECT_EQ(b->y, 150);
                 }},
        LateCase{"smallFloat", 1001, [](auto& p, auto, auto b) { p.smallTextFloat(b); },
                 [](auto, auto b) {
                   EXPECT_FALSE(b->isVisible);
                   EXPECT_EQ(b->xScale, 1);
                   EXPECT_EQ(b->alpha, 1);
                 }},
        LateCase{"bigFloat", 5000, [](auto& p, auto, auto b) { p.bigTextFloat(b); },
                 [](auto, auto b) { EXPECT_FALSE(b->isVisible); }},
        LateCase{"fadeIn", 200, [](auto& p, auto a, auto) { p.animateFadeIn(a); },
                 [](auto a, auto) { EXPECT_EQ(a->alpha, 1); }},
        LateCase{"fadeOut", 5000, [](auto& p, auto a, auto) { p.animateFadeOut(a); },
                 [](auto a, auto) { EXPECT_EQ(a->alpha, 0); }},
        LateCase{"fall", 833, [](auto& p, auto a, auto b) { p.animateTileFall(a, b, 1, 1); },
                 [](auto a, auto b) {
                   EXPECT_EQ(a->y, 160);
                   EXPECT_EQ(b->y, 160);
                 }}));

// --- shake

TEST_F(PrimitivesTest, ShakeWaitsForItsDelayRampsPerPhaseAndEndsAtTheRestY) {
  double t0 = t.rt().getTimer();
  // The 16 is the delay in milliseconds and the 150 is the y at which both objects end. That y
  // differs from the starting 160, so being back at the start cannot be mistaken for having ended.
  prim().animateShakingTile(tile, letter, 16, 0, 150);
  // Here a is the height of a ramp, 10, and p the length of a phase in milliseconds. Six phases of
  // 58 make the 348 ms at which the shake ends.
  const double a = 160.0 / 16, p = 58;
  frameAt(t0, 34);  // phase 1: upwards
  // 18 ms past the delay the tile is 10 * 18 / 58, about 3.1, above its start. The ramps are
  // measured from 160, not from the rest y of 150.
  EXPECT_NEAR(tile->y, 160 - a * (34 - 16) / p, 1e-9);
  EXPECT_EQ(letter->y, tile->y);
  double held = tile->y;
  // The boundary is at 58 ms and does not include the delay: 70 is past it, although 16 + 58 = 74
  // is not.
  frameAt(t0, 70);  // phase boundary passed: the phase moves on, nothing moves
  EXPECT_EQ(tile->y, held);
  frameAt(t0, 104);  // phase 2: downwards
  // The delay counts again inside the second phase: 104 - 58 - 16 leaves 30 ms, so y is about
  // 165.2.
  EXPECT_NEAR(tile->y, 160 + a * (104 - 58 - 16) / p, 1e-9);
  frameAt(t0, 347);
  EXPECT_NE(tile->y, 150);
  frameAt(t0, 348);
  EXPECT_EQ(tile->y, 150);
  EXPECT_EQ(letter->y, 150);
  EXPECT_EQ(prim().runningCount(), 0u);
}

TEST_F(PrimitivesTest, ShakeDoesNotMoveBeforeItsDelay) {
  double t0 = t.rt().getTimer();
  prim().animateShakingTile(tile, letter, 50, 0, 150);
  // 40 ms is a real frame but still short of the 50 ms delay.
  frameAt(t0, 40);
  EXPECT_EQ(tile->y, 160);
  EXPECT_EQ(letter->y, 160);
}

TEST_F(PrimitivesTest, ShakeCancelAnyTimeLeavesBothAtTheRestY) {
  double t0 = t.rt().getTimer();
  auto h = prim().animateShakingTile(tile, letter, 16, 0, 150);
  frameAt(t0, 40);
  EXPECT_TRUE(h.isRunning());
  h.cancel();
  EXPECT_FALSE(h.isRunning());
  // cancel() itself puts both objects at the rest y; no frame runs between the call and this
  // check.
  EXPECT_EQ(tile->y, 150);
  EXPECT_EQ(prim().runningCount(), 0u);
  // A value no shake would produce, so any later write by a frame would be noticed.
  tile->y = letter->y = 999;
  t.runFor(100);
  EXPECT_EQ(tile->y, 999);  // stopped: later frames move nothing
  h.cancel();               // after the end, again
  // A second cancel() still writes the rest y, so a handle kept after the end can move objects
  // that have since been placed elsewhere.
  EXPECT_EQ(tile->y, 150);
  EXPECT_EQ(letter->y, 150);
}

// --- fall

TEST_F(PrimitivesTest, FallOfTheLastRowIsLinearAndEndsAtTheTilesStartY) {
  // The letter starts 15 below the tile, so the checks can show that it takes over the tile's y
  // and does not keep its own offset.
  letter->y = 175;
  double t0 = t.rt().getTimer();
  prim().animateTileFall(tile, letter, 3, 6);
  frameAt(t0, 100);
  // 100 of 833 ms is 0.12005, used as 0.12, so the tile is 72 below its start, at y 232.
  EXPECT_NEAR(tile->y, 160 + 600 * 0.12, 1e-9);
  frameAt(t0, 500);
  EXPECT_NEAR(tile->y, 160 + 600 * 0.60, 1e-9);
  EXPECT_EQ(letter->y, tile->y);
  frameAt(t0, 833);
  // At the end the y jumps back from the bottom of the fall to where the tile started.
  EXPECT_EQ(tile->y, 160);
  EXPECT_EQ(letter->y, 160);  // the tile's start, not the letter's
}

// The distance carries a factor that grows with the frames run, 1.0 on the first and 1.1 on the
// second. The result therefore depends on how many frames were run as well as on the time, and an
// extra frameAt() in between would change the expected values.
TEST_F(PrimitivesTest, FallOfTheFirstRowAcceleratesPerFrame) {
  double t0 = t.rt().getTimer();
  prim().animateTileFall(tile, letter, 1, 1);
  frameAt(t0, 100);
  EXPECT_NEAR(tile->y, 160 + 600 * 1.0 * 0.12, 1e-9);
  frameAt(t0, 200);
  // 600 * 1.1 * 0.24 is 158.4, so y is 318.4; without the factor it would be 304.
  EXPECT_NEAR(tile->y, 160 + 600 * 1.1 * 0.24, 1e-9);
}

// --- floats and fades

TEST_F(PrimitivesTest, SmallFloatRisesFadesAndIsHiddenResetOnlyAfter1000Ms) {
  double t0 = t.rt().getTimer();
  prim().smallTextFloat(letter);
  frameAt(t0, 300);
  // The first phase covers 0.7 of the 46 units in 625 ms: at 300 ms that is 15.456, so y is
  // 144.544.
  EXPECT_NEAR(letter->y, 160 - 0.7 * 46 * 300 / 625, 1e-9);
  EXPECT_NEAR(letter->xScale, 1.38, 1e-9);
  frameAt(t0, 700);
  // 700 ms is 75 ms into the 250 ms second phase, which covers the other 0.3 of the rise: 46 *
  // 0.79 = 36.34, so y is 123.66. Alpha has lost the same 75 / 250 and stands at 0.7.
  double raised = 160 - 46 * (0.7 + 0.3 * 75 / 250);
  EXPECT_NEAR(letter->y, raised, 1e-9);
  EXPECT_NEAR(letter->alpha, 0.7, 1e-9);
  EXPECT_NEAR(letter->xScale, 1.86, 1e-9);
  // The rise is over by 875 ms, yet the text must stay visible up to and including 1000 ms.
  frameAt(t0, 1000);
  EXPECT_TRUE(letter->isVisible);
  frameAt(t0, 1034);
  EXPECT_FALSE(letter->isVisible);
  EXPECT_EQ(letter->xScale, 1);
  EXPECT_EQ(letter->alpha, 1);
  EXPECT_NEAR(letter->y, raised, 1e-9);  // left raised: a caller that reuses it sets y again
}

TEST_F(PrimitivesTest, BigFloatPhases) {
  double t0 = t.rt().getTimer();
  prim().bigTextFloat(letter);
  frameAt(t0, 100);
  // The expected 0.38 shows that the scale step is cut to hundredths; rounding 0.389 would give
  // 0.39.
  EXPECT_NEAR(letter->xScale, 1 + 0.38, 1e-9);  // 0.65 * 100 / 167 = 0.389
  frameAt(t0, 438);
  // The second phase starts at 167 ms and lasts 541, so u is about 0.501. The y uses u in full,
  // while alpha lands on 0.5 and not on 0.499.
  double u = (438.0 - 167) / 541;
  EXPECT_NEAR(letter->y, 160 - 72 * (0.7 + 0.3 * u), 1e-9);
  EXPECT_NEAR(letter->alpha, 0.5, 1e-9);
  EXPECT_NEAR(letter->xScale, 1.65 + 0.27, 1e-9);
}

TEST_F(PrimitivesTest, FadesRoundTheirAlphaToHundredths) {
  double t0 = t.rt().getTimer();
  prim().animateFadeIn(tile);
  prim().animateFadeOut(letter);
  // 101 ms of a 200 ms fade is 0.505, a value between two hundredths, and both directions must
  // show exactly 0.50.
  frameAt(t0, 101);
  EXPECT_NEAR(tile->alpha, 0.50, 1e-9);
  EXPECT_NEAR(letter->alpha, 0.50, 1e-9);
}

TEST_F(PrimitivesTest, VanishingTextShrinksInTwoPhases) {
  double t0 = t.rt().getTimer();
  prim().animateVanishingText(letter);
  frameAt(t0, 150);
  EXPECT_NEAR(letter->xScale, 0.85, 1e-9);
  frameAt(t0, 475);
  // A single even shrink through 0.85 at 150 ms would be at 0.525 here; 0.35 needs the faster
  // second phase.
  EXPECT_NEAR(letter->xScale, 0.35, 1e-9);
  EXPECT_TRUE(letter->isVisible);
}

// --- removed objects and errors

TEST_F(PrimitivesTest, ARemovedObjectIsNeverTouchedAgain) {
  double t0 = t.rt().getTimer();
  prim().animateTileBounce(tile, letter);
  frameAt(t0, 100);
  tile->removeSelf();
  // Read after the removal, so it is the value the animation must leave alone even at its end,
  // where it would otherwise restore the rest scale.
  double frozen = tile->xScale;
  frameAt(t0, 207);
  EXPECT_EQ(tile->xScale, frozen);
  // The other object's animation carries on as if both were still there.
  EXPECT_NEAR(letter->xScale, 0.80, 1e-9);
  frameAt(t0, 291);
  EXPECT_EQ(tile->xScale, frozen);
  EXPECT_EQ(letter->xScale, 1);

  // With every object gone the animation stops by itself.
  auto other = engine::Group::create(&t.rt().stage());
  prim().animateFadeOut(other);
  other->removeSelf();
  // The test gives up its own pointer too, so the next step has to cope with an object that nobody
  // here holds any more.
  other.reset();
  t.nextFrame();
  EXPECT_EQ(prim().runningCount(), 0u);
}

TEST_F(PrimitivesTest, MissingObjectAtTheCallIsACallerError) {
  EXPECT_THROW(prim().animateTileBounce(nullptr, letter), std::invalid_argument);
  // The call must throw before it registers anything, or a half-made animation would stay in the
  // count.
  EXPECT_EQ(prim().runningCount(), 0u);
}

class PrimitivesLogging : public PrimitivesTest {
 protected:
  // Static because it runs to build the argument for the base constructor, before any part of the
  // fixture exists.
  static TestApp::Options withLogFile() {
    // A function-local static keeps the folder until the program ends, so it outlives every
    // TestApp that was given its path.
    static TestResources res;
    res.write("content/variables.json", R"({"Logging": {"ANIMATIONS": true}, "LogToFile": true})");
    TestApp::Options o;
    o.resourceDir = res.path();
    return o;
  }
  PrimitivesLogging() : PrimitivesTest(withLogFile()) {}
  // Reads the whole log afresh on each call. If the file cannot be opened the result is an empty
  // string, and the find() checks of the callers then fail.
  std::string logText() {
    std::ifstream in(t.app().utils().logFilePath());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(PrimitivesLogging, AThrowingStepIsLoggedRecoveredAndStopped) {
  int steps = 0, recovered = 0;
  prim().start(
      "faulty",
      [&](double) {
        // Returning false keeps the animation running, so the first step asks for another and the
        // second one throws.
        if (++steps == 2) throw std::runtime_error("boom");
        return false;
      },
      [&] { ++recovered; });
  // 200 ms is enough for several frames, so steps staying at 2 proves that the animation was
  // stopped and not merely interrupted.
  t.runFor(200);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(recovered, 1);
  EXPECT_EQ(prim().runningCount(), 0u);
  EXPECT_NE(logText().find("ANIMATIONS Recovering from Animation Error:boom"), std::string::npos);

  // A recovery that throws goes no further either.
  prim().start("worse", [](double) -> bool { throw std::runtime_error("a"); }, [] { throw std::runtime_error("b"); });
  // One frame is enough: the first step throws, then its recovery, and neither exception may leave
  // nextFrame().
  t.nextFrame();
  EXPECT_EQ(prim().runningCount(), 0u);
}

TEST_F(PrimitivesLogging, PrimitivesLogTheirStartAndTheirEnd) {
  prim().animateFadeIn(tile);
  // Outlasts the 200 ms fade, so the end has been logged as well.
  t.runFor(300);
  auto text = logText();
  // The newline matters: without it the line about the end would match too, and a missing start
  // line would go unnoticed.
  EXPECT_NE(text.find("ANIMATIONS animateFadeIn\n"), std::string::npos);
  EXPECT_NE(text.find("ANIMATIONS animateFadeIn ended"), std::string::npos);
}

}  // namespace

/*
 * Checks that the profiler starts through init() when the resource switch is set, or through
 * enable(), and that its memory figures and report count are real.
 */
#include <gtest/gtest.h>

#include "app.h"
#include "profiling/profiler.h"
#include "startup/constants.h"
#include "support/testApp.h"

namespace {

using testing_support::TestApp;
using testing_support::TestResources;

TEST(Profiler, StartsFromTheSwitchOnceAndReportsRealFigures) {
  TestResources res;
  res.write("content/variables.json", R"({"Profiling": true})");
  TestApp::Options o;
  o.resourceDir = res.path();
  TestApp t(o);
  auto& p = t.app().profiler();
  EXPECT_FALSE(p.isEnabled());
  p.init();
  // init() has already started it; a second start must not add a second timer, or one second would
  // give two reports.
  p.enable();
  EXPECT_TRUE(p.isEnabled());
  EXPECT_GT(p.getLuaMemoryUsed(), 0);
  // The image store counts bytes and the profiler gives whole kilobytes, so the division by 1024
  // drops the remainder.
  EXPECT_EQ(p.getTextureMemoryUsed(), static_cast<long>(t.rt().images().bytes() / 1024));
  t.runFor(1000);
  EXPECT_EQ(p.reports(), 1);  // one report per second, whatever enable() was called twice
  EXPECT_EQ(p.lastHeapKb(), p.getLuaMemoryUsed());
}

TEST(Profiler, OffByDefaultEnableSetsTheSwitch) {
  TestApp t;
  auto& p = t.app().profiler();
  p.init();
  EXPECT_FALSE(p.isEnabled());
  EXPECT_FALSE(t.app().constants().enableProfiling);
  p.enable();
  EXPECT_TRUE(t.app().constants().enableProfiling);
  // The wrapper must pass arguments and result through: 2 and 3 still give 5.
  auto wrapped = p.attachCallstack([](int a, int b) { return a + b; });
  EXPECT_EQ(wrapped(2, 3), 5);
}

}  // namespace

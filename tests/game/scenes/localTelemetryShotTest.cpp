// A real frame of the local telemetry viewer in a window (under Xvfb). With TINDRAL_SHOT_DIR
// set, the picture is kept there.
#include <gtest/gtest.h>

#include "app.h"
#include "plugins/tovaWrapper.h"
#include "storyboard/storyboard.h"
#include "support/pngShot.h"
#include "support/testApp.h"
#include "support/testEngine.h"
#include "support/windowRuntime.h"

namespace {

TEST(LocalTelemetryShot, RowsReadAndTheRedOneStandsOut) {
  testing_support::TestResources res;
  for (const char* f : {"content/fonts.json", "content/plugins/ZelkEvents.json", "content/plugins/ZelkTrackingEvent.json",
                        "content/plugins/ZelkTrackingKey.json", "content/plugins/tovaCustomEventsfree.json"})
    res.copyFromBuild(f);
  res.write("content/variables.json", R"({"Logging": {"TRACKING": true, "TOVA": false, "NATIVE": false}})");
  testing_support::TempDir dir;
  std::string why;
  auto rt = testing_support::makeWindowRuntime(dir.path(), why, res.path());
  if (!rt) GTEST_SKIP() << why;
  {
    game::App app(*rt);
    app.start();
    app.tovaWrapper().init();
    for (const char* e : {"APPSTART_NORMALLY", "USER_RESOURCE_LEVEL", "TUTORIAL_FUNNEL_UPGRADE", "INVALID_WORD"})
      app.tovaWrapper().sendTrackingEvent(e, "ENUMERATION", "x");
    app.storyboard().init();
    app.storyboard().gotoScene("scenes.localTelemetry", {});
    for (int i = 0; i < 10; ++i) rt->step();
    const std::string path = dir.path() + "/localTelemetry.png";
    std::string error;
    ASSERT_TRUE(rt->backend().screenshot(*rt, path, &error)) << error;
    testing_support::keepShot(path);
    testing_support::Png shot(path);
    ASSERT_TRUE(shot.ok());
    // The third event row (USER_RESOURCE_LEVEL has no id on iOS) is red at its right end.
    auto red = shot.content(300, 50 * 2 + 25);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 60);
    auto white = shot.content(300, 50 + 25);
    EXPECT_GT(white.g, 200);
  }
}

}  // namespace

/*
 * Starts the game app over a resource folder the test fills and checks what constants() then
 * holds. The switch tests write content/variables.json before the app starts, because the values
 * are read during the start and the later expectations only look at the finished struct. Other
 * tests swap the device profile instead of the file, or call parseBuild directly without an app.
 * Where a start-up error is expected, the start is held back until the log is being captured.
 */
#include <gtest/gtest.h>

#include "app.h"
#include "startup/constants.h"
#include "plugins/nativeWrapper.h"
#include "startup/fonts.h"
#include "support/testApp.h"

namespace {

using testing_support::TestApp;
using testing_support::TestResources;

struct SwitchCase {
  const char* name;
  const char* variables;  // nullptr: no file
  int common, nudge, post, silent, maxBlocking;
  double timeout;
};

class SwitchResolution : public ::testing::TestWithParam<SwitchCase> {};

// The expected numbers show the chain: a specific count falls back to RetryCount, and that falls
// back to 1. Nudge and post go straight to RetryCount, not through GetRetryCount: with RetryCount
// 3 and GetRetryCount 0, common is 0 while the other three are 3.
TEST_P(SwitchResolution, FallsBackThroughItsChain) {
  const auto& c = GetParam();
  TestResources res;
  if (c.variables) res.write("content/variables.json", c.variables);
  TestApp::Options o;
  o.resourceDir = res.path();
  TestApp t(o);
  const auto& k = t.app().constants();
  EXPECT_EQ(k.commonGetRequestRetries, c.common);
  EXPECT_EQ(k.nudgeGetRequestRetries, c.nudge);
  EXPECT_EQ(k.postRequestRetries, c.post);
  EXPECT_EQ(k.gameSilentRequestRetries, c.silent);
  EXPECT_EQ(k.clientMaxBlockingRequests, c.maxBlocking);
  EXPECT_DOUBLE_EQ(k.networkTimeout, c.timeout);
}

// Zero is a real setting, while false, null and text count as absent. Counts are held between 0
// and 1000, so 1e12 and 2.5e300, both too large for an int, give 1000, and -4 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, SwitchResolution,
    ::testing::Values(
        SwitchCase{"noFile", nullptr, 1, 1, 1, 1, 2, 30},
        SwitchCase{"notAnObject", "[3]", 1, 1, 1, 1, 2, 30},
        SwitchCase{"zeroIsSet", R"({"RetryCount": 3, "GetRetryCount": 0})", 0, 3, 3, 3, 2, 30},
        SwitchCase{"falseAndNullAreAbsent", R"({"RetryCount": 2, "GetRetryCount": false, "PostRetryCount": null})", 2, 2,
                   2, 2, 2, 30},
        SwitchCase{"ownSwitches", R"({"NudgeRetryCount": 4, "SilentRetryCount": 5, "MaxBlockingRequests": 3,
                                      "NetworkTimeout": 12.5})",
                   1, 4, 1, 5, 3, 12.5},
        SwitchCase{"notANumberIsIgnored", R"({"RetryCount": "3", "MaxBlockingRequests": false})", 1, 1, 1, 1, 2, 30},
        SwitchCase{"countsAreClamped", R"({"RetryCount": 1e12, "GetRetryCount": -4, "MaxBlockingRequests": 2.5e300})",
                   0, 1000, 1000, 1000, 1000, 30}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Constants, BooleanSwitches) {
  TestResources res;
  res.write("content/variables.json", R"({"NoAnimations": true, "NoDictionaryValidation": 1, "Profiling": false,
                                         "LogToFile": null})");
  TestApp::Options o;
  o.resourceDir = res.path();
  TestApp t(o);
  const auto& k = t.app().constants();
  EXPECT_TRUE(k.noAnimations);
  EXPECT_TRUE(k.noDictValidation);
  EXPECT_FALSE(k.enableProfiling);
  EXPECT_FALSE(k.logToFile);
}

TEST(Constants, AMissingOrBrokenSwitchFileIsReported) {
  TestResources res;
  TestApp::Options o;
  o.resourceDir = res.path();
  // Both apps below share these options, so each has to be started by hand once its native wrapper
  // is ready.
  o.start = false;
  {
    TestApp t(o);
    t.app().nativeWrapper().init();  // capture the native log from here on
    t.app().start();
    EXPECT_TRUE(t.hasError("variables: cannot read"));
  }
  // Valid up to the colon and then cut off, so the file can be read but not parsed, which gives a
  // different message from the missing file above.
  res.write("content/variables.json", "{\"Logging\": ");
  TestApp t(o);
  t.app().nativeWrapper().init();
  t.app().start();
  EXPECT_TRUE(t.hasError("does not hold a JSON object"));
}

TEST(Constants, PlatformScreenAndFixedValues) {
  engine::DeviceProfile android;
  android.platform = "android";
  android.pixelWidth = 640;
  android.pixelHeight = 1136;
  TestApp::Options o;
  o.profile = android;
  TestApp a(o);
  const auto& k = a.app().constants();
  EXPECT_TRUE(k.android);
  EXPECT_EQ(k.clientPlatform, "android");
  EXPECT_FALSE(k.simulator);
  EXPECT_DOUBLE_EQ(k.resolution.gameScreenTileYOffset, 2);
  EXPECT_EQ(a.app().fonts().universFont, "content/fonts/UniversLTStd-XBlackObl");

  TestApp ios;
  const auto& i = ios.app().constants();
  EXPECT_FALSE(i.android);
  EXPECT_EQ(i.clientPlatform, "ios");
  EXPECT_DOUBLE_EQ(i.resolution.gameScreenTileYOffset, 0);
  EXPECT_EQ(ios.app().fonts().hvnFontBold, "HelveticaNeueLTStd-BdCn");
  EXPECT_EQ(i.diskTotalRequiredSpace, 5);
  EXPECT_EQ(i.preFallPauseAnimTime, 84);
  EXPECT_GE(i.build.version, i.minimumVersion);
  EXPECT_FALSE(i.enterprise);
}

// Separators and leading letters do not matter: "v2014-1" gives 2014 and 1. A text with a single
// number leaves the version at 0.
TEST(Constants, BuildTextIsReadAsTwoNumbers) {
  auto b = game::Constants::parseBuild("2013.1202");
  EXPECT_EQ(b.year, 2013);
  EXPECT_EQ(b.version, 1202);
  b = game::Constants::parseBuild("v2014-1");
  EXPECT_EQ(b.year, 2014);
  EXPECT_EQ(b.version, 1);
  b = game::Constants::parseBuild("2014");
  EXPECT_EQ(b.version, 0);
}

}  // namespace

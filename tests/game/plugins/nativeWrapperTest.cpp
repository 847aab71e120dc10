/*
 * Checks the native wrapper through a TestApp whose device profile and extension flag are set per
 * test. Answers are read from the wrapper itself, their effects from the runtime behind it: the
 * badge, opened URLs, native alerts, the exit flag and the settings file in the documents folder.
 * With the extension present the answers come from the profile or the disk; without it they are
 * constants. Alerts and timers take effect on later frames, so a test has to run a frame or some
 * time before it checks the outcome.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app.h"
#include "network/activityIndicatorManager.h"
#include "plugins/nativeWrapper.h"
#include "startup/settings.h"
#include "startup/utils.h"
#include "support/testApp.h"

namespace {

using engine::Json;
using testing_support::TestApp;
using testing_support::TestResources;

TestApp::Options withInfo(Json info, bool extension = true) {
  TestApp::Options o;
  o.profile.info = std::move(info);
  o.nativeExtension = extension;
  return o;
}

TEST(NativeWrapper, IsInfoValueTrue) {
  // The values cover each JSON type the lookup has to judge. Upper case "TRUE", the single letter
  // "t", "yes", the number 2 and a real true count as true; "no", an empty string, 0, false and an
  // array do not, even though the array is not empty.
  TestApp t(withInfo({{"a", "TRUE"}, {"b", "t"}, {"c", "yes"}, {"d", 2}, {"e", "no"}, {"f", ""}, {"g", 0},
                      {"h", true}, {"i", false}, {"j", Json::array({1})}}));
  auto& nw = t.app().nativeWrapper();
  for (const char* k : {"a", "b", "c", "d", "h"}) EXPECT_TRUE(nw.isInfoValueTrue(k)) << k;
  for (const char* k : {"e", "f", "g", "i", "j", "absent"}) EXPECT_FALSE(nw.isInfoValueTrue(k)) << k;
  EXPECT_EQ(nw.getInfoValue("c"), "yes");
  // A missing key reads as JSON null rather than throwing, which is why "absent" could be asked
  // for as a truth value above.
  EXPECT_TRUE(nw.getInfoValue("absent").is_null());
}

TEST(NativeWrapper, WithoutTheExtensionEveryOperationGivesItsFixedAnswer) {
  // The profile holds values that differ from the fixed answers, for example Region "FR" against
  // the expected "NA", so a wrapper that still read the profile would fail here.
  TestApp t(withInfo({{"Region", "FR"}, {"PurchaseType", "paid"}, {"a", "yes"}, {"LaunchableApps", {"fb://"}}}, false));
  auto& nw = t.app().nativeWrapper();
  EXPECT_EQ(nw.extension(), nullptr);
  // 10485760 is 10 * 1024 * 1024, a flat 10 MiB whatever the disk holds.
  EXPECT_EQ(nw.getFreeSpace(), 10485760u);
  EXPECT_EQ(nw.getRegion(), "NA");
  EXPECT_EQ(nw.getPurchaseType(), "free");
  EXPECT_FALSE(nw.isPaidVersion());
  EXPECT_TRUE(nw.getInfoValue("a").is_null());
  EXPECT_FALSE(nw.isInfoValueTrue("a"));
  EXPECT_FALSE(nw.canLaunchApp("fb://x"));
  EXPECT_FALSE(nw.adjustVolume("Up"));
  // The badge still reaches the native layer without the extension.
  nw.setBadgeNumber(3);
  EXPECT_EQ(t.rt().native().badge(), 3);
  // Without the extension exit() neither ends the app nor saves, so no settings file may appear.
  nw.exit();
  EXPECT_FALSE(t.rt().exitRequested());
  EXPECT_FALSE(t.rt().files().exists(game::Settings::fileName, engine::BaseDir::documents));
}

TEST(NativeWrapper, TheStandInAnswersFromTheDeviceProfileAndTheRealDisk) {
  TestApp t(withInfo({{"Region", "FR"}, {"PurchaseType", "paid"}, {"LaunchableApps", {"fb://", "tindral:"}}}));
  auto& nw = t.app().nativeWrapper();
  EXPECT_EQ(nw.getRegion(), "FR");
  EXPECT_TRUE(nw.isPaidVersion());
  auto real = t.rt().files().freeSpace(engine::BaseDir::temporary);
  ASSERT_TRUE(real);
  // Both sizes become double before the subtraction, since an unsigned difference would wrap when
  // the second reading is larger. The 256 MiB margin allows for other programs using the disk
  // between the two readings.
  double diff = static_cast<double>(nw.getFreeSpace()) - static_cast<double>(*real);
  EXPECT_LT(std::abs(diff), 256.0 * 1024 * 1024);
  EXPECT_TRUE(nw.canLaunchApp("fb://profile"));
  EXPECT_FALSE(nw.canLaunchApp("https://example.com"));
  nw.launchApp("tindral:open");
  nw.launchApp("other://x");
  EXPECT_TRUE(t.rt().native().openedURLs().empty()) << "the player is asked first";
  auto ask = t.rt().native().currentAlert();
  ASSERT_TRUE(ask);
  // Button 2 accepts and button 1 declines. The answer is handled on the next frame, hence
  // nextFrame() before the URLs are compared.
  t.rt().native().clickAlert(ask, 2);
  t.nextFrame();
  EXPECT_EQ(t.rt().native().openedURLs(), std::vector<std::string>{"tindral:open"});
  nw.launchApp("fb://profile");
  t.rt().native().clickAlert(t.rt().native().currentAlert(), 1);
  t.nextFrame();
  EXPECT_EQ(t.rt().native().openedURLs(), std::vector<std::string>{"tindral:open"}) << "declined";

  // A FreeSpace entry in the profile takes the place of the real disk figure: 4194304 comes back
  // unchanged.
  TestApp small(withInfo({{"FreeSpace", 4194304}}));
  EXPECT_EQ(small.app().nativeWrapper().getFreeSpace(), 4194304u);
}

TEST(NativeWrapper, ExitSavesTheSettingsAndEndsTheApp) {
  TestApp t;
  t.app().settings().set("tutorialPlayed", true);
  t.app().nativeWrapper().exit();
  EXPECT_TRUE(t.rt().exitRequested());
  auto saved = t.rt().files().read(game::Settings::fileName, engine::BaseDir::documents);
  ASSERT_TRUE(saved);
  EXPECT_EQ(Json::parse(*saved)["tutorialPlayed"], true);
}

TEST(NativeWrapper, LogErrorGoesToTheNativeErrorLog) {
  TestApp t;
  // Emptying the log first lets the exact comparison ignore anything written while the app
  // started.
  t.clearErrors();
  t.app().nativeWrapper().logError("bad thing");
  EXPECT_EQ(t.errorLines(), std::vector<std::string>{"bad thing"});
}

TEST(NativeWrapper, SuspendShowsTheBusyIndicatorUntilResume) {
  TestApp t;
  auto& aim = t.app().activityIndicatorManager();
  t.rt().dispatchSystemEvent(engine::SystemEventType::applicationSuspend);
  // Two suspends are followed by a single resume. If the suspends were counted, the indicator
  // would still be showing after it.
  t.rt().dispatchSystemEvent(engine::SystemEventType::applicationSuspend);
  EXPECT_TRUE(aim.isVisible(game::ActivityCategory::suspend));
  EXPECT_TRUE(t.rt().native().activityIndicator());
  t.rt().dispatchSystemEvent(engine::SystemEventType::applicationResume);
  EXPECT_FALSE(aim.isVisible(game::ActivityCategory::suspend));
  EXPECT_FALSE(t.rt().native().activityIndicator());
}

TEST(NativeWrapper, AnExceptionInATimerShowsTheCrashAlertWhoseButtonExits) {
  TestResources res;
  res.write("content/variables.json", "{}");
  res.write("content/strings/lang/eng_us.json",
            R"({"PopUp_Crash_Title": "Oops", "PopUp_Crash_NotRecovered_Message": "Tindral must close.",
                "PopUp_Crash_NotRecovered_Button": "Quit"})");
  TestApp::Options o;
  o.resourceDir = res.path();
  TestApp t(o);
  // This value is not saved explicitly anywhere in the test, so finding it in the file at the end
  // shows that the alert's button saves on its way out.
  t.app().settings().set("nbGuestGamesPlayed", 2);
  t.app().utils().showAlert("Earlier", "", {"OK"});
  t.rt().performWithDelay(100, [] { throw std::runtime_error("timer went wrong"); });
  // 200 ms takes the run past the timer's 100 ms, so the exception has been thrown and handled
  // when the alert is read.
  t.runFor(200);
  EXPECT_FALSE(t.rt().exitRequested());
  auto a = t.engine().currentAlert();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->title, "Oops");  // the crash alert replaced the earlier one
  EXPECT_EQ(a->message, "Tindral must close.");
  EXPECT_EQ(a->buttons, std::vector<std::string>{"Quit"});
  EXPECT_EQ(t.rt().native().openAlerts().size(), 1u);
  t.engine().answerAlert(1);
  t.nextFrame();
  EXPECT_TRUE(t.rt().exitRequested());
  EXPECT_EQ(t.rt().exitCode(), 0);
  auto saved = t.rt().files().read(game::Settings::fileName, engine::BaseDir::documents);
  ASSERT_TRUE(saved);
  EXPECT_EQ(Json::parse(*saved)["nbGuestGamesPlayed"], 2);
}

TEST(NativeWrapper, WithoutTheExtensionAnUncaughtErrorShowsNoCrashAlert) {
  TestApp t(withInfo(Json::object(), false));
  t.rt().performWithDelay(0, [] { throw std::runtime_error("boom"); });
  t.runFor(100);
  EXPECT_EQ(t.engine().currentAlert(), nullptr);
  EXPECT_TRUE(t.rt().exitRequested());  // the engine's own handling ends the process
}

}  // namespace

/*
 * Runs the app's start on fake platform and network services and a virtual clock. The boot first
 * brings up the platform SDK, then checks the free space, starts the services and chooses between
 * the onboarding and the login flow by the saved played flag. The onboarding leads from tutorial
 * page 1 through a match to page 2, and whichever way it ends, it sets the flag and starts the
 * login flow once; reachability then decides the next scene. The fakes record their calls in
 * order, so the cases compare whole sequences as well as counts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/modules/screenModsRig.h"
#include "network/activityIndicatorManager.h"
#include "scenes/game.h"
#include "spriteVane/atlasManager.h"
#include "scenes/tutorial.h"
#include "startup/boot.h"
#include "startup/responder.h"
#include "startup/settings.h"
#include "storyboard/storyboard.h"
#include "support/bootFakes.h"

namespace {

using game::Boot;
using testing_support::BootFakes;
using testing_support::TestApp;

// The profile holds the free space in bytes: 100 MiB become 104857600.
TestApp::Options device(const std::string& platform = "ios", double freeMiB = 100) {
  TestApp::Options o;
  o.profile.platform = platform;
  o.profile.info["FreeSpace"] = freeMiB * 1024 * 1024;
  return o;
}

// One app on its fake online services, with the helpers the onboarding cases share.
struct Launch {
  // The fakes attach to the app, so the app is declared first: it is built before them and
  // outlives them. They are in place before any case calls boot.
  explicit Launch(TestApp::Options o = device()) : t(o), f(t.app()) {}
  Boot& boot() { return t.app().boot(); }
  game::Storyboard& board() { return t.app().storyboard(); }
  std::string scene() { return board().getCurrentSceneName(); }
  // Null while another scene is shown or none is; the tap helpers need the tutorial to be current.
  std::shared_ptr<game::TutorialScreen> tutorial() {
    auto s = std::dynamic_pointer_cast<game::TutorialScene>(board().getScene("scenes.tutorial"));
    return s ? s->screen() : nullptr;
  }
  void tap(const engine::DisplayObjectPtr& o) {
    auto b = o->contentBounds();
    t.engine().tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  void tapDone() { tap(tutorial()->doneArea()); }
  void tapSkip() { tap(tutorial()->skipArea()); }
  std::shared_ptr<game::GameScreen> gameScreen() {
    auto s = std::dynamic_pointer_cast<game::GameScene>(board().getScene("scenes.game"));
    return s ? s->screen() : nullptr;
  }
  bool indicatorUp() { return t.app().activityIndicatorManager().isVisible(game::ActivityCategory::transition); }

  TestApp t;
  BootFakes f;
};

// Inherits the helpers, so a case calls them directly, and each case gets a fresh app.
class BootRun : public ::testing::Test, public Launch {};

TEST_F(BootRun, StepsInOrderThenPageOneAtOnce) {
  // The shell's launch message comes once the platform SDK is up, before page 1's step.
  int launches = 0;
  // Has to be set before the boot. The callback writes into the platform fake's own list, which is
  // what makes its place among the SDK calls visible.
  boot().setShellLaunch([&] {
    ++launches;
    f.platform.calls.push_back("launch");
    t.app().responder().write("launch", engine::Json::object());
  });
  boot().boot();
  // The exact lists below would show every step twice if the second call did anything.
  boot().boot();  // once
  std::vector<std::string> net = {"hold",           "initDictionary",    "initRequestQueue",
                                  "initSocialNetwork", "startConnectivity", "getAboutPage"};
  EXPECT_EQ(f.net.calls, net);
  EXPECT_EQ(f.platform.calls,
            (std::vector<std::string>{"initTova", "launch", "onGameStartLoading", "initAttribution"}));
  EXPECT_EQ(f.platform.funnel, std::vector<int>{1});
  EXPECT_EQ(launches, 1);
  EXPECT_EQ(scene(), "scenes.tutorial");  // instant: no slide
  EXPECT_EQ(tutorial()->pageAlone(), 1);
  // Network failures are still held back during the onboarding; its end releases them.
  EXPECT_TRUE(f.net.held);
  EXPECT_FALSE(boot().loginFlowStarted());
}

// The parameter is the free space in MiB.
class BootSpace : public ::testing::TestWithParam<double> {};

TEST_P(BootSpace, FiveMebibytesGoOnLessStopsWithTheAlertThatQuits) {
  const double mib = GetParam();
  TestApp t(device("ios", mib));
  BootFakes f(t.app());
  t.app().boot().boot();
  t.runFor(100);
  // The limit itself is enough: 5.0 goes on, while 4.99, about 10 KiB less, stops.
  const bool enough = mib >= 5;
  EXPECT_EQ(t.app().boot().servicesStarted(), enough);
  if (enough) return;
  // Nothing of the network starts before the space is there: failures are held, no more.
  EXPECT_EQ(f.net.calls, std::vector<std::string>{"hold"});
  EXPECT_EQ(f.net.count("getAboutPage"), 0);
  EXPECT_EQ(t.app().storyboard().getCurrentSceneName(), "");
  EXPECT_EQ(f.platform.calls, std::vector<std::string>{"initTova"});
  ASSERT_TRUE(t.engine().currentAlert());
  EXPECT_EQ(t.engine().currentAlert()->title, "Out of space");
  // With no space left, not even the settings file may be written yet.
  EXPECT_FALSE(t.rt().files().exists("settings", engine::BaseDir::documents));
  // The no-space screen's report resumes the boot once.
  t.app().boot().onEnoughSpace();
  // A second report must not start the services again, hence the counts of exactly 1 below.
  t.app().boot().onEnoughSpace();
  EXPECT_TRUE(t.app().boot().servicesStarted());
  EXPECT_EQ(f.net.count("getAboutPage"), 1);
  EXPECT_EQ(f.platform.count("initAttribution"), 1);
}

INSTANTIATE_TEST_SUITE_P(Free, BootSpace, ::testing::Values(5.0, 4.99));

TEST(BootNoSpace, TheAlertsButtonQuits) {
  TestApp t(device("ios", 1));
  BootFakes f(t.app());
  t.app().boot().boot();
  t.runFor(50);
  t.engine().answerAlert(1);
  t.runFor(50);
  EXPECT_TRUE(t.rt().exitRequested());
}

TEST(BootAndroid, LaunchImageBySizeAndTheSdkWaitEndsAt3000) {
  EXPECT_EQ(Boot::launchImageFor(320, 480), "Default~iphone.png");
  EXPECT_EQ(Boot::launchImageFor(768, 1024), "Default-Portrait~ipad.png");
  EXPECT_EQ(Boot::launchImageFor(1536, 2048), "Default-Portrait@2x~ipad.png");
  // Width and height are not interchangeable: 768 by 1024 gives the plain image, the same numbers
  // swapped give the @2x one.
  EXPECT_EQ(Boot::launchImageFor(1024, 768), "Default-Portrait@2x~ipad.png");
  TestApp t(device("android"));
  BootFakes f(t.app());
  t.app().boot().boot();
  EXPECT_EQ(f.platform.count("initTova"), 0);  // the SDK comes up on its own there
  // The two looks, at 2800 and 3200 ms, enclose the limit of 3000 ms. The SDK never reports ready
  // here, so only that limit can end the wait.
  t.runFor(2800);
  EXPECT_FALSE(t.app().boot().servicesStarted());
  t.runFor(400);
  EXPECT_TRUE(t.app().boot().servicesStarted());
  // Asked without the create flag, so a factory can come back only if the boot itself has made it.
  EXPECT_TRUE(t.app().atlasManager().get("content.atlasses.pallixSheet", false));
}

TEST(BootAndroid, AReadySdkEndsTheWaitWithThePreload) {
  TestApp t(device("android"));
  BootFakes f(t.app());
  f.platform.tovaReady = true;
  t.app().boot().boot();
  // The limit of 2900 ms lies below the 3000 ms of the wait, so passing shows that the ready SDK
  // ended it and not the timeout.
  EXPECT_TRUE(t.engine().runUntil([&] { return t.app().boot().servicesStarted(); }, 2900));
}

// --- the onboarding, on the virtual clock

TEST_F(BootRun, FullOnboardingThenOneLoginFlow) {
  boot().boot();
  tapDone();  // page 1's button: the tutorial match
  t.runFor(600);
  EXPECT_EQ(scene(), "scenes.game");
  EXPECT_EQ(f.platform.funnel.back(), 4);
  // The match ends; the screen runs its exit command at the turn's and at the match's end.
  gameScreen()->onEndTurn();
  gameScreen()->onEndGame();
  t.runFor(600);
  EXPECT_EQ(scene(), "scenes.tutorial");
  EXPECT_EQ(tutorial()->pageAlone(), 2);
  // The match alone does not count as played: the flag is set when page 2 is done.
  EXPECT_FALSE(t.app().settings().get("tutorialPlayed"));
  tapDone();
  // The second tap would start a second login flow if the ending were not taken once; the counts
  // of 1 below rule that out.
  tapDone();
  t.runFor(100);
  EXPECT_TRUE(t.app().settings().isOn("tutorialPlayed"));
  EXPECT_EQ(f.net.count("startCheckOnResume"), 1);
  EXPECT_EQ(f.net.count("initAds"), 1);
  EXPECT_FALSE(f.net.held);
  // Nothing reachable is known yet: the scene waits, under the busy indicator.
  EXPECT_EQ(scene(), "scenes.tutorial");
  EXPECT_TRUE(indicatorUp());
  // The first report of a reachable network is what lets the waiting flow go on: it tries one
  // automatic connect and moves to the login scene.
  f.net.update(true);
  EXPECT_EQ(f.net.count("tryAutoConnect"), 1);
  t.runFor(600);
  EXPECT_EQ(scene(), "scenes.login");
  EXPECT_FALSE(indicatorUp());
}

// Each way to leave the onboarding must save the flag and start the login flow exactly once, even
// when a second ending follows.
TEST_F(BootRun, EveryEndingOfTheOnboardingWinsOnce) {
  struct Case {
    const char* name;
    std::function<void(Launch&)> play;
    // How often funnel step 5 is expected: it belongs to quitting the match, so a skip gives 0.
    int quitSteps;
  } cases[] = {
      {"skip", [](Launch& r) { r.tapSkip(); }, 0},
      {"skip twice", [](Launch& r) { r.tapSkip(); r.tapSkip(); }, 0},
      {"quit", [](Launch& r) { r.tapDone(); r.t.runFor(600); r.boot().onOnboardingTutorialQuit(); }, 1},
      {"quit, then the match's end",
       [](Launch& r) {
         r.tapDone();
         r.t.runFor(600);
         // Held here because the quit may take the screen away from the storyboard, and its late
         // end of the match is still to be played.
         auto screen = r.gameScreen();
         r.boot().onOnboardingTutorialQuit();
         screen->onEndGame();
         r.t.runFor(600);
         EXPECT_NE(r.scene(), "scenes.tutorial");
       },
       1},
  };
  for (const auto& c : cases) {
    // The onboarding ends once in the life of an app, so every case needs its own.
    Launch r;
    r.boot().boot();
    c.play(r);
    r.t.runFor(100);
    EXPECT_TRUE(r.t.app().settings().isOn("tutorialPlayed")) << c.name;
    EXPECT_NE(r.t.rt().files().read("settings", engine::BaseDir::documents).value_or("").find("tutorialPlayed"),
              std::string::npos)
        << c.name;
    EXPECT_EQ(r.f.net.count("startCheckOnResume"), 1) << c.name;
    EXPECT_EQ(std::count(r.f.platform.funnel.begin(), r.f.platform.funnel.end(), 5), c.quitSteps) << c.name;
  }
}

// An onboarding cut short before its end shows again from page 1 at the next start.
TEST(BootOnboarding, ARunEndedOnPageTwoStartsOnPageOne) {
  // Each launch has a documents folder of its own; this one stands outside the loop and carries
  // the files from the first run to the second.
  testing_support::TempDir docs;
  TestApp::Options o = device();
  for (int run = 0; run < 2; ++run) {
    Launch r(o);
    // Must come before the boot, which reads the settings. In the first run there is nothing to
    // copy yet.
    std::filesystem::copy(docs.path(), r.t.engine().documentsDir(), std::filesystem::copy_options::recursive |
                                                                      std::filesystem::copy_options::overwrite_existing);
    r.boot().boot();
    EXPECT_EQ(r.tutorial()->pageAlone(), 1) << run;
    r.tapDone();
    r.t.runFor(600);
    r.gameScreen()->onEndGame();
    r.t.runFor(600);
    EXPECT_EQ(r.tutorial()->pageAlone(), 2);
    // Forces the settings to disk at this point, so the second run starts from what a player
    // stopped on page 2 would have left.
    r.t.app().settings().save();  // a suspend on page 2
    std::filesystem::copy(r.t.engine().documentsDir(), docs.path(), std::filesystem::copy_options::recursive |
                                                                      std::filesystem::copy_options::overwrite_existing);
  }
}

// --- the login flow

TEST(BootLoginFlow, AReturningPlayerGoesStraightToTheLoginFlow) {
  // The settings text is written as the file of an earlier run, and the second field says whether
  // the onboarding is expected.
  struct Case {
    const char* settings;
    bool onboarding;
  } cases[] = {
      {R"({"tutorialPlayed": true})", false},
      {R"({"tutorialPlayed": "no"})", false},  // set: anything but absent or false
      {R"({"tutorialPlayed": false})", true},
      {R"(["tutorialPlayed"])", true},          // not an object: kept aside, read as defaults
      {"not json", true},
  };
  for (const auto& c : cases) {
    Launch r;
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before the boot reads it.
    std::ofstream(r.t.engine().documentsDir() + "/settings") << c.settings;
    r.boot().boot();
    EXPECT_EQ(r.boot().loginFlowStarted(), !c.onboarding) << c.settings;
    EXPECT_EQ(r.scene() == "scenes.tutorial", c.onboarding) << c.settings;
  }
}

// Not reachable means two things: before the first poll the answer is unknown and the flow waits,
// after it the player is sent to the scene for no connection.
TEST(BootLoginFlow, ReachabilityDecidesTheScene) {
  struct Case {
    const char* name;
    bool firstPollDone, reachable;
    const char* scene;
  } cases[] = {
      {"before the first poll", false, false, ""},
      {"reachable", true, true, "scenes.login"},
      {"unreachable after the first poll", true, false, "scenes.noConnection"},
  };
  for (const auto& c : cases) {
    Launch r;
    std::ofstream(r.t.engine().documentsDir() + "/settings") << R"({"tutorialPlayed": true})";
    r.f.net.firstPollPending = !c.firstPollDone;
    r.f.net.reachable = c.reachable;
    r.boot().boot();
    // Right after the boot the indicator is up in every case, even where the answer is already
    // known; it goes when a scene has been entered.
    EXPECT_TRUE(r.indicatorUp()) << c.name;
    r.t.runFor(600);
    EXPECT_EQ(r.scene(), c.scene) << c.name;
    // An empty scene name stands for still waiting, the one case in which the indicator stays.
    EXPECT_EQ(r.indicatorUp(), std::string(c.scene).empty()) << c.name;
    EXPECT_EQ(r.f.net.count("tryAutoConnect"), c.reachable ? 1 : 0) << c.name;
  }
}

TEST(BootLoginFlow, AFlapDuringAConnectStartsNoSecondConnect) {
  Launch r;
  std::ofstream(r.t.engine().documentsDir() + "/settings") << R"({"tutorialPlayed": true})";
  r.boot().boot();
  r.f.net.update(true);
  // Set by hand, so that the next two reports, lost and reachable again, fall into a running
  // connect.
  r.f.net.connecting = true;  // the automatic connect runs
  r.f.net.update(false);
  r.f.net.update(true);
  EXPECT_EQ(r.f.net.count("tryAutoConnect"), 1);
  r.t.runFor(1200);
  EXPECT_EQ(r.scene(), "scenes.login");
}

// --- the about page

TEST(BootAboutPage, ATemplateWithTheVersionWrittenWholeFailuresKeepTheEarlierOne) {
  // The second field leaves the version out. Only %s and %% are replaced, other percent signs stay
  // as they are, and a second %s becomes empty.
  struct Case {
    const char* page;
    std::string written;
  } cases[] = {
      {"v%s", "v"}, {"100%%", "100%"}, {"%d%n%x", "%d%n%x"}, {"end %", "end %"}, {"%s and %s", " and "},
  };
  for (const auto& c : cases) {
    Launch r;
    r.boot().boot();
    const std::string version = r.t.app().utils().getVersion();
    // The fake keeps the callback of the request; without a request it would be empty and the call
    // below would throw.
    ASSERT_TRUE(r.f.net.aboutOk);
    r.f.net.aboutOk(c.page);
    std::string expected = c.written;
    // The version goes in at the place of the first %s: "v%s" has it at index 1, so it follows the
    // "v", and "%s and %s" has it at 0.
    if (std::string(c.page).find("%s") != std::string::npos) expected.insert(std::string(c.page).find("%s"), version);
    // No expected text is "?", so a missing file fails the check instead of passing as an empty
    // one.
    EXPECT_EQ(r.t.rt().files().read("about.html", engine::BaseDir::temporary).value_or("?"), expected) << c.page;
  }
  Launch r;
  // Written before the boot, as a page left by an earlier download; the failed request must leave
  // it untouched.
  r.t.rt().files().writeAtomic("about.html", "earlier", engine::BaseDir::temporary);
  r.boot().boot();
  r.f.net.aboutFailed();
  EXPECT_EQ(r.t.rt().files().read("about.html", engine::BaseDir::temporary).value_or(""), "earlier");
  EXPECT_EQ(r.scene(), "scenes.tutorial");
  EXPECT_FALSE(r.t.engine().currentAlert());
}

// (A read-only folder does not stop root, who runs the CI: a folder in the file's place does.)
TEST(BootAboutPage, AFileThatCannotBeWrittenIsLoggedOnly) {
  Launch r;
  // The folder also has a child, so it cannot be replaced as an empty one could.
  std::filesystem::create_directories(r.t.engine().tempDir() + "/about.html/x");
  r.boot().boot();
  r.f.net.aboutOk("page %s");
  EXPECT_TRUE(std::filesystem::is_directory(r.t.engine().tempDir() + "/about.html"));
  // The failure stays out of the player's way: the onboarding is shown as usual and no alert
  // opens.
  EXPECT_EQ(r.scene(), "scenes.tutorial");
  EXPECT_FALSE(r.t.engine().currentAlert());
}

}  // namespace

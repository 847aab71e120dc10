/*
 * Runs the login and connection-lost scenes against fake platform and network services. The tests
 * enter a scene, touch its real buttons through the engine, and then compare the calls the fakes
 * recorded with the scene that is showing. A guest connect stays open until the test calls
 * finishConnect, which leaves room to act while it is still running.
 */
#include <gtest/gtest.h>

#include "game/modules/screenModsRig.h"
#include "lang/hal.h"
#include "modules/facebookLogoutPromptModule.h"
#include "scenes/login.h"
#include "scenes/noConnection.h"
#include "startup/settings.h"
#include "storyboard/storyboard.h"
#include "support/bootFakes.h"

namespace {

using screen_mods_rig::Rig;

class LoginScenes : public ::testing::Test {
 protected:
  LoginScenes() : f(r.t.app()) {}
  // The instant effect and a 50 ms run complete the change while staying well short of the
  // one-second connection check, which the test of leaving early relies on.
  void go(const std::string& scene) {
    game::SceneChangeOptions o;
    o.effect = "instant";
    r.t.app().storyboard().gotoScene(scene, o);
    r.t.runFor(50);
  }
  std::string scene() { return r.t.app().storyboard().getCurrentSceneName(); }
  // Null once the scene has been purged; lost() below works the same way, and a test uses that to
  // see that its scene is gone.
  std::shared_ptr<game::LoginScreen> login() {
    auto s = std::dynamic_pointer_cast<game::LoginScene>(r.t.app().storyboard().getScene("scenes.login"));
    return s ? s->screen() : nullptr;
  }
  std::shared_ptr<game::NoConnectScreen> lost() {
    auto s = std::dynamic_pointer_cast<game::NoConnectionScene>(r.t.app().storyboard().getScene("scenes.noConnection"));
    return s ? s->screen() : nullptr;
  }
  // Needs the login scene loaded, as the result of login() is used unchecked.
  void tapGuest() { r.tapOn(login()->layout()->button("inst_buttonHidden")); }
  void tapSocial() { r.tapOn(login()->socialArea()); }

  // Must stay declared before the fakes: members are built in declaration order, and the
  // constructor hands this rig's app to them.
  Rig r{{"scenes.mainMenu", "scenes.other"}};
  testing_support::BootFakes f;
};

TEST_F(LoginScenes, GuestLoginStoresTheMethodFirstAndOneConnectAtATime) {
  go("scenes.login");
  EXPECT_EQ(f.platform.funnel, std::vector<int>{7});
  EXPECT_EQ(f.platform.count("onGameLoaded"), 1);
  tapGuest();
  // Read from the file before the connect has finished, so the method is saved at the tap and not
  // on success.
  EXPECT_NE(r.settingsFile().find("\"lastConnectMethod\":\"qv\""), std::string::npos) << r.settingsFile();
  tapGuest();  // while the connect runs
  tapSocial();
  EXPECT_EQ(f.net.count("guestConnect"), 1);
  EXPECT_EQ(f.net.count("socialLogin"), 0);
  f.net.finishConnect(false);  // a server error: the queue's own alert and logout
  r.t.runFor(600);
  EXPECT_EQ(scene(), "scenes.login");
  // A failed connect leaves the stored method in place.
  EXPECT_EQ(r.t.app().settings().get("lastConnectMethod"), engine::Json("qv"));
  tapGuest();
  f.net.finishConnect(true);
  r.t.runFor(600);
  EXPECT_EQ(scene(), "scenes.mainMenu");
  EXPECT_EQ(f.platform.count("onGuestLogin"), 1);
  // Entry adds the 7 and the two accepted guest taps add an 8 each; the tap made during the
  // running connect adds nothing.
  EXPECT_EQ(f.platform.funnel, (std::vector<int>{7, 8, 8}));
}

TEST_F(LoginScenes, SlidingOffEitherButtonOnlyRestoresIt) {
  go("scenes.login");
  auto s = login();
  for (auto target : {std::static_pointer_cast<engine::DisplayObject>(s->socialArea()),
                      std::static_pointer_cast<engine::DisplayObject>(s->layout()->button("inst_buttonHidden"))}) {
    auto b = target->contentBounds();
    const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    // The touch starts at the button's centre and is released 40 units below its lower edge, so it
    // must not count as a tap.
    r.t.engine().touch(engine::TouchPhase::began, x, y);
    r.t.engine().touch(engine::TouchPhase::moved, x, b.yMax + 40);
    r.t.engine().touch(engine::TouchPhase::ended, x, b.yMax + 40);
    r.t.nextFrame();
  }
  EXPECT_EQ(f.net.count("socialLogin"), 0);
  EXPECT_EQ(f.net.count("guestConnect"), 0);
  // Zero is the labels' resting position, so no trace of the press is left.
  EXPECT_DOUBLE_EQ(s->socialLabel()->y, 0);
  EXPECT_DOUBLE_EQ(s->guestLabel()->y, 0);
}

// What a player sees: the header lines clear of the header band, each label across the middle
// of its button (the guest and logout buttons carry no mark beside the label).
TEST_F(LoginScenes, HeaderLinesClearTheBandAndLabelsSitAcrossTheirButtons) {
  go("scenes.login");
  auto s = login();
  auto& hal = r.t.app().hal();
  auto middle = [](const engine::DisplayObject& o) {
    auto b = o.contentBounds();
    return (b.xMin + b.xMax) / 2;
  };
  auto band = s->layout()->element("inst_popupHeaderNormal")->contentBounds();
  auto first = r.t.engine().findText(hal.text("Login_Header_Label2"));
  ASSERT_TRUE(first);
  // y grows downwards: the first line's top may touch the band's bottom edge but not rise above
  // it, and the second line starts below the first.
  EXPECT_GE(first->contentBounds().yMin, band.yMax);
  EXPECT_LT(first->contentBounds().yMax, r.t.engine().findText(hal.text("Login_Header_Label3"))->contentBounds().yMin);
  EXPECT_NEAR(middle(*s->guestLabel()), middle(*s->layout()->button("inst_buttonHidden")), 1);

  game::FacebookLogoutPromptParams p;
  p.group = r.t.rt().stage();
  auto prompt = game::FacebookLogoutPromptModule::create(p);
  for (auto [button, key] : {std::pair{"inst_buttonNo", "PopUp_Anonymous_Cancel_Button"},
                             std::pair{"inst_buttonYes", "PopUp_Anonymous_Logout_Button"}}) {
    auto label = r.t.engine().findText(hal.text(key));
    ASSERT_TRUE(label) << key;
    EXPECT_NEAR(middle(*label), middle(*prompt->layout()->button(button)), 1) << key;
  }
  // The prompt was given the stage as its group, so the test takes it down itself.
  prompt->removeSelf();
}

TEST_F(LoginScenes, TheSocialButtonLogsAConnectedPlayerOutFirst) {
  go("scenes.login");
  f.net.connected = true;
  tapSocial();
  // Comparing the whole list checks the order, logout before login, and also that nothing else was
  // called.
  EXPECT_EQ(f.net.calls, (std::vector<std::string>{"logout ", "socialLogin"}));
  EXPECT_TRUE(r.t.engine().pressKey("back"));
  EXPECT_TRUE(r.t.rt().exitRequested());
}

TEST_F(LoginScenes, ConnectionLostShowsItsAlertOncePerVisitAndChecksEverySecond) {
  go("scenes.noConnection");
  ASSERT_TRUE(r.t.engine().currentAlert());
  EXPECT_EQ(r.t.engine().currentAlert()->title, "Connection Lost");
  r.t.engine().answerAlert(1);
  r.t.nextFrame();
  // Reloading leaves and re-enters the scene, so it counts as a new visit and the alert must come
  // up again.
  r.t.app().storyboard().reloadScene();
  r.t.runFor(50);
  ASSERT_TRUE(r.t.engine().currentAlert());  // exit cleared the mark
  r.t.engine().answerAlert(1);
  EXPECT_TRUE(lost()->checkPending());
  // Long enough for about three one-second checks; with the network still unreachable, none of
  // them may leave the scene.
  r.t.runFor(3100);
  EXPECT_EQ(scene(), "scenes.noConnection");
  f.net.reachable = true;
  r.t.runFor(1000);
  // Just one check falls within this further second, hence a single attempt.
  EXPECT_EQ(f.net.count("tryAutoConnect"), 1);
  r.t.runFor(600);
  EXPECT_EQ(scene(), "scenes.login");
  EXPECT_FALSE(lost());  // the login scene purges the others
}

TEST_F(LoginScenes, LeavingBeforeTheFirstCheckArmsNoOther) {
  go("scenes.noConnection");
  // Holding the screen here lets it be asked about its timer after the scene was left, even if the
  // storyboard has dropped it.
  auto s = lost();
  go("scenes.other");
  EXPECT_FALSE(s->checkPending());
  // Reachable now, so a check still running would have something to act on; 2000 ms covers two of
  // its periods.
  f.net.reachable = true;
  f.net.connecting = true;
  r.t.runFor(2000);
  EXPECT_EQ(f.net.count("tryAutoConnect"), 0);
  EXPECT_EQ(scene(), "scenes.other");
}

}  // namespace

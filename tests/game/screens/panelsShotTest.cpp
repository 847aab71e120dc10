// Real frames of the guest prompts, the logout warning, the not-enough-tokens popup, the login, no-space and connection-lost
// screens in a window
// (under Xvfb), on the two screen shapes. With TINDRAL_SHOT_DIR set, the pictures are kept there.
#include <gtest/gtest.h>

#include "app.h"
#include "modules/facebookConnectPromptModule.h"
#include "modules/facebookLogoutPromptModule.h"
#include "modules/facebookMTXPrompt.h"
#include "modules/facebookRandomPromptModule.h"
#include "modules/notEnoughTokensModule.h"
#include "startup/boot.h"
#include "storyboard/storyboard.h"
#include "support/pngShot.h"
#include "support/testEngine.h"
#include "support/windowRuntime.h"

namespace {

// The parameter is the window's width and height in pixels.
class PanelsShot : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    engine::DeviceProfile profile;
    profile.pixelWidth = GetParam().first;
    profile.pixelHeight = GetParam().second;
    std::string why;
    rt = testing_support::makeWindowRuntime(dir.path(), why, TINDRAL_RESOURCE_DIR, nullptr, profile);
    // The skip returns from SetUp with app still null. TearDown runs all the same, and resetting
    // null pointers does nothing.
    if (!rt) GTEST_SKIP() << why;
    app = std::make_unique<game::App>(*rt);
    app->start();
    app->boot().showBackground();
    app->storyboard().init();
  }
  void TearDown() override {
    // The app was built on a reference to the runtime, so it has to be destroyed before it.
    app.reset();
    rt.reset();
  }
  // Steps whole frames until the runtime's own timer has moved on by ms, so the last frame may
  // overshoot the end a little.
  void run(double ms) {
    const double end = rt->getTimer() + ms;
    while (rt->getTimer() < end) rt->step();
  }
  // Every text of the scene reads on what lies behind it.
  void textsRead(const std::string& scene, const std::string& name) {
    auto s = app->storyboard().getScene(scene);
    ASSERT_TRUE(s && s->view);
    // Reads the picture of the latest shoot call, so the scene must have been shot just before and
    // not changed since.
    testing_support::Png shot(lastShot_);
    testing_support::expectTextsRead(*rt, shot, *s->view, name);
  }
  void shoot(std::string name) {
    // The size goes in front of the last four characters, so name must end in an extension such as
    // .png: login.png becomes login-640x960.png.
    name.insert(name.size() - 4, "-" + std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second));
    lastShot_ = dir.path() + "/" + name;
    const std::string path = dir.path() + "/" + name;
    std::string error;
    EXPECT_TRUE(rt->backend().screenshot(*rt, path, &error)) << error;
    testing_support::keepShot(path);
    testing_support::Png shot(path);
    ASSERT_TRUE(shot.ok());
    // Something lighter than the curtain-dimmed background stands in the middle: the panel.
    auto c = shot.at(320, 400 + (GetParam().second - 960) / 2);
    // The sample point moves down by half the extra height: y is 400 at 960 pixels and 488 at
    // 1136. The three channels add up to at most 765, and a sum of 300 or less counts as no panel.
    EXPECT_GT(c.r + c.g + c.b, 300) << name << " " << testing_support::str(c);
  }

  std::string lastShot_;
  testing_support::TempDir dir;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<game::App> app;
};

TEST_P(PanelsShot, PromptsAndTheLoginAndMessageScreens) {
  game::FacebookPromptParams p;
  p.group = rt->stage();
  p.message = "Log in with Facebook to play your friends.";
  p.playBtnText = "NEW GAME";
  game::FacebookLogoutPromptParams l;
  l.group = rt->stage();
  std::vector<std::pair<std::shared_ptr<game::ModalPopup>, std::string>> prompts = {
      {game::FacebookConnectPromptModule::create(p), "prompt-connect.png"},
      {game::FacebookRandomPromptModule::create(p), "prompt-incentive.png"},
      {game::FacebookMTXPrompt::create(p), "prompt-purchase.png"},
      {game::FacebookLogoutPromptModule::create(l), "prompt-logout.png"},
      {game::NotEnoughTokensModule::create({rt->stage()}), "prompt-not-enough-tokens.png"},
  };
  // All five prompts are created on the same stage, so they are hidden first. The loop then shows
  // one at a time, and no picture contains two panels.
  for (auto& [prompt, name] : prompts) prompt->hide();
  run(50);
  for (auto& [prompt, name] : prompts) {
    prompt->show();
    run(50);
    shoot(name);
    prompt->hide();
    run(50);
  }
  game::SceneChangeOptions o;
  o.effect = "instant";
  app->storyboard().gotoScene("scenes.noSpace", o);
  run(100);
  shoot("no-space.png");
  app->storyboard().gotoScene("scenes.login", o);
  run(100);
  shoot("login.png");
  textsRead("scenes.login", "login");
  app->storyboard().gotoScene("scenes.noConnection", o);
  run(100);
  // The native alert goes first: the screen beneath is what stays.
  rt->native().clickAlert(rt->native().currentAlert(), 1);
  // The alert has been dismissed by now; these frames let the app react to the click before the
  // picture is taken.
  run(100);
  shoot("connection-lost.png");
}

INSTANTIATE_TEST_SUITE_P(Screens, PanelsShot, ::testing::Values(std::pair{640, 960}, std::pair{640, 1136}));

}  // namespace

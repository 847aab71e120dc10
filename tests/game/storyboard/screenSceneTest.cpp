/*
 * Follows a screen through the life of the ScreenScene that wraps it: built and entered with the
 * scene's params, given the back key, told of the exit and removed on a purge. TestScreen writes
 * each call into a trace, whose order the single test compares.
 */
#include <gtest/gtest.h>

#include "storyboard/screenScene.h"
#include "storyboardRig.h"

using storyboard_rig::Rig;
using storyboard_rig::Trace;

namespace {

// Shared by the whole file, because the scene creates the screen itself through the static
// create() and offers no way to pass a trace in. The test clears it first.
std::shared_ptr<Trace> screenTrace = std::make_shared<Trace>();

class TestScreen : public game::BaseModule, public game::Screen {
 public:
  static std::shared_ptr<TestScreen> create(const game::ScreenParams& p) { return game::instantiate<TestScreen>(p); }
  void onEnter(const game::SceneParams& p) override { screenTrace->push_back("onEnter" + storyboard_rig::describe(p)); }
  void onExit() override { screenTrace->push_back("onExit"); }
  bool onBackKeyPressed(const engine::KeyEvent& e) override {
    screenTrace->push_back("back:" + e.phase);
    return true;
  }
  void removeSelf() override {
    screenTrace->push_back("removeSelf");
    // The base call has to stay, as it does the real removal.
    BaseModule::removeSelf();
  }

 protected:
  // Lets game::ClassAccess reach the protected build().
  friend struct game::ClassAccess;
  void build(const game::ScreenParams& p) {
    BaseModule::build(p);
    screenTrace->push_back("new" + storyboard_rig::describe(p.sceneParams));
  }
};

class TestScene : public game::ScreenScene<TestScreen> {
 public:
  explicit TestScene(game::App& a) : ScreenScene(a) { transitionIndicator = true; }
  const std::shared_ptr<TestScreen>& screen() const { return screen_; }
};

TEST(ScreenScene, WrapsItsScreenThroughTheSceneEvents) {
  Rig r;
  screenTrace->clear();
  // Kept outside the storyboard so the scene can still be asked for its screen after the purge.
  std::shared_ptr<TestScene> scene;
  r.sb().registerScene("scenes.test", [&](game::App& a) { return scene = std::make_shared<TestScene>(a); });
  auto& indicator = r.t->app().activityIndicatorManager();
  game::SceneChangeOptions o;
  o.effect = "slideLeft";
  o.params = storyboard_rig::pageParams(2);
  r.sb().gotoScene("scenes.test", o);
  EXPECT_EQ(*screenTrace, (Trace{"new(page=2)", "onEnter(page=2)"}));
  EXPECT_EQ(scene->screen()->group()->parent(), scene->view.get());
  EXPECT_TRUE(indicator.isVisible(game::ActivityCategory::transition));
  r.t->runFor(500);
  EXPECT_FALSE(indicator.isVisible(game::ActivityCategory::transition));
  EXPECT_TRUE(r.t->engine().pressKey("back"));
  EXPECT_FALSE(r.t->rt().exitRequested());
  r.go("a", "instant");
  // Purging leaves the current scene alone, so "a" has to be entered first.
  r.sb().purgeAll();
  EXPECT_EQ(*screenTrace, (Trace{"new(page=2)", "onEnter(page=2)", "back:down", "back:up", "onExit", "removeSelf"}));
  EXPECT_EQ(scene->screen(), nullptr);
}

}  // namespace

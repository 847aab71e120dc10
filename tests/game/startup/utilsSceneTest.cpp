/*
 * Checks how Utils changes scenes: as a command to run later, at once, or after a delay. The
 * storyboard rig records the scene callbacks, which take() hands to the tests.
 */
#include <gtest/gtest.h>

#include "../storyboard/storyboardRig.h"
#include "startup/utils.h"

using storyboard_rig::Rig;
using storyboard_rig::Trace;

namespace {

TEST(UtilsScene, GotoSceneGivesACommandThatReadsItsOptionsWhenItRuns) {
  Rig r;
  auto& u = r.t->app().utils();
  auto opts = std::make_shared<game::SceneOptions>();
  game::Command toB = u.gotoScene("scenes.b", opts);
  ASSERT_TRUE(toB);
  r.t->runFor(100);
  EXPECT_EQ(r.sb().getCurrentSceneName(), "");  // nothing until it runs
  opts->effect = "instant";
  opts->params = storyboard_rig::pageParams(3);
  toB();
  EXPECT_EQ(r.take(), (Trace{"b:create(page=3)", "b:willEnter(page=3)", "b:enter(page=3)"}));

  // Defaults: a 500 ms slide to the left.
  game::SceneOptions now;
  now.immediate = true;
  // With immediate set the change starts inside the call, so the returned command is empty.
  EXPECT_FALSE(u.gotoScene("scenes.a", now));
  EXPECT_DOUBLE_EQ(r.view("a")->x, 320);
  r.t->runFor(400);
  // Input stays locked during the slide: at 400 ms it is still running, at 540 ms the 500 ms are
  // over.
  EXPECT_TRUE(r.sb().isInputLocked());
  r.t->runFor(140);
  EXPECT_FALSE(r.sb().isInputLocked());
}

TEST(UtilsScene, WithoutASceneNameTheCommandAssertsAndChangesNothing) {
  Rig r;
  auto& u = r.t->app().utils();
  game::SceneOptions now;
  now.immediate = true;
  u.gotoScene("", now);
  ASSERT_TRUE(r.t->engine().currentAlert());
  EXPECT_EQ(r.t->engine().currentAlert()->message, "ERROR: Calling utils.goToScene() without a scene name to go to");
  // The empty trace shows that no scene callback ran.
  EXPECT_TRUE(r.take().empty());
}

TEST(UtilsScene, DelayedGotoSceneChangesAfterItsDelay) {
  Rig r;
  auto& u = r.t->app().utils();
  game::SceneOptions o;
  o.effect = "instant";
  o.immediate = true;  // the delay still holds
  u.delayedGotoScene(1, "scenes.c", o);
  EXPECT_TRUE(r.take().empty());
  r.t->nextFrame();
  EXPECT_EQ(r.sb().getCurrentSceneName(), "scenes.c");
  // A command outliving its app does nothing.
  game::Command late = u.gotoScene("scenes.a", game::SceneOptions{});
  // From here on u refers to a destroyed object, so the command itself has to notice that the app
  // is gone.
  r.t.reset();
  late();
}

}  // namespace

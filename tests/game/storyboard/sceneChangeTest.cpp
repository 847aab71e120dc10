/*
 * Pins down the order of scene events, the positions of the views and the input lock while the
 * storyboard changes scenes. Each test drives a Rig, whose recording scenes write their events
 * into one trace, and take() cuts that trace into the part since the last look. Instant changes
 * finish inside the call, while slides need frames to run before the old scene gets didExit and
 * the new one enter. Requests made during a change wait in a queue, and several tests ask for them
 * from inside a scene event.
 */
#include <gtest/gtest.h>

#include "storyboardRig.h"

using storyboard_rig::Rig;
using storyboard_rig::Trace;

namespace {

TEST(SceneChange, FirstChangeSlidesTheNewSceneInWithoutAnOldOne) {
  Rig r;
  r.go("a", "slideLeft");
  EXPECT_EQ(r.take(), (Trace{"a:create", "a:willEnter"}));
  EXPECT_TRUE(r.sb().isInputLocked());
  EXPECT_DOUBLE_EQ(r.view("a")->x, 320);  // just right of the visible screen
  EXPECT_EQ(r.sb().getCurrentSceneName(), "scenes.a");
  EXPECT_EQ(r.sb().getPrevious(), "");
  r.t->runFor(500);
  EXPECT_EQ(r.take(), (Trace{"a:enter"}));
  EXPECT_FALSE(r.sb().isInputLocked());
  EXPECT_DOUBLE_EQ(r.view("a")->x, 0);
}

TEST(SceneChange, SlideLeftMovesBothViewsWithInOutEasing) {
  Rig r;
  r.go("a", "instant");
  r.take();
  r.go("b", "slideLeft", 500, storyboard_rig::pageParams(2));
  EXPECT_EQ(r.take(), (Trace{"b:create(page=2)", "a:exit", "b:willEnter(page=2)"}));
  EXPECT_EQ(r.sb().getPrevious(), "scenes.a");
  auto ease = engine::easingByName("inOutQuad");
  for (int i = 0; i < 8; ++i) r.t->nextFrame();
  // The instant change took no frame, so the slide starts at time zero and the timer over 500 is
  // its progress. A quarter of the way, inOutQuad gives 2 * 0.25 * 0.25 = 0.125, which puts b at
  // 280 and a at -40.
  double f = ease(r.t->rt().getTimer() / 500);
  EXPECT_NEAR(r.view("b")->x, 320 * (1 - f), 1e-6);
  EXPECT_NEAR(r.view("a")->x, -320 * f, 1e-6);
  EXPECT_TRUE(r.take().empty());
  r.t->runFor(300);
  EXPECT_EQ(r.take(), (Trace{"a:didExit", "b:enter(page=2)"}));
  EXPECT_DOUBLE_EQ(r.view("a")->x, -320);
  EXPECT_FALSE(r.view("a")->isVisible);
  EXPECT_DOUBLE_EQ(r.view("b")->x, 0);
  EXPECT_FALSE(r.sb().isInputLocked());
}

TEST(SceneChange, SlidesStartAndEndBeyondTheLetterbox) {
  // 768 x 1024 pixels: the content is letterboxed 20 units on each side.
  engine::DeviceProfile p;
  // The height sets the scale: 1024 / 480 = 2.133 pixels per unit, so 768 pixels are 360 units
  // wide. That is 40 more than the content's 320, half of it on each side, and a view has to
  // travel 320 + 20 = 340 to be out of sight.
  p.pixelWidth = 768;
  p.pixelHeight = 1024;
  struct Case {
    const char* effect;
    double newStart, oldEnd;
  } cases[] = {{"slideLeft", 340, -340}, {"slideRight", -340, 340}};
  for (const auto& c : cases) {
    Rig r(p);
    r.go("a", "instant");
    r.go("b", c.effect, 200);
    EXPECT_DOUBLE_EQ(r.view("b")->x, c.newStart) << c.effect;
    r.t->runFor(200);
    EXPECT_DOUBLE_EQ(r.view("a")->x, c.oldEnd) << c.effect;
    EXPECT_DOUBLE_EQ(r.view("b")->x, 0) << c.effect;
  }
  // The input lock covers the letterbox bands too.
  Rig r(p);
  auto b = r.sb().inputLock()->contentBounds();
  EXPECT_DOUBLE_EQ(b.xMin, -20);
  EXPECT_DOUBLE_EQ(b.width(), 360);
}

TEST(SceneChange, InstantRunsEveryEventAtOnceAndOnlyThenTheQueue) {
  Rig r;
  r.go("a", "instant");
  // The request comes while a is leaving, yet b still gets its enter before c is even created.
  r.scenes["a"]->on["exit"] = [&] { r.go("c", "instant"); };  // asked for inside the change
  r.go("b", "instant");
  EXPECT_EQ(r.take(), (Trace{"a:create", "a:willEnter", "a:enter", "b:create", "a:exit", "b:willEnter", "a:didExit",
                             "b:enter", "c:create", "b:exit", "c:willEnter", "b:didExit", "c:enter"}));
  EXPECT_FALSE(r.sb().isInputLocked());
  EXPECT_EQ(r.sb().getCurrentSceneName(), "scenes.c");
  EXPECT_EQ(r.sb().getPrevious(), "scenes.b");
}

TEST(SceneChange, AChangeToTheCurrentSceneReloadsItWithEmptyParams) {
  Rig r;
  r.go("a", "instant", 500, storyboard_rig::pageParams(1));
  r.take();
  r.go("a", "slideLeft", 500, storyboard_rig::pageParams(2));
  // The trace shows no page, so the new params are not passed on. The slide is not used either:
  // all four events have arrived when the call returns, and the view is neither destroyed nor
  // created.
  EXPECT_EQ(r.take(), (Trace{"a:exit", "a:didExit", "a:willEnter", "a:enter"}));
  EXPECT_FALSE(r.sb().isInputLocked());
  EXPECT_EQ(r.sb().getPrevious(), "");
}

TEST(SceneChange, PurgedScenesAreCreatedAgainWithTheParamsOfTheirNextChange) {
  Rig r;
  r.go("a", "instant");
  r.go("b", "instant");
  r.take();
  // Keeps the old view alive past the purge, so that its removal can be checked.
  auto firstView = r.view("a");
  r.t->rt().dispatchMemoryWarning();  // nothing subscribed: purge by hand below
  r.sb().purgeAll();
  EXPECT_EQ(r.take(), (Trace{"a:destroy"}));
  EXPECT_TRUE(firstView->isRemoved());
  EXPECT_EQ(r.view("a"), nullptr);
  EXPECT_NE(r.view("b"), nullptr);  // the current scene stays
  r.go("a", "instant", 500, storyboard_rig::pageParams(2));
  EXPECT_EQ(r.take(), (Trace{"a:create(page=2)", "b:exit", "a:willEnter(page=2)", "b:didExit", "a:enter(page=2)"}));

  // A reload with purge: destroyed and created again in place, below the input lock.
  r.sb().reloadScene(true);
  // The scene was last entered with page 2, but the reload runs with empty params.
  EXPECT_EQ(r.take(), (Trace{"a:exit", "a:didExit", "a:destroy", "a:create", "a:willEnter", "a:enter"}));
  auto& stage = *r.sb().stage();
  // The last child of the stage is drawn on top. A view created in place must not end up above the
  // lock, or touches would reach it during the next change.
  EXPECT_EQ(stage.child(stage.numChildren() - 1), r.sb().inputLock());
  EXPECT_GE(stage.indexOf(r.view("a").get()), 0);

  // removeScene forgets the scene object: the next change makes a new one.
  auto before = r.scenes["b"];
  r.sb().removeScene("scenes.b");
  EXPECT_EQ(r.sb().getScene("scenes.b"), nullptr);
  r.go("b", "instant");
  EXPECT_NE(r.scenes["b"], before);
}

TEST(SceneChange, APurgeDuringASlideCannotHoldTheChange) {
  Rig r;
  r.go("a", "instant");
  r.go("b", "slideLeft");
  r.t->runFor(100);
  r.sb().purgeScene("scenes.a");  // the old view goes while it slides out
  r.t->runFor(500);
  EXPECT_FALSE(r.sb().isInputLocked());
  EXPECT_EQ(r.take().back(), "b:enter");
}

// A request is compared only with the head of the queue, not with its tail. In "c, d, d" the head
// is c, so the second d stays and enters d again as a reload; in "c, d, c" the last request
// matches the head and is dropped.
TEST(SceneChange, QueueDropsOnlyARequestNamingTheSceneAtItsHead) {
  struct Case {
    std::vector<std::string> asked;  // while a slide to "a" runs
    std::vector<std::string> entered;
  } cases[] = {
      {{"c", "c"}, {"a", "c"}},
      {{"c", "d", "d"}, {"a", "c", "d", "d"}},
      {{"c", "d", "c"}, {"a", "c", "d"}},
  };
  for (const auto& c : cases) {
    Rig r;
    r.go("b", "instant");
    r.go("a", "slideLeft", 100);
    for (auto& s : c.asked) r.go(s, "slideRight", 100);
    r.t->runFor(1000);
    std::vector<std::string> entered;
    // Relies on tags of one letter and on changes without params, since a param text would follow
    // ":enter".
    for (auto& e : r.take())
      if (e.size() > 2 && e.substr(1) == ":enter") entered.push_back(e.substr(0, 1));
    entered.erase(entered.begin());  // "b", the scene before
    EXPECT_EQ(entered, c.entered) << c.asked.size();
  }
}

TEST(SceneChange, AChangeAskedForDuringASlideWaitsForTheCompletion) {
  Rig r;
  r.go("a", "instant");
  r.scenes["a"]->on["exit"] = [&] { r.go("c", "instant"); };
  r.go("b", "slideLeft");
  // The exit event comes as the slide starts, so the request is already queued when gotoScene
  // returns and stays there until b has entered.
  EXPECT_EQ(r.sb().queuedChanges(), 1u);
  r.t->runFor(500);
  EXPECT_EQ(r.take(), (Trace{"a:create", "a:willEnter", "a:enter", "b:create", "a:exit", "b:willEnter", "a:didExit",
                             "b:enter", "c:create", "b:exit", "c:willEnter", "b:didExit", "c:enter"}));
}

TEST(SceneChange, AChangeAskedForDuringAReloadWaitsInTheQueue) {
  for (bool direct : {false, true}) {
    Rig r;
    r.go("a", "instant");
    r.take();
    r.scenes["a"]->on["willEnter"] = [&] {
      // Removes the action before asking for the change, so it runs once. Erasing it from within
      // is possible because record() calls a copy.
      r.scenes["a"]->on.erase("willEnter");
      r.go("b", "instant");
    };
    if (direct) r.sb().reloadScene();
    else r.go("a", "instant");
    // The reload ends first; only then does the change to b run.
    EXPECT_EQ(r.take(), (Trace{"a:exit", "a:didExit", "a:willEnter", "a:enter", "b:create", "a:exit", "b:willEnter",
                               "a:didExit", "b:enter"}))
        << (direct ? "reloadScene" : "gotoScene");
    EXPECT_EQ(r.sb().getCurrentSceneName(), "scenes.b");
    EXPECT_FALSE(r.sb().isInputLocked());
  }
}

TEST(SceneChange, UnknownScenesAreLoggedAndIgnored) {
  Rig r;
  r.go("a", "instant");
  r.take();
  r.sb().gotoScene("scenes.nowhere", {});
  EXPECT_TRUE(r.take().empty());
  EXPECT_EQ(r.sb().getCurrentSceneName(), "scenes.a");
  EXPECT_FALSE(r.sb().isInputLocked());
  // Queued behind a slide, it is skipped and the queue goes on.
  r.go("b", "slideLeft", 100);
  // An unknown name must not stop the queue: the change to c behind it still has to run.
  r.sb().gotoScene("scenes.nowhere", {});
  r.go("c", "instant");
  r.t->runFor(200);
  EXPECT_EQ(r.sb().getCurrentSceneName(), "scenes.c");
}

TEST(SceneChange, InputLockSwallowsTouchesAndTapsOnlyDuringAChange) {
  Rig r;
  r.go("a", "instant");
  int viewTaps = 0, appTaps = 0;
  auto target = r.t->rt().newRect(r.view("a").get(), 0, 0, 320, 480);
  target->addTapListener([&](engine::TapEvent&) { return ++viewTaps, true; });
  auto outside = r.t->rt().newRect(nullptr, 0, 0, 320, 480);  // above the stage
  outside->toBack();
  // Listens on the runtime, not on an object. Its count staying at 0 shows that the lock ends the
  // tap instead of merely covering the view.
  r.t->rt().addTapListener([&](const engine::TapEvent&) { return ++appTaps, true; });
  r.go("b", "slideLeft");
  r.t->engine().tap(10, 10);
  EXPECT_EQ(viewTaps, 0);
  EXPECT_EQ(appTaps, 0);
  r.t->runFor(500);
  // The slide has hidden a and its target, so a has to be current again before a tap can reach it.
  r.go("a", "instant");
  r.t->engine().tap(10, 10);
  EXPECT_EQ(viewTaps, 1);
}

}  // namespace

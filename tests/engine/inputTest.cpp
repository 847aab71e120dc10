/*
 * Checks how touches and taps find their way through the object tree: which listener hears them,
 * and how focus, alerts, the busy indicator, clips and removals change that. Most tests build a
 * Scene of overlapping squares, send touch phases at chosen points and compare the log its
 * listeners write, so both the receivers and their order are tested. A larger test compares the
 * quick hit test with the plain one at many scattered points while the tree changes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "support/testEngine.h"

using engine::TouchPhase;
using testing_support::TestEngine;

namespace {

// Three overlapping squares in a group: back (0..100), middle (50..150), front (75..175).
struct Scene {
  TestEngine te;
  engine::GroupPtr group;
  std::shared_ptr<engine::Rect> back, middle, front;
  std::vector<std::string> log;
  Scene() {
    group = te.rt().newGroup();
    group->name = "group";
    // Later children lie in front, so the squares are added from back to front.
    back = te.rt().newRect(group.get(), 0, 0, 100, 100);
    middle = te.rt().newRect(group.get(), 50, 50, 100, 100);
    front = te.rt().newRect(group.get(), 75, 75, 100, 100);
    back->name = "back";
    middle->name = "middle";
    front->name = "front";
  }
  // Logs "name:phase" for each touch event. The return value decides whether the event stops here
  // or goes on to the next object behind.
  void listen(const engine::DisplayObjectPtr& o, bool handles) {
    o->addTouchListener([this, o, handles](engine::TouchEvent& e) {
      log.push_back(o->name + ":" + engine::touchPhaseName(e.phase));
      return handles;
    });
  }
};

TEST(Input, TouchGoesTopDownToTheFirstListenerThatTakesIt) {
  struct Row {
    bool frontTakes, middleTakes;
    double x, y;
    std::vector<std::string> expected;
  };
  // (80, 80) lies in all three squares, while (60, 60) misses front, which starts at 75. The group
  // comes after its children, and it hears nothing at (300, 300), where none of them is hit.
  const Row rows[] = {
      {true, true, 80, 80, {"front:began"}},
      {false, true, 80, 80, {"front:began", "middle:began"}},
      {false, false, 80, 80, {"front:began", "middle:began", "back:began", "group:began"}},
      {false, false, 60, 60, {"middle:began", "back:began", "group:began"}},
      {false, false, 300, 300, {}},
  };
  for (const auto& r : rows) {
    Scene s;
    s.listen(s.front, r.frontTakes);
    s.listen(s.middle, r.middleTakes);
    s.listen(s.back, false);
    s.listen(s.group, false);
    s.te.touch(TouchPhase::began, r.x, r.y);
    EXPECT_EQ(s.log, r.expected) << r.x << "," << r.y;
  }
}

TEST(Input, InvisibleObjectsTakeInputOnlyWhenHitTestable) {
  Scene s;
  s.listen(s.front, true);
  s.listen(s.middle, true);
  s.front->isVisible = false;
  s.te.touch(TouchPhase::began, 80, 80);
  EXPECT_EQ(s.log, (std::vector<std::string>{"middle:began"}));
  s.log.clear();
  s.front->isHitTestable = true;
  s.te.touch(TouchPhase::began, 80, 80);
  EXPECT_EQ(s.log, (std::vector<std::string>{"front:began"}));
  s.log.clear();
  s.front->isHitTestable = false;
  s.front->isVisible = true;
  s.front->alpha = 0;  // fully transparent counts as invisible
  s.te.touch(TouchPhase::began, 80, 80);
  EXPECT_EQ(s.log, (std::vector<std::string>{"middle:began"}));
}

TEST(Input, FocusSendsTheRestOfTheTouchToOneObject) {
  Scene s;
  s.back->addTouchListener([&](engine::TouchEvent& e) {
    s.log.push_back(std::string("back:") + engine::touchPhaseName(e.phase));
    // Focus is given per touch id and ends with that touch. (160, 160) lies in front alone, so the
    // moved and ended entries of back show that position no longer decides.
    if (e.phase == TouchPhase::began) s.te.rt().setFocus(s.back, e.id);
    return true;
  });
  s.listen(s.front, true);
  s.te.touch(TouchPhase::began, 10, 10);
  s.te.touch(TouchPhase::moved, 160, 160);  // over front, but back has focus
  s.te.touch(TouchPhase::ended, 160, 160);
  s.te.touch(TouchPhase::began, 160, 160);  // focus ended with the touch
  EXPECT_EQ(s.log, (std::vector<std::string>{"back:began", "back:moved", "back:ended", "front:began"}));
}

TEST(Input, AppWideTapOnlyWhenNoObjectTookIt) {
  Scene s;
  int appTaps = 0, frontTaps = 0;
  s.te.rt().addTapListener([&](const engine::TapEvent&) { ++appTaps; return true; });
  s.front->addTapListener([&](engine::TapEvent&) { ++frontTaps; return true; });
  s.te.tap(160, 160);
  EXPECT_EQ(frontTaps, 1);
  EXPECT_EQ(appTaps, 0);
  s.te.tap(10, 10);  // back has no tap listener
  EXPECT_EQ(appTaps, 1);
  s.te.drag(10, 10, 200, 10);  // a drag is no tap
  EXPECT_EQ(appTaps, 1);
}

TEST(Input, RemovingAnObjectInsideItsListenerIsSafe) {
  Scene s;
  // Returning false lets the touch go on, but the objects behind have just left the tree with the
  // group. Delivery has to notice that and skip them, rather than follow the order as it stood
  // when the touch arrived.
  s.front->addTouchListener([&](engine::TouchEvent&) {
    s.front->removeSelf();
    s.group->removeSelf();
    return false;
  });
  s.listen(s.middle, true);
  s.te.touch(TouchPhase::began, 80, 80);
  EXPECT_TRUE(s.log.empty());  // middle was removed with its group before its turn
  EXPECT_TRUE(s.middle->isRemoved());
}

TEST(Input, NativeAlertIsModal) {
  Scene s;
  s.listen(s.front, true);
  auto a = s.te.rt().native().showAlert("t", "m", {"OK"}, nullptr);
  s.te.touch(TouchPhase::began, 160, 160);
  EXPECT_TRUE(s.log.empty());
  // Buttons count from 1. Closing the alert frees input at once; the next touch needs no frame in
  // between.
  s.te.rt().native().clickAlert(a, 1);
  s.te.touch(TouchPhase::began, 160, 160);
  EXPECT_EQ(s.log.size(), 1u);
}

TEST(Input, TakingTheFocusFromAnotherObjectCancelsItsTouch) {
  Scene s;
  s.front->addTouchListener([&](engine::TouchEvent& e) {
    s.log.push_back(std::string("front:") + engine::touchPhaseName(e.phase));
    if (e.phase == TouchPhase::began) s.te.rt().setFocus(s.front, e.id);
    // A holder that releases the focus while it hears the cancel must not undo the hand-over.
    if (e.phase == TouchPhase::cancelled) s.te.rt().setFocus(nullptr, e.id);
    return true;
  });
  s.listen(s.back, true);
  s.te.touch(TouchPhase::began, 160, 160);
  s.te.touch(TouchPhase::moved, 150, 140);
  // Front hears its cancelled before back gets a first event, and front's listener clears the
  // focus in the middle of the change. Back must still end up as the holder.
  s.te.rt().setFocus(s.back, 0);  // the back takes the touch over
  // This point is outside back, whose edge is at 100, so the event arrives by focus alone.
  s.te.touch(TouchPhase::moved, 140, 130);
  s.te.touch(TouchPhase::ended, 140, 130);
  EXPECT_EQ(s.log, (std::vector<std::string>{"front:began", "front:moved", "front:cancelled", "back:moved",
                                             "back:ended"}));
  s.te.rt().setFocus(s.back, 0);  // no touch under way: no cancel for anyone
  EXPECT_EQ(s.log.size(), 5u);
}

TEST(Input, ASuppressedTapIsNotDelivered) {
  Scene s;
  int taps = 0;
  s.front->addTapListener([&](engine::TapEvent&) { ++taps; return true; });
  s.te.touch(TouchPhase::began, 160, 160);
  // Applies to the touch under way, id 0: its end yields no tap, and the next touch can tap again.
  s.te.rt().suppressTap(0);
  s.te.touch(TouchPhase::ended, 160, 160);
  EXPECT_EQ(taps, 0);
  s.te.tap(160, 160);
  EXPECT_EQ(taps, 1) << "only for the touch that was under way";
}

TEST(Input, TheBusyIndicatorSwallowsNewTouchesToTheirEnd) {
  Scene s;
  s.listen(s.front, true);
  // What counts is the state when a touch begins: one begun earlier runs to its end under the
  // indicator, and one begun under it stays swallowed even after the indicator is gone.
  s.te.touch(TouchPhase::began, 160, 160);  // under way before the indicator shows
  s.te.rt().native().setActivityIndicator(true);
  s.te.touch(TouchPhase::moved, 161, 161);
  s.te.touch(TouchPhase::ended, 161, 161);
  s.te.touch(TouchPhase::began, 160, 160);  // swallowed ...
  s.te.rt().native().setActivityIndicator(false);
  s.te.touch(TouchPhase::moved, 161, 161);  // ... to its end
  s.te.touch(TouchPhase::ended, 161, 161);
  s.te.touch(TouchPhase::began, 160, 160);
  EXPECT_EQ(s.log, (std::vector<std::string>{"front:began", "front:moved", "front:ended", "front:began"}));
}

TEST(Input, AClippedGroupTakesNoTouchOutsideItsClip) {
  Scene s;
  s.listen(s.front, true);
  s.listen(s.middle, true);
  s.listen(s.back, true);
  engine::Bounds clip;
  clip.add(engine::Point{0, 0});
  clip.add(engine::Point{120, 120});
  s.group->clip = clip;
  s.group->x = 10;  // the clip moves with the group
  // (100, 100) is inside the clip and on front. (140, 70) lies on middle but past the clip's right
  // edge at 130. (125, 70) is above front, which starts at y = 75, so middle gets it.
  struct Case {
    double x, y;
    const char* taker;
  };
  // In content units the clip spans 10..130; middle reaches 160 and front 185.
  const Case cases[] = {{100, 100, "front"}, {140, 140, ""}, {140, 70, ""}, {125, 70, "middle"}, {15, 50, "back"}};
  for (const auto& c : cases) {
    s.log.clear();
    s.te.touch(TouchPhase::began, c.x, c.y);
    // Ends the touch so that the next row begins a fresh one.
    s.te.touch(TouchPhase::cancelled, c.x, c.y);
    std::string want = *c.taker ? std::string(c.taker) + ":began" : "";
    EXPECT_EQ(s.log.empty() ? "" : s.log.front(), want) << c.x << "," << c.y;
  }
  EXPECT_DOUBLE_EQ(s.group->width(), 120) << "the group's bounds are cut to the clip";
}

// The hit test carries the point down each group and passes over groups whose extent it
// misses; it must find what composing and inverting every object's transform finds, in the
// same order, whatever the tree holds and however it changes.
TEST(Input, TheQuickHitTestFindsWhatThePlainOneFinds) {
  // The tree below collects hard cases: rotation, uneven and mirrored scales, a clip, hidden,
  // transparent and masked objects, and singular or nearly singular transforms.
  TestEngine te;
  engine::Runtime& rt = te.rt();
  auto add = [&](engine::Group* parent, double x, double y, double w, double h, const char* name) {
    auto r = rt.newRect(parent, x, y, w, h);
    r->name = name;
    return r;
  };
  auto turned = rt.newGroup();
  turned->x = 160;
  turned->y = 120;
  turned->rotation = 33;
  turned->xScale = 1.5;
  turned->yScale = 0.7;
  add(turned.get(), -40, -30, 80, 60, "turned.body");
  auto mirrored = rt.newGroup(turned.get());
  mirrored->xScale = -1;
  mirrored->x = 20;
  add(mirrored.get(), 0, 0, 30, 30, "mirrored.leaf");
  auto clipped = rt.newGroup();
  clipped->x = 40;
  clipped->y = 260;
  clipped->rotation = -20;
  engine::Bounds clip;
  clip.add(engine::Point{0, 0});
  clip.add(engine::Point{100, 60});
  clipped->clip = clip;
  add(clipped.get(), -20, -20, 200, 40, "clipped.wide");
  auto hidden = add(clipped.get(), 50, 30, 40, 40, "clipped.hidden");
  hidden->isVisible = false;
  // Invisible but hit-testable, so it starts out taking input; it reaches y = 70, past the clip's
  // 60.
  hidden->isHitTestable = true;
  auto faded = add(nullptr, 200, 300, 60, 60, "faded");
  // Transparent, so it takes nothing until a later change raises its alpha to 0.4.
  faded->alpha = 0;
  auto masked = add(nullptr, 220, 40, 50, 50, "masked");
  masked->mask = engine::Mask{"/nowhere/mask.png", 0, 0, 1, 1};
  auto flat = rt.newGroup();  // a scale of zero: nothing in it is hit
  flat->yScale = 0;
  add(flat.get(), 0, 0, 320, 480, "flat.all");
  auto tiny = rt.newGroup();  // near singular, undone by the child's own scale
  tiny->xScale = tiny->yScale = 1e-5;
  auto huge = rt.newGroup(tiny.get());
  // The two scales multiply to 1, so the leaf sits at (10, 400) in content units and must be hit,
  // although the group around it is shrunk to almost nothing.
  huge->xScale = huge->yScale = 1e5;
  add(huge.get(), 10, 400, 50, 50, "tiny.huge.leaf");
  auto nested = rt.newGroup();
  nested->x = 100;
  nested->y = 380;
  auto inner = rt.newGroup(nested.get());
  inner->setReferencePoint(engine::ReferencePoint::Center);
  add(inner.get(), 0, 0, 40, 40, "inner.a");
  add(inner.get(), 30, 30, 40, 40, "inner.b");
  inner->rotation = 90;

  // Gives raw pointers in order, so that comparing two results checks both which objects were hit
  // and in what sequence.
  auto names = [](const std::vector<engine::DisplayObjectPtr>& v) {
    std::vector<const engine::DisplayObject*> out;
    for (const auto& o : v) out.push_back(o.get());
    return out;
  };
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // Changes pile up on the same tree, so the order of the rows is part of the test.
  const Change changes[] = {
      {"as built", [] {}},
      {"a group moves", [&] { turned->x = 140; }},
      {"a hidden object stops taking input", [&] { hidden->isHitTestable = false; }},
      {"the clip shrinks", [&] {
         engine::Bounds c;
         c.add(engine::Point{10, 0});
         c.add(engine::Point{60, 50});
         clipped->clip = c;
       }},
      {"a leaf grows", [&] { faded->setSize(120, 90); faded->alpha = 0.4; }},
      {"a child leaves", [&] { mirrored->removeSelf(); }},
      {"the flat group opens", [&] { flat->yScale = 0.5; }},
      {"the inner group turns back", [&] { inner->rotation = 0; inner->xScale = -2; }},
  };
  std::uint32_t seed = 12345;
  // A fixed seed makes a failing point come back on the next run. The product wraps at 32 bits,
  // and its upper 24 bits over 2 to the 24th give a value from 0 up to but not including 1.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
  };
  for (const auto& c : changes) {
    c.apply();
    int hits = 0;
    for (int i = 0; i < 1500; ++i) {
      // Points run 20 units past the 320 x 480 content on all sides: x from -20 to 340, y from -20
      // to 500.
      const double x = -20 + 360 * next(), y = -20 + 520 * next();
      auto plain = rt.hitTestPlain(x, y);
      EXPECT_EQ(names(rt.hitTest(x, y)), names(plain)) << c.what << " at " << x << "," << y;
      // The second call must agree too, in case the first one left something remembered.
      EXPECT_EQ(names(rt.hitTest(x, y)), names(plain)) << c.what << ", asked again, at " << x << "," << y;
      hits += plain.size() > 1;
    }
    // Guards against agreeing on empty results: more than 60 of the 1500 points must find at least
    // two objects.
    EXPECT_GT(hits, 60) << c.what << ": the points reach the objects";
  }
}

TEST(Input, ATapSeesWhatTheEndOfItsTouchChanged) {
  Scene s;
  int taps = 0;
  s.front->addTapListener([&](engine::TapEvent&) { return ++taps > 0; });
  // The end of the touch moves the front square away: the tap finds the middle one.
  s.front->addTouchListener([&](engine::TouchEvent& e) {
    // (120, 120) lies in both front and middle. Front leaves during the ended phase, and the tap
    // is aimed by a search made after that, so it lands on middle.
    if (e.phase == TouchPhase::ended) s.front->x += 500;
    return false;
  });
  int middleTaps = 0;
  s.middle->addTapListener([&](engine::TapEvent&) { return ++middleTaps > 0; });
  s.te.touch(TouchPhase::began, 120, 120);
  s.te.touch(TouchPhase::ended, 120, 120);
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(middleTaps, 1);
}

}  // namespace

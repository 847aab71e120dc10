// Touch on the table view: drags, the hand-over from a row's button, glides, springs, the
// lock and scrollToY, on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "tableFixture.h"

using engine::TouchPhase;
using table_test::ListFixture;

namespace {

constexpr double kFrameMs = 1000.0 / 30;

// Every row holds a button over its left half (x 0..160) that logs its phases and hands the
// touch to the list once the finger has moved 5 units; the row's view logs taps.
struct ButtonList : ListFixture {
  std::vector<std::string> log;
  ButtonList() {
    for (int i = 0; i < 100; ++i) {
      auto s = spec(i);
      auto inner = s.onRender;
      s.onRender = [this, inner](engine::TableRenderEvent& e) {
        inner(e);
        int id = e.target->id();
        engine::ButtonWidget::Options o;
        o.width = 160;
        o.height = 50;
        auto b = engine::ButtonWidget::create(te.rt(), o, e.view.get());
        b->onEvent = [this, id](const engine::ButtonWidget::Event& be) {
          log.push_back(std::to_string(id) + ":" + be.phase);
          if (be.phase == "moved") {
            if (std::fabs(be.y - pressY) >= 5) {
              tv->takeFocus(be);
              return false;
            }
          }
          if (be.phase == "press") pressY = be.y;
          return true;
        };
        e.view->addTapListener([this, id](engine::TapEvent&) {
          log.push_back(std::to_string(id) + ":tap");
          return true;
        });
      };
      tv->insertRow(s);
    }
    te.nextFrame();
  }
  double pressY = 0;
};

// Distance a glide at release speed `v` covers: each frame moves v, then v *= friction,
// until v is under 0.01.
double glideDistance(double v, double friction = 0.9) {
  double d = 0;
  while (std::fabs(v) >= 0.01) {
    d += v * kFrameMs;
    v *= friction;
  }
  return d;
}

TEST(TableViewTouch, ADragMovesTheContentOneToOne) {
  ListFixture f;
  f.addRows(100);
  f.te.nextFrame();
  f.touch(TouchPhase::began, 400, 240);  // right of any piece: the list takes it
  f.touch(TouchPhase::moved, 370, 240);
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 30);
  f.touch(TouchPhase::moved, 300, 240);
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 100);
  EXPECT_DOUBLE_EQ(f.screenY(f.tv->getRow(4)), 100);
  f.te.runFor(500);  // a finger held still: no glide on release
  f.touch(TouchPhase::ended, 300, 240);
  f.te.runFor(500);
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 100);
}

TEST(TableViewTouch, AButtonHandsItsTouchOverWithoutAJumpAndIsCancelled) {
  ButtonList f;
  double y = ListFixture::kTop + 2 * 50 + 25;  // row 2's button
  f.touch(TouchPhase::began, y, 80);
  f.touch(TouchPhase::moved, y - 2, 80);
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 0);
  f.touch(TouchPhase::moved, y - 6, 80);  // the button hands the touch over here
  EXPECT_EQ(f.log, (std::vector<std::string>{"2:press", "2:moved", "2:moved", "2:cancelled"}));
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 0) << "no jump at the hand-over";
  f.touch(TouchPhase::moved, y - 56, 80);
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 50) << "the drag goes on from the finger's place";
  f.touch(TouchPhase::moved, y - 8, 80);
  f.touch(TouchPhase::ended, y - 8, 80);  // back within a tap's reach of where it began
  EXPECT_EQ(f.log.size(), 4u) << "no release, no tap after the hand-over";
}

TEST(TableViewTouch, AReleaseGlidesAtTheRecentSpeed) {
  // Three frames of 10, 30 and 70 units (0.3, 0.9 and 2.1 units per ms), one past the cap
  // of 5 units per ms, and a fast one that reaches the end.
  struct Case {
    const char* what;
    double startY, perFrame;
    double expectEnd;
  };
  const Case cases[] = {
      {"slow", 1000, 10, 1000 + 30 + glideDistance(0.3)},
      {"medium", 1000, 30, 1000 + 90 + glideDistance(0.9)},
      {"fast", 1000, 70, 1000 + 210 + glideDistance(2.1)},
      {"capped", 1000, 300, 1000 + 900 + glideDistance(5.0)},
      {"end reached", 4300, 30, 4600},
      {"upward to the top", 200, -30, 0},
  };
  for (const auto& c : cases) {
    ListFixture f;
    f.addRows(100);
    f.tv->scrollToY(c.startY);
    f.te.nextFrame();
    f.fling(400, c.perFrame, 3);
    f.te.nextFrame();
    EXPECT_TRUE(f.tv->isMoving()) << c.what;
    f.te.runFor(5000);
    EXPECT_FALSE(f.tv->isMoving()) << c.what;
    EXPECT_NEAR(f.tv->scrollY(), c.expectEnd, 1e-6) << c.what;
  }
}

TEST(TableViewTouch, PastAnEndTheContentFollowsAtHalfRateAndSpringsBack) {
  ListFixture f;
  f.addRows(100);
  f.te.nextFrame();
  f.fling(100, -20, 4);  // 80 down at the top
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), -40);
  EXPECT_DOUBLE_EQ(f.screenY(f.tv->getRow(0)), 40);
  f.te.runFor(150);
  EXPECT_GT(f.tv->scrollY(), -40);
  EXPECT_LT(f.tv->scrollY(), 0);
  f.te.runFor(150);
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 0);
  EXPECT_FALSE(f.tv->isMoving());
  // And at the end: 60 past it shows 30.
  f.tv->scrollToY(4600);
  f.fling(300, 20, 3);
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 4630);
  f.te.runFor(400);
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 4600);
}

TEST(TableViewTouch, ATouchDuringAGlideStopsItAndPressesNothing) {
  for (bool spring : {false, true}) {
    ButtonList f;
    if (spring) {
      f.fling(100, -20, 4);  // over the top: springs back
    } else {
      f.tv->scrollToY(1000);
      f.fling(400, 30, 3);
    }
    f.log.clear();
    f.te.nextFrame();
    ASSERT_TRUE(f.tv->isMoving());
    double at = f.tv->scrollY();
    f.touch(TouchPhase::began, 200, 80);  // on a row's button
    f.te.runFor(300);
    EXPECT_DOUBLE_EQ(f.tv->scrollY(), at) << "stopped where it was";
    f.touch(TouchPhase::ended, 200, 80);
    EXPECT_TRUE(f.log.empty()) << "no press, no tap: " << (f.log.empty() ? "" : f.log.front());
    if (spring) {
      f.te.runFor(400);
      EXPECT_DOUBLE_EQ(f.tv->scrollY(), 0) << "released past the top, it springs back";
    }
    // The next touch presses again.
    f.te.nextFrame();
    f.touch(TouchPhase::began, 200, 80);
    f.touch(TouchPhase::ended, 200, 80);
    ASSERT_EQ(f.log.size(), 3u);
    EXPECT_EQ(f.log[1].substr(f.log[1].find(':')), ":release");
  }
}

TEST(TableViewTouch, TheLockStopsTouchScrollingOnly) {
  ButtonList f;
  f.tv->setIsLocked(true);
  f.touch(TouchPhase::began, 300, 240);
  f.touch(TouchPhase::moved, 200, 240);
  f.touch(TouchPhase::ended, 200, 240);
  f.te.runFor(300);
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 0);
  f.touch(TouchPhase::began, 90, 80);
  f.touch(TouchPhase::ended, 90, 80);
  EXPECT_EQ(f.log, (std::vector<std::string>{"1:press", "1:release", "1:tap"})) << "pieces still take touches";
  f.tv->scrollToY(300);
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 300);
  f.tv->setIsLocked(false);
  f.touch(TouchPhase::began, 300, 240);
  f.touch(TouchPhase::moved, 200, 240);
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 400);
}

TEST(TableViewTouch, ScrollToYAtOnceOrEasedAndClamped) {
  ListFixture f;
  f.addRows(100);
  f.tv->scrollToY(1000);
  f.fling(400, 30, 3);
  f.te.nextFrame();
  ASSERT_TRUE(f.tv->isMoving());
  f.tv->scrollToY(300);
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 300);
  f.te.runFor(300);
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 300) << "the glide ended";

  f.tv->scrollToY(1300, 300);
  f.te.runFor(150);
  EXPECT_GT(f.tv->scrollY(), 300);
  EXPECT_LT(f.tv->scrollY(), 1300);
  f.te.runFor(150);
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 1300);
  EXPECT_FALSE(f.tv->isMoving());
  f.tv->scrollToY(1e6);
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 4600);
  f.tv->scrollToY(-50, 300);
  f.te.runFor(300);
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 0);
}

TEST(TableViewTouch, RowsChangingUnderADragOrGlide) {
  ListFixture f;
  f.addRows(100);
  f.te.nextFrame();
  f.touch(TouchPhase::began, 400);
  f.touch(TouchPhase::moved, 200);
  ASSERT_DOUBLE_EQ(f.tv->scrollY(), 200);
  f.tv->deleteAllRows();
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 0);
  f.te.nextFrame();
  EXPECT_EQ(f.tv->loadedCount(), 0u);
  f.addRows(100);
  f.touch(TouchPhase::moved, 160);
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 40) << "the drag goes on from where the finger is";
  f.touch(TouchPhase::ended, 160);

  // Rows added while the list glides: the glide goes on.
  f.tv->scrollToY(1000);
  f.fling(400, 30, 3);
  f.te.nextFrame();
  f.addRows(5);
  f.te.nextFrame();
  EXPECT_TRUE(f.tv->isMoving());
  EXPECT_GT(f.tv->scrollY(), 1090);
}

}  // namespace

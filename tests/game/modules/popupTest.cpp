#include <gtest/gtest.h>

#include "popups/popup.h"
#include "support/testApp.h"

namespace {

TEST(Popup, HiddenWhenMadeAndModalWhileShown) {
  testing_support::TestApp t;
  auto p = game::Popup::create(t.app(), 200, 100);
  EXPECT_FALSE(p->isVisible());
  auto b = p->background()->contentBounds();
  EXPECT_DOUBLE_EQ(b.xMin, 60);
  EXPECT_DOUBLE_EQ(b.yMin, 190);
  EXPECT_DOUBLE_EQ(p->background()->cornerRadius, 4);
  int below = 0;
  auto under = t.rt().newRect(nullptr, 0, 0, 320, 480);
  under->toBack();
  under->addTapListener([&](engine::TapEvent&) { return ++below, true; });
  under->addTouchListener([&](engine::TouchEvent&) { return true; });
  p->show();
  EXPECT_TRUE(p->background()->isVisible);
  t.engine().tap(5, 5);
  EXPECT_EQ(below, 1);  // the curtain swallows touches; the tap itself is the engine's
  p->hide();
  EXPECT_FALSE(p->curtain()->isVisible);
  auto tracked = t.rt().newRect(nullptr, 0, 0, 1, 1);
  p->_insert(tracked, true);
  p->removeSelf();
  EXPECT_TRUE(tracked->isRemoved());
}

}  // namespace

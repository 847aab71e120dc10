/*
 * Takes one popup through its life, from hidden at creation, through shows and hides that block or
 * release taps on a rectangle beneath it, to a release that also removes the objects inserted into
 * it.
 */
#include <gtest/gtest.h>

#include "popups/popup.h"
#include "support/testApp.h"

namespace {

TEST(Popup, HiddenWhenMadeAndModalWhileShown) {
  testing_support::TestApp t;
  auto p = game::Popup::create(t.app(), 200, 100);
  EXPECT_FALSE(p->isVisible());
  auto b = p->background()->contentBounds();
  // The 200 x 100 background is centred in 320 x 480 content: (320 - 200) / 2 = 60 and (480 - 100)
  // / 2 = 190.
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
  EXPECT_EQ(below, 0) << "the shown curtain takes touches and taps";
  p->hide();
  EXPECT_FALSE(p->curtain()->isVisible);
  t.engine().tap(5, 5);
  EXPECT_EQ(below, 1) << "hidden, it lets them through";
  p->show();
  p->show();  // twice is once
  p->hide();
  t.engine().tap(5, 5);
  EXPECT_EQ(below, 2);

  auto tracked = t.rt().newRect(nullptr, 0, 0, 1, 1);
  auto untracked = t.rt().newRect(nullptr, 0, 0, 1, 1);
  p->_insert(tracked, true);
  // Inserted without the tracking flag, this object must still go when the popup is released.
  p->_insert(untracked);
  p->removeSelf();
  EXPECT_TRUE(tracked->isRemoved());
  for (const auto& o : std::vector<engine::DisplayObjectPtr>{p->getView(), p->curtain(), p->background(), untracked})
    EXPECT_TRUE(o->isRemoved());
  for (const auto& c : t.rt().stage().children()) EXPECT_NE(c, p->getView()) << "nothing of the popup stays on the stage";
}

}  // namespace

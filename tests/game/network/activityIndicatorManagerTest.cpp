/*
 * Checks that each category keeps its own count of shows and hides, while the single native
 * indicator stays on as long as one category still has a count. Unbalanced calls are tolerated but
 * logged: a second show and a hide at zero each write a line, which the tests look for after
 * clearing the earlier ones.
 */
#include <gtest/gtest.h>

#include "app.h"
#include "network/activityIndicatorManager.h"
#include "support/testApp.h"

namespace {

using game::ActivityCategory;
using testing_support::TestApp;

TEST(ActivityIndicator, CountsPerCategoryOverTheOneNativeIndicator) {
  TestApp t;
  auto& aim = t.app().activityIndicatorManager();
  auto& native = t.rt().native();
  t.clearErrors();
  aim.show(ActivityCategory::network);
  aim.show(ActivityCategory::network);
  EXPECT_TRUE(t.hasError("Counter for network is 2"));
  // The count goes from 2 to 1, so one hide does not cancel two shows.
  aim.hide(ActivityCategory::network);
  EXPECT_TRUE(aim.isVisible(ActivityCategory::network));
  EXPECT_TRUE(native.activityIndicator());
  aim.show(ActivityCategory::transition);
  aim.clear(ActivityCategory::network);
  EXPECT_FALSE(aim.isVisible(ActivityCategory::network));
  EXPECT_TRUE(native.activityIndicator());  // "transition" still shows
  aim.hide(ActivityCategory::transition);
  EXPECT_FALSE(native.activityIndicator());
}

TEST(ActivityIndicator, HideBelowZeroStaysAtZeroAndLeavesTheIndicatorAsItWas) {
  TestApp t;
  auto& aim = t.app().activityIndicatorManager();
  aim.show(ActivityCategory::facebook);
  t.clearErrors();
  // "suspend" was not shown; its count stays at 0, and "facebook", still at 1, keeps the indicator
  // on.
  aim.hide(ActivityCategory::suspend);
  EXPECT_EQ(aim.count(ActivityCategory::suspend), 0);
  EXPECT_TRUE(t.hasError("Counter for suspend went below 0"));
  EXPECT_TRUE(t.rt().native().activityIndicator());
  aim.hide(ActivityCategory::facebook);
  aim.hide(ActivityCategory::facebook);
  EXPECT_FALSE(t.rt().native().activityIndicator());
  aim.show(ActivityCategory::facebook);  // counting starts again from 0
  aim.hide(ActivityCategory::facebook);
  EXPECT_FALSE(aim.isVisible(ActivityCategory::facebook));
}

}  // namespace

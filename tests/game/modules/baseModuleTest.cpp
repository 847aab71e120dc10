/*
 * Checks that a module's group is attached to the parent named in its parameters, be it the stage
 * or another module, and that the flag given at insert decides what removal does: tracked objects
 * are destroyed, untracked ones survive.
 */
#include <gtest/gtest.h>

#include "modules/baseModule.h"
#include "support/testEngine.h"

using game::BaseModule;
using game::ModuleParams;

namespace {

TEST(BaseModule, GroupGoesIntoTheParentAndRemoveSelfTakesOnlyTrackedObjects) {
  testing_support::TestEngine te;
  ModuleParams p;
  p.group = te.rt().stage();
  auto outer = BaseModule::create(p);
  EXPECT_EQ(outer->group()->parent(), &te.rt().stage());
  ModuleParams inner;
  inner.group = outer;  // into another module, through its insert
  auto child = BaseModule::create(inner);
  EXPECT_EQ(child->group()->parent(), outer->group().get());

  auto tracked = te.rt().newRect(nullptr, 0, 0, 1, 1);
  auto untracked = te.rt().newRect(nullptr, 0, 0, 1, 1);
  outer->insert(tracked, true);
  outer->insert(untracked);
  // The three are the nested module's group and the two rectangles. removeSelf takes the tracked
  // rectangle, so 2 remain further down: the nested group and the untracked rectangle.
  EXPECT_EQ(outer->numChildren(), 3u);
  outer->removeSelf();
  EXPECT_TRUE(tracked->isRemoved());
  EXPECT_FALSE(untracked->isRemoved());
  EXPECT_EQ(outer->numChildren(), 2u);
  EXPECT_EQ(outer->group()->parent(), &te.rt().stage());  // the group stays

  // remove: a tracked object goes, an untracked one is only taken out.
  auto t2 = te.rt().newRect(nullptr, 0, 0, 1, 1);
  outer->insert(t2, true);
  outer->remove(t2);
  EXPECT_TRUE(t2->isRemoved());
  outer->remove(untracked);
  EXPECT_FALSE(untracked->isRemoved());
  EXPECT_EQ(untracked->parent(), nullptr);
}

}  // namespace

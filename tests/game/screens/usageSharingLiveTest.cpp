// The usage-sharing consent of the options list with the platform SDK stand-in talking to
// the server double: turning sharing off sends the opt-out event while the SDK still shares,
// posts it, only then stops sharing, and keeps the choice in the settings file.
#include <gtest/gtest.h>

#include <fstream>

#include "devserver/routes/platformSdk.h"
#include "modules/scrollers/settingsScroller.h"
#include "plugins/tovaWrapper.h"
#include "scenes/settings.h"
#include "sdk/platformSdk.h"
#include "startup/settings.h"
#include "storyboard/storyboard.h"
#include "support/storeRig.h"

namespace {

using testing_support::StoreRig;

constexpr int kOptOutEvent = 30024;  // USER_TRACKING_OPTOUT

std::shared_ptr<game::SettingsScroller> options(game::App& app) {
  auto scene = std::dynamic_pointer_cast<game::SettingsScene>(app.storyboard().getScene("scenes.settings"));
  return scene && scene->screen() ? scene->screen()->scroller() : nullptr;
}

void tapCentre(StoreRig& rig, const engine::DisplayObject& o) {
  auto b = o.contentBounds();
  rig.t().engine().tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  rig.t().nextFrame();
}

TEST(UsageSharingLive, OptingOutPostsTheOptOutBeforeSharingStopsAndKeepsTheChoice) {
  StoreRig rig;
  auto& tova = rig.app().tovaWrapper();
  sdk::PlatformSdk* sdk = tova.sdk();
  ASSERT_TRUE(sdk);
  tova.setLogging(true);
  rig.settle();
  ASSERT_TRUE(sdk->getLogging());

  game::SceneChangeOptions o;
  o.effect = "instant";
  rig.app().storyboard().gotoScene("scenes.settings", o);
  rig.t().runFor(100);
  auto list = options(rig.app());
  ASSERT_TRUE(list);
  std::size_t index = list->rows().size();
  for (std::size_t i = 0; i < list->rows().size(); ++i)
    if (list->rows()[i].Name == "USAGE SHARING") index = i;
  ASSERT_LT(index, list->rows().size());
  auto row = list->tableView()->getRow(index);
  list->tableView()->scrollToY(std::max(0.0, row->top() - 100));
  rig.t().runFor(50);
  ASSERT_TRUE(row->view());
  tapCentre(rig, *row->view());
  ASSERT_TRUE(list->hasPopup());
  auto yes = rig.t().engine().findText("Yes");
  ASSERT_TRUE(yes);
  tapCentre(rig, *yes);
  rig.t().runFor(50);
  rig.settle();

  EXPECT_FALSE(list->hasPopup());
  EXPECT_FALSE(sdk->getLogging());
  EXPECT_FALSE(tova.getLogging());
  // The SDK drops events once sharing is off: the opt-out reached the double, so it went
  // out before the switch, and the flush posted it at once.
  auto got = rig.server().routes().platformSdk->events(sdk->installId());
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back()["event"], kOptOutEvent);
  EXPECT_EQ(sdk->outbox().size(), 0u) << "the opt-out was flushed";
  // The choice is in the settings file now, not only when the screen is left.
  std::ifstream in(rig.t().engine().documentsDir() + "/settings");
  std::string file((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(file.find("\"tovaTracking\":false"), std::string::npos) << file;
  // Nothing more goes out.
  tova.sendTrackingEvent("USER_TRACKING_OPTOUT");
  EXPECT_EQ(sdk->outbox().size(), 0u);
}

}  // namespace

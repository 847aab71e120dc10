/*
 * Drives the telemetry viewer scene through the platform rig with the tracking log on, then reads
 * back its list's rows, colours and texts. Events go in through the wrapper before the scene is
 * opened, because the list does not grow while it shows.
 */
#include <gtest/gtest.h>

#include "plugins/tovaWrapper.h"
#include "scenes/localTelemetry.h"
#include "storyboard/storyboard.h"
#include "support/platformRig.h"

namespace {

using testing_support::PlatformRig;

struct ViewerRig {
  ViewerRig() : rig(options()) {
    rig.tova().init();
    rig.settle();
    auto& board = rig.app().storyboard();
    board.init();
    // A bare scene under this name gives BACK somewhere to land; the test only looks at the
    // current scene's name.
    board.registerScene("scenes.settings", [](game::App& a) { return std::make_shared<game::SceneModule>(a); });
  }
  static PlatformRig::Options options() {
    PlatformRig::Options o;
    o.trackingLog = true;
    return o;
  }
  // Null when the scene is missing or of another type, so callers check before use.
  std::shared_ptr<engine::TableView> open() {
    game::SceneChangeOptions o;
    rig.app().storyboard().gotoScene("scenes.localTelemetry", o);
    rig.t().runFor(100);
    auto scene = std::dynamic_pointer_cast<game::LocalTelemetryScene>(rig.app().storyboard().getScene("scenes.localTelemetry"));
    return scene ? scene->list() : nullptr;
  }
  PlatformRig rig;
};

TEST(LocalTelemetry, EmptyShowsOnlyBackWhichGoesToTheOptions) {
  ViewerRig v;
  auto list = v.open();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getNumRows(), 1u);
  ASSERT_NE(v.rig.t().engine().findText("BACK"), nullptr);
  EXPECT_DOUBLE_EQ(list->options().height, v.rig.t().rt().screen().viewableContentHeight);
  // Measured from screenOriginY, the visible top, since that can differ from content zero; 25
  // below it falls inside the first row.
  v.rig.t().engine().tap(160, v.rig.t().rt().screen().screenOriginY + 25);
  v.rig.t().runFor(600);
  EXPECT_EQ(v.rig.app().storyboard().getCurrentSceneName(), "scenes.settings");
}

TEST(LocalTelemetry, FullListsEachEventAndMarksThoseWithoutAnIdRed) {
  ViewerRig v;
  auto& tova = v.rig.tova();
  tova.sendTrackingEvent("APPSTART_NORMALLY");
  tova.sendTrackingEvent("USER_RESOURCE_LEVEL");  // no id on iOS
  for (int i = 0; i < 30; ++i) tova.sendTrackingEvent("INVALID_WORD", "ENUMERATION", "LATER");
  auto list = v.open();
  ASSERT_NE(list, nullptr);
  // One BACK row plus 1 + 1 + 30 events makes 33. BACK is row 0, so the second event sent, the one
  // without an id, is row 2.
  ASSERT_EQ(list->getNumRows(), 33u);
  EXPECT_NE(v.rig.t().engine().findText("APPSTART_NORMALLY(10000)"), nullptr);
  EXPECT_NE(v.rig.t().engine().findText("USER_RESOURCE_LEVEL(0)"), nullptr);
  auto red = list->getRow(2)->spec().rowColor;
  auto white = list->getRow(1)->spec().rowColor;
  EXPECT_EQ(red.r, 1);
  EXPECT_EQ(red.g, 0);
  EXPECT_EQ(white.g, 1);
  EXPECT_TRUE(list->getRow(0)->isCategory());
  // Events spooled while it shows appear on the next entry only.
  tova.sendTrackingEvent("APPSTART_NORMALLY");
  EXPECT_EQ(list->getNumRows(), 33u);
}

}  // namespace

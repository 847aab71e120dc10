// The store and the options on the road, played headless through what the screen shows: a
// purchase confirmed in the window and the tokens the double's verification adds; then the
// options list: the help page, the sound switch and the usage-sharing screen; and the
// connection-lost screen once the double is gone.
#include <gtest/gtest.h>

#include "data/playerData.h"
#include "discovery/discovery.h"
#include "lang/hal.h"
#include "roadPlayer.h"
#include "startup/boot.h"
#include "startup/settings.h"

namespace {

using road::RoadPlayer;
using road::stored;
using testing_support::LiveServer;

// Past the onboarding, PLAY AS GUEST, on to the lobby.
void guestInTheLobby(RoadPlayer& p) {
  auto& hal = p.app().hal();
  p.app().settings().set(game::Settings::tutorialPlayedKey, engine::Json(true));
  p.app().boot().boot();
  ASSERT_TRUE(p.waitText(hal.text("Login_Anon_Button"))) << p.screenDump();
  p.runFor(600);
  ASSERT_TRUE(p.tapText(hal.text("Login_Anon_Button")));
  ASSERT_TRUE(p.waitScene("scenes.mainMenu")) << p.screenDump();
}

TEST(Road, AGuestBuysTokensInTheStoreAndGoesThroughTheOptions) {
  LiveServer server;
  RoadPlayer p(server);
  auto& hal = p.app().hal();
  ASSERT_NO_FATAL_FAILURE(guestInTheLobby(p));
  ASSERT_TRUE(p.waitText("20 tokens")) << p.screenDump();
  const std::int64_t me = *p.app().playerData().localPlayer1()->kavoData.qvId->number();

  // The store: a token pack bought, confirmed in the window's alert.
  ASSERT_TRUE(p.tapText(hal.text("MainMenu_Store_Button")));
  ASSERT_TRUE(p.waitScene("scenes.store")) << p.screenDump();
  ASSERT_TRUE(p.waitText(hal.text("Store_RestoreItem_Name"))) << p.screenDump();
  p.runFor(1000);
  p.shot("store");
  ASSERT_TRUE(p.tapText("Get 33 tokens")) << p.screenDump();
  ASSERT_TRUE(p.waitAlert("Confirm Your In-App Purchase")) << p.screenDump();
  ASSERT_TRUE(p.pressAlert("Buy"));
  ASSERT_TRUE(p.waitAlert("", 20000) || p.runUntil([&] {
    return p.alert() && p.alert()->message == hal.text("Transaction_Completed_Message");
  })) << p.screenDump();
  ASSERT_TRUE(p.runUntil([&] { return p.alert() && p.alert()->message == hal.text("Transaction_Completed_Message"); }))
      << p.screenDump();
  // The double verified the receipt and credited the pack: the balance is its own.
  EXPECT_EQ(stored(server, "SELECT tokens FROM players WHERE id=?", {me}), 20 + 33);
  EXPECT_EQ(stored(server, "SELECT COUNT(*) FROM purchases WHERE player=? AND product='com.tindral.tokens.small'", {me}),
            1);
  ASSERT_TRUE(p.pressAlert(p.alert()->buttons.front()));
  // A guest is asked to keep the purchase with a log-in: later.
  ASSERT_TRUE(p.waitText("SAVE YOUR PURCHASE")) << p.screenDump();
  p.runFor(500);
  p.shot("store-guest-prompt");
  ASSERT_TRUE(p.tapText("LATER"));
  p.runFor(500);
  EXPECT_FALSE(p.sees("SAVE YOUR PURCHASE"));
  ASSERT_TRUE(p.g().test().engine().pressKey("back"));
  ASSERT_TRUE(p.waitScene("scenes.mainMenu")) << p.screenDump();
  ASSERT_TRUE(p.waitText("53 tokens")) << "the lobby shows the balance the double holds: " << p.screenDump();

  // The options: the help page, the sound switch, usage sharing.
  ASSERT_TRUE(p.tapNamed("inst_buttonOption"));
  ASSERT_TRUE(p.waitScene("scenes.settings")) << p.screenDump();
  ASSERT_TRUE(p.waitText(hal.text("Settings_Help_Button"))) << p.screenDump();
  p.runFor(500);
  p.shot("options");
  ASSERT_TRUE(p.tapText(hal.text("Settings_Help_Button")));
  ASSERT_TRUE(p.runUntil([&] {
    for (const auto& v : p.app().rt().native().webViews())
      if (v && !v->isRemoved() && !v->isLoading() && v->url().find("help") != std::string::npos &&
          !v->page().blocks.empty())
        return true;
    return false;
  })) << p.screenDump();
  p.runFor(500);
  p.shot("help");
  EXPECT_FALSE(server.server().http().requestsTo("/content/web/help.html").empty());
  // Back to the options; the sound switch off, kept in the settings.
  ASSERT_TRUE(p.g().test().engine().pressKey("back"));
  p.runFor(800);
  ASSERT_TRUE(p.waitText(hal.text("Settings_Sound_Label"))) << p.screenDump();
  const bool soundsBefore = p.app().settings().isOn(game::Settings::soundsKey);
  ASSERT_TRUE(p.tapText(hal.text("Settings_Sound_Label")));
  p.runFor(300);
  EXPECT_NE(p.app().settings().isOn(game::Settings::soundsKey), soundsBefore);
  ASSERT_TRUE(p.scrollTo(hal.text("Settings_DataSharing_Button"))) << p.screenDump();
  ASSERT_TRUE(p.tapText(hal.text("Settings_DataSharing_Button")));
  ASSERT_TRUE(p.waitText(hal.text("DataSharing_Disable_Title"))) << p.screenDump();
  p.runFor(500);
  p.shot("usage-sharing");
  ASSERT_TRUE(p.tapText(hal.text("PopUp_Yes_Button")));
  p.runFor(500);
  EXPECT_FALSE(p.sees(hal.text("DataSharing_Disable_Title"))) << p.screenDump();
  EXPECT_EQ(p.app().settings().get(game::Settings::tovaTrackingKey), engine::Json(false)) << "usage sharing off, kept";

  // The double goes away: the lobby's refresh cannot reach it past its retries, and the
  // player is told so.
  server.server().stop();
  ASSERT_TRUE(p.g().test().engine().pressKey("back"));
  ASSERT_TRUE(p.waitScene("scenes.mainMenu")) << p.screenDump();
  ASSERT_TRUE(p.waitScene("scenes.noConnection", 90000)) << p.screenDump();
  p.runFor(1000);
  p.shot("connection-lost");
}

// Taps the strip's icon above the label that reads `name`, as the player does.
bool tapStripIcon(RoadPlayer& p, const std::string& name) {
  auto label = p.seen(name);
  if (!label) return false;
  const auto b = label->contentBounds();
  p.g().test().engine().tap((b.xMin + b.xMax) / 2, b.yMin - 16);
  p.g().step();
  return true;
}

bool stripHolds(RoadPlayer& p, const std::string& name) {
  auto info = p.app().discovery().getIconInfo();
  if (!info) return false;
  for (const auto& e : *info)
    if (p.app().discovery().getName(e.item) == name) return true;
  return false;
}

// The double's strip: ad removal bought from its icon, which brings "More Tokens" into the
// first four; that entry opens the store once, and back in the lobby it is gone.
TEST(Road, AStripEntryThatOpensAScreenIsGoneOnceUsed) {
  LiveServer server;
  RoadPlayer p(server);
  auto& hal = p.app().hal();
  ASSERT_NO_FATAL_FAILURE(guestInTheLobby(p));
  ASSERT_TRUE(p.waitText("No Ads")) << p.screenDump();
  p.runFor(1500);  // the icons come
  EXPECT_FALSE(p.sees("More Tokens")) << "fifth in the file, out of the first four";

  ASSERT_TRUE(tapStripIcon(p, "No Ads"));
  ASSERT_TRUE(p.waitAlert("Confirm Your In-App Purchase")) << p.screenDump();
  ASSERT_TRUE(p.pressAlert("Buy"));
  ASSERT_TRUE(p.runUntil([&] { return p.alert() && p.alert()->message == hal.text("Transaction_Completed_Message"); },
                         30000))
      << p.screenDump();
  ASSERT_TRUE(p.pressAlert(p.alert()->buttons.front()));
  ASSERT_TRUE(p.waitText("More Tokens", 30000)) << "the lobby drew its strip anew: " << p.screenDump();
  EXPECT_FALSE(p.sees("No Ads")) << "owned, no longer offered";
  p.runFor(1500);

  ASSERT_TRUE(tapStripIcon(p, "More Tokens"));
  ASSERT_TRUE(p.waitScene("scenes.store")) << p.screenDump();
  EXPECT_EQ(p.app().settings().get("discovery.discoveryStoreShown").value_or(nullptr), engine::Json(true));
  ASSERT_TRUE(p.waitText(hal.text("Store_RestoreItem_Name"))) << p.screenDump();
  p.runFor(600);
  ASSERT_TRUE(p.g().test().engine().pressKey("back"));
  ASSERT_TRUE(p.waitScene("scenes.mainMenu")) << p.screenDump();
  ASSERT_TRUE(p.runUntil([&] { return p.app().discovery().getIconInfo().has_value() && p.sees("Token Pack"); }, 30000))
      << p.screenDump();
  p.runFor(1500);
  EXPECT_FALSE(stripHolds(p, "More Tokens"));
  EXPECT_FALSE(p.sees("More Tokens")) << "the used entry is gone: " << p.screenDump();
}

}  // namespace

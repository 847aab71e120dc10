// The social road, played headless through what the screen shows: the log-in through the
// double's sign-in page, the friends list with its pictures, a match with a friend who plays,
// a nudge once it is the friend's turn, the next launch straight into the lobby, and the
// log-out from the options.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/playerData.h"
#include "lang/hal.h"
#include "network/facebookManager.h"
#include "roadPlayer.h"
#include "scenes/game.h"
#include "startup/boot.h"
#include "startup/settings.h"
#include "state/turnState.h"

namespace {

using road::RoadPlayer;
using road::stored;
using testing_support::LiveServer;

// Bram Brook, a friend on the social network, has played before: the double knows him.
std::int64_t bramPlays(LiveServer& server) {
  auto& db = server.server().store().db();
  db.transaction([&] {
    db.run("INSERT INTO players(id, kind, facebookid, name, tokens, lastupdate) VALUES(?, ?, ?, ?, ?, ?)",
           {5000, "social", "100002", "Bram Brook", 20, server.server().store().now()});
    return 0;
  });
  return 5000;
}

TEST(Road, ASocialPlayerPlaysAFriendNudgesComesBackAndLogsOut) {
  LiveServer server;
  const std::int64_t bram = bramPlays(server);
  testing_support::TempDir saved;
  std::int64_t me = 0;
  {
    RoadPlayer p(server);
    auto& hal = p.app().hal();
    p.app().settings().set(game::Settings::tutorialPlayedKey, engine::Json(true));
    p.app().boot().boot();
    ASSERT_TRUE(p.waitScene("scenes.login")) << p.screenDump();
    ASSERT_TRUE(p.waitText(hal.text("Login_Facebook_Button"))) << p.screenDump();
    p.runFor(600);
    ASSERT_TRUE(p.tapText(hal.text("Login_Facebook_Button")));
    // The double's sign-in page: the player picks an account.
    ASSERT_TRUE(p.runUntil([&] {
      auto* sdk = p.app().facebookManager().sdkObject();
      auto view = sdk ? sdk->loginView() : nullptr;
      return view && !view->isLoading() && !view->page().blocks.empty();
    })) << p.screenDump();
    p.shot("social-signin");
    ASSERT_TRUE(p.followLink("Alice Archer")) << "no link for the account on the sign-in page";
    ASSERT_TRUE(p.waitScene("scenes.mainMenu")) << p.screenDump();
    ASSERT_TRUE(p.waitText(hal.text("MainMenu_PlayFriend_Button"))) << p.screenDump();
    auto local = p.app().playerData().localPlayer1();
    EXPECT_FALSE(local->kavoData.isGuest);
    me = *local->kavoData.qvId->number();
    EXPECT_EQ(stored(server, "SELECT COUNT(*) FROM players WHERE id=? AND facebookid='100001'", {me}), 1);
    p.runFor(1000);

    // The friends list: Bram under PLAYING TINDRAL with his picture, the others to invite.
    ASSERT_TRUE(p.tapText(hal.text("MainMenu_PlayFriend_Button")));
    ASSERT_TRUE(p.waitScene("scenes.friendsScene")) << p.screenDump();
    ASSERT_TRUE(p.waitText("Bram Brook")) << p.screenDump();
    ASSERT_TRUE(p.runUntil([&] { return p.app().facebookManager().hasFriendPicture("100002"); })) << p.screenDump();
    p.runFor(1500);
    p.shot("friends");
    EXPECT_TRUE(p.sees(hal.text("Friend_Header_Play"))) << p.screenDump();
    EXPECT_TRUE(p.sees("Cora Cole")) << p.screenDump();
    ASSERT_TRUE(p.tapText("Bram Brook"));
    ASSERT_TRUE(p.runUntil([&] { return static_cast<bool>(p.alert()); })) << p.screenDump();
    ASSERT_TRUE(p.pressAlert(hal.text("PopUp_Yes_Button"))) << p.screenDump();
    ASSERT_TRUE(p.waitScene("scenes.summary")) << p.screenDump();
    const std::int64_t match =
        stored(server, "SELECT id FROM matches WHERE p1=? AND p2=? AND israndom=0", {me, bram});
    ASSERT_GT(match, 0) << "the friend match is on the double";
    ASSERT_TRUE(p.waitText(hal.text("GameSummary_Play_Button"))) << p.screenDump();
    p.runFor(500);
    ASSERT_TRUE(p.tapText(hal.text("GameSummary_Play_Button")));
    ASSERT_TRUE(p.waitScene("scenes.game")) << p.screenDump();
    ASSERT_TRUE(p.waitText(hal.text("PowerUpSelection_Play_Button"))) << p.screenDump();
    p.runFor(500);
    if (p.sees(hal.text("PowerUpSelection_About_Close_Button"))) {
      ASSERT_TRUE(p.tapText(hal.text("PowerUpSelection_About_Close_Button")));
    }
    p.runFor(300);
    ASSERT_TRUE(p.tapText(hal.text("PowerUpSelection_Play_Button")));
    auto screen = p.gameScreen();
    ASSERT_TRUE(p.runUntil([&] { return screen->state()->hunted().size() == 5; })) << p.screenDump();
    p.playOutTheTurn();
    EXPECT_EQ(stored(server, "SELECT COUNT(*) FROM attempts WHERE match=? AND player=?", {match, me}), 15);
    p.nextToTheSummary();
    ASSERT_TRUE(p.waitText(hal.text("GameSummary_Menu_Button"))) << p.screenDump();
    p.runFor(500);
    ASSERT_TRUE(p.tapText(hal.text("GameSummary_Menu_Button")));

    // Bram's turn: the lobby lists the match under THEIR TURN with a nudge.
    ASSERT_TRUE(p.waitScene("scenes.mainMenu")) << p.screenDump();
    ASSERT_TRUE(p.waitText(hal.text("MainMenu_Nudge_Button"))) << p.screenDump();
    p.runFor(1000);
    p.shot("lobby-theirturn");
    EXPECT_TRUE(p.sees(hal.text("MainMenu_TheirTurn_Category")));
    ASSERT_TRUE(p.tapText(hal.text("MainMenu_Nudge_Button")));
    ASSERT_TRUE(p.waitAlert(hal.text("Popup_Nudge_Title"))) << p.screenDump();
    ASSERT_TRUE(p.pressAlert(hal.text("PopUp_Yes_Button"))) << p.screenDump();
    ASSERT_TRUE(p.runUntil([&] {
      return stored(server, "SELECT COUNT(*) FROM nudges WHERE match=? AND player=?", {match, me}) == 1;
    })) << p.screenDump();
    p.runFor(1000);
    testing_support::copyFolder(p.g().documentsDir(), saved.path());

    // The log-out from the options: back to the login screen, the cached login gone.
    ASSERT_TRUE(p.tapNamed("inst_buttonOption"));
    ASSERT_TRUE(p.waitScene("scenes.settings")) << p.screenDump();
    ASSERT_TRUE(p.waitText(hal.text("Settings_Logout_Button"))) << p.screenDump();
    p.runFor(500);
    p.shot("options-social");
    ASSERT_TRUE(p.tapText(hal.text("Settings_Logout_Button")));
    ASSERT_TRUE(p.waitText(hal.text("PopUp_Anonymous_LogoutWarning_Title"))) << p.screenDump();
    p.runFor(500);
    p.shot("logout-prompt");
    ASSERT_TRUE(p.tapText(hal.text("PopUp_Anonymous_Logout_Button")));
    ASSERT_TRUE(p.waitScene("scenes.login")) << p.screenDump();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(p.g().documentsDir()) / "qvid"));
    EXPECT_FALSE(p.app().playerData().localPlayer1()->facebookData.loggedIn);
  }

  // The next launch on the folders kept before the log-out: no tutorial and no tap on the
  // login screen; the stand-in of the social SDK keeps its session in memory only, so its
  // sign-in page comes up by itself, and picking the account there reaches the lobby.
  RoadPlayer again(server, {saved.path()});
  again.app().boot().boot();
  ASSERT_TRUE(again.runUntil([&] {
    auto* sdk = again.app().facebookManager().sdkObject();
    auto view = sdk ? sdk->loginView() : nullptr;
    return again.scene() == "scenes.mainMenu" || (view && !view->isLoading() && !view->page().blocks.empty());
  })) << again.screenDump();
  EXPECT_FALSE(again.app().storyboard().getScene("scenes.tutorial"));
  if (again.scene() != "scenes.mainMenu") {
    // Picking the account again ends in the lobby as the same player, without a new account.
    ASSERT_TRUE(again.followLink("Alice Archer")) << "no link for the account on the sign-in page";
    ASSERT_TRUE(again.waitScene("scenes.mainMenu")) << again.screenDump();
  }
  EXPECT_EQ(*again.app().playerData().localPlayer1()->kavoData.qvId->number(), me);
  EXPECT_FALSE(again.app().playerData().localPlayer1()->kavoData.isGuest);
  EXPECT_EQ(stored(server, "SELECT COUNT(*) FROM players WHERE facebookid='100001'", {}), 1);
}

}  // namespace

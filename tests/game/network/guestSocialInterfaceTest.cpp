// A guest's social login against the whole double: the account is linked when the server
// allows it (827), else the player connects with the social account (828).
#include <gtest/gtest.h>

#include "app.h"
#include "data/playerData.h"
#include "devserver/devServer.h"
#include "network/activityIndicatorManager.h"
#include "network/client.h"
#include "network/facebookManager.h"
#include "network/guestSocialInterface.h"
#include "network/netUtils.h"
#include "startup/settings.h"
#include "startup/utils.h"
#include "storyboard/storyboard.h"
#include "support/socialHarness.h"

namespace {

using game::Client;
using testing_support::SocialHarness;

game::SceneOptions now() {
  game::SceneOptions o;
  o.immediate = true;
  return o;
}

// Waits until the connect callback has run, then checks that the local player is a guest. It
// returns void because the ASSERT macros need that; a failure here ends this helper, not the test
// that called it.
void connectAsGuest(SocialHarness& h) {
  bool done = false;
  h.app().client().userConnect(std::nullopt, {Client::methods.kavo, {}, false}, [&] { done = true; });
  ASSERT_TRUE(h.pump([&] { return done; }));
  ASSERT_TRUE(h.app().playerData().localPlayer1()->kavoData.isGuest);
}

// Checks and real links go to the same path, and the checklinkonly parameter sets the checks
// apart. The count covers everything the server has received in the test so far.
std::size_t linkChecks(SocialHarness& h) {
  std::size_t n = 0;
  for (const auto& r : h.server().http().requestsTo("/rest/connect/link/facebook"))
    if (r.param("checklinkonly") == "true") ++n;
  return n;
}

std::size_t links(SocialHarness& h) {
  return h.server().http().requestsTo("/rest/connect/link/facebook").size() - linkChecks(h);
}

// True once the whole switch is over. The scene alone would not do: a switch started from the
// lobby is on scenes.mainMenu from the outset, while the player is still a guest.
bool switched(SocialHarness& h) {
  return h.scene() == "scenes.mainMenu" &&
         !h.app().activityIndicatorManager().isVisible(game::ActivityCategory::network) &&
         !h.app().playerData().localPlayer1()->kavoData.isGuest;
}

std::string docs(SocialHarness& h, const std::string& name) {
  // A missing file reads as an empty string, so callers see no difference between an absent file
  // and an empty one.
  return h.app().rt().files().read(name, engine::BaseDir::documents).value_or("");
}

TEST(GuestSocial, AGuestWhoMayLinkKeepsTheAccountUnderTheSocialLogin) {
  SocialHarness h;
  connectAsGuest(h);
  const auto guestId = h.app().playerData().localPlayer1()->kavoData.qvId;
  ASSERT_FALSE(docs(h, "guest").empty());
  // Starts outside the lobby, so that reaching scenes.mainMenu afterwards is the work of the
  // switch.
  h.app().utils().gotoScene("scenes.login", now());

  h.app().guestSocialInterface().guestFacebookLogin();
  ASSERT_TRUE(h.followSignInLink("Alice Archer"));
  ASSERT_TRUE(h.pump([&] { return switched(h); }));
  auto local = h.app().playerData().localPlayer1();
  EXPECT_EQ(local->kavoData.qvId, guestId) << "the same game account, now linked";
  EXPECT_EQ(local->facebookData.fbId, "100001");
  EXPECT_EQ(linkChecks(h), 1u);
  EXPECT_EQ(links(h), 1u);
  EXPECT_TRUE(docs(h, "guest").empty()) << "the guest credential file became qvid";
  EXPECT_FALSE(docs(h, "qvid").empty());
  EXPECT_EQ(h.app().settings().get(game::Settings::lastConnectMethodUsed), engine::Json("fb"));
}

TEST(GuestSocial, AGuestWhoseSocialAccountHasAPlayerConnectsWithIt) {
  SocialHarness h;
  // Alice's own player first, through an ordinary social login; then the player logs out.
  auto& fm = h.app().facebookManager();
  fm.login();
  ASSERT_TRUE(h.followSignInLink("Alice Archer"));
  ASSERT_TRUE(h.pump([&] { return h.scene() == "scenes.mainMenu" && h.app().client().isConnected(); }));
  const auto aliceId = h.app().playerData().localPlayer1()->kavoData.qvId;
  h.app().netUtils().logout();
  ASSERT_TRUE(h.pump([&] { return !h.app().client().isConnected(); }));
  connectAsGuest(h);
  // The guest must be another player than Alice's, or the id check at the end would prove nothing.
  ASSERT_NE(h.app().playerData().localPlayer1()->kavoData.qvId, aliceId);

  // Started from the lobby: the lobby is built again in place, with a new view.
  auto& board = h.app().storyboard();
  h.app().utils().gotoScene("scenes.mainMenu", now());
  // Waits for the view as well as the scene name, since the old view is needed for the comparison
  // after the switch.
  ASSERT_TRUE(h.pump([&] { return h.scene() == "scenes.mainMenu" && board.getScene("scenes.mainMenu")->view; }));
  auto lobbyView = board.getScene("scenes.mainMenu")->view;
  h.app().guestSocialInterface().guestFacebookLogin();
  ASSERT_TRUE(h.followSignInLink("Alice Archer"));
  ASSERT_TRUE(h.pump([&] { return switched(h); }));
  // Checked first, because a missing view would also differ from the old one.
  EXPECT_TRUE(board.getScene("scenes.mainMenu")->view);
  EXPECT_NE(board.getScene("scenes.mainMenu")->view, lobbyView);
  EXPECT_EQ(h.app().playerData().localPlayer1()->kavoData.qvId, aliceId) << "connected as Alice's player";
  EXPECT_EQ(linkChecks(h), 1u);
  EXPECT_EQ(links(h), 0u) << "828: no link";
  EXPECT_EQ(h.app().settings().get(game::Settings::lastConnectMethodUsed), engine::Json("fb"));
}

TEST(GuestSocial, ASecondSwitchBeforeTheFirstLoginEndsChecksTheLinkOnce) {
  SocialHarness h;
  connectAsGuest(h);
  auto& guest = h.app().guestSocialInterface();
  guest.guestFacebookLogin();
  ASSERT_TRUE(h.followSignInLink("Cancel"));
  ASSERT_TRUE(h.pump([&] { return !h.app().facebookManager().isLoginRunning(); }));
  guest.guestFacebookLogin();  // the cancelled switch's listener goes at this start
  // No pumping comes between the two calls, so the login of the first has not ended when the
  // second starts.
  guest.guestFacebookLogin();
  ASSERT_TRUE(h.followSignInLink("Alice Archer"));
  ASSERT_TRUE(h.pump([&] { return switched(h); }));
  // Lets the app run on after the switch, so that a late second check or link would show in the
  // counts.
  h.test().runFor(100);
  EXPECT_EQ(linkChecks(h), 1u);
  EXPECT_EQ(links(h), 1u);
}

}  // namespace

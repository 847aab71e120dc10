/*
 * Checks player records and the registry that creates them: which name a player shows, how server
 * objects are applied, and how the registry looks players up. A record's name can depend on its
 * module, through the friend lists of the local player and the string table, so records that
 * outlive the module are tested as well.
 */
#include <gtest/gtest.h>

#include "data/playerData.h"
#include "modelFixtures.h"

using data::Id;
using data::Json;

TEST(PlayerData, NameFallbacks) {
  data::PlayerDataModule players(model_test::testText);
  auto local = players.localPlayer1();
  local->facebookData.nonPlayingFriends = {{"fb-ann", "Ann", false}};
  local->facebookData.playingFriends = {{"fb-bob", "Bob", true}};

  local->setName("Me");
  EXPECT_EQ(local->getName(), "Me");
  // The guest flag takes precedence over a name that was set.
  local->setGuest(true);
  EXPECT_EQ(local->getName(), "Guest");

  // No name is given, so it is found by Facebook id in the local player's friend lists; "fb-bob"
  // below comes from the playing list.
  auto ann = players.create(Id(4), std::string("fb-ann"));
  EXPECT_EQ(ann->getName(), "Ann");
  auto bob = players.create(Id(5), std::string("fb-bob"));
  EXPECT_EQ(bob->getName(), "Bob");
  // With neither a name nor a known friend, the anonymous text is filled with the id.
  auto nobody = players.create(Id(7));
  EXPECT_EQ(nobody->getName(), "Player 7");
  EXPECT_EQ(nobody->toString(), "Name: Player 7 - KavoId: 7 - DevId: NoDevID");

  EXPECT_EQ(players.getFriendName("fb-ann"), "Ann");
  EXPECT_EQ(players.getPlayingFriendName("fb-ann"), std::nullopt);
  EXPECT_TRUE(players.isFbPlayerPlaying("fb-bob"));
  EXPECT_FALSE(players.isFbPlayerPlaying("fb-ann"));
}

TEST(PlayerData, ServerDataIsAppliedKeyByKey) {
  data::PlayerDataModule players(model_test::testText);
  auto p = players.create(Id(1), std::string("fb"), std::string("Old"));
  EXPECT_TRUE(p->hasAds);
  EXPECT_EQ(p->kavoData.tokens, 0);
  // Ids may come in the other type: the text "12" becomes a numeric id and the numeric Facebook id
  // becomes text.
  p->updateServerData(Json{{"qvid", "12"}, {"devid", "dev"}, {"facebookid", 123456789012345}, {"tokens", 40},
                           {"lastupdate", 1700000000500}, {"adsremoved", true}, {"name", "New"}});
  EXPECT_EQ(p->kavoData.qvId, Id(12));
  EXPECT_EQ(p->kavoData.fbId, "123456789012345");
  EXPECT_EQ(p->kavoData.tokens, 40);
  EXPECT_DOUBLE_EQ(*p->kavoData.lastUpdate, 1700000000.5);
  EXPECT_FALSE(p->hasAds);
  EXPECT_EQ(p->getName(), "New");

  p->setGuest(true);
  p->facebookData.loggedIn = true;
  // Missing keys don't all act alike: the time of the last update stays, while name, tokens and
  // device id are cleared. The guest and logged-in flags are local state and survive.
  p->updateServerData(Json{{"qvid", 12}, {"adsremoved", false}});
  EXPECT_DOUBLE_EQ(*p->kavoData.lastUpdate, 1700000000.5);
  EXPECT_FALSE(p->facebookData.name);
  EXPECT_FALSE(p->kavoData.tokens);
  EXPECT_FALSE(p->kavoData.devId);
  EXPECT_TRUE(p->hasAds);
  EXPECT_TRUE(p->kavoData.isGuest);
  EXPECT_TRUE(p->facebookData.loggedIn);
  p->updateServerData(Json::object());
  // A missing "adsremoved" turns ads off; only an explicit false brought them back above.
  EXPECT_FALSE(p->hasAds);
}

TEST(PlayerData, RegistryKeepsTheFirstRecordAndLocalIdentity) {
  data::PlayerDataModule players(model_test::testText);
  auto first = players.create(Id(3), std::string("fb3"));
  players.registerPlayer(first);
  // The text id "3" equals the number 3, so this is a duplicate and the first record stays.
  players.registerPlayer(players.create(Id("3"), std::string("other")));
  EXPECT_EQ(players.getRegPlayer(Id(3)), first);
  EXPECT_EQ(players.getRegPlayerByFbId("fb3"), first);
  EXPECT_EQ(players.getRegPlayerByFbId("nobody"), nullptr);
  EXPECT_EQ(players.getRegPlayer(Id(4)), nullptr);

  auto local = players.localPlayer1();
  EXPECT_FALSE(local->kavoData.qvId);
  EXPECT_EQ(local->getName(), "Guest");
  players.clearLocalPlayer1Data();
  // Clearing swaps in a new record instead of emptying the old one, so holders of the old pointer
  // must fetch it again.
  EXPECT_NE(players.localPlayer1(), local);
  // The old record is no longer the local player: it shows the anonymous name.
  EXPECT_EQ(local->getName(), "Player ");
  players.clean();
  EXPECT_FALSE(players.isPlayerPlaying(Id(3)));
}

TEST(PlayerData, ARecordOutlivingItsModuleStillAnswers) {
  data::PlayerPtr p;
  {
    data::PlayerDataModule players(model_test::testText);
    p = players.create(Id(9), std::string("fb"), std::string("Zed"));
  }
  EXPECT_EQ(p->getName(), "Zed");
  // Without a set name the record would ask its module for one; with the module gone it answers
  // with the plain id.
  p->setName(std::nullopt);
  EXPECT_EQ(p->getName(), "9");
}

/*
 * Runs the data modules inside a whole app instead of the fixture's Model, to see that the
 * registry, the match module, the string table and the dictionary are connected. It also checks
 * that match and player records held by shared pointer keep working after the app that made them
 * is destroyed.
 */
#include <gtest/gtest.h>

#include "app.h"
#include "data/dictionarySingleton.h"
#include "data/matchDataModule.h"
#include "modelFixtures.h"
#include "support/testApp.h"

TEST(ModelModules, TheAppWiresRegistryStringsAndDictionary) {
  testing_support::TestApp t;
  game::App& app = t.app();
  auto local = app.playerData().localPlayer1();
  EXPECT_EQ(local->getName(), "Guest");
  local->updateServerData(data::Json{{"qvid", 1}});

  auto match = app.matchData().createFromTable(model_test::completeGame());
  EXPECT_TRUE(match->isValid());
  EXPECT_EQ(match->getPlayerEntry(data::Id(1)), local);
  auto other = app.playerData().getRegPlayer(data::Id(2));
  ASSERT_TRUE(other);
  // This name comes from the app's own string table, hence no space, unlike the fixture's "Player
  // 2".
  EXPECT_EQ(other->getName(), "Player2");
  app.matchData().insertActiveMatch(match);
  app.matchData().sortActives(*local);
  EXPECT_EQ(app.matchData().getActiveMatch(data::Id(77)), match);

  // The shipped tutorial list loads over frames, 201 lines each.
  auto& dict = app.dictionarySingleton();
  dict.loadTutorialDictionary();
  // Loading moves forward only as the engine runs, so the test drives it until the trie is loaded
  // or the limit is reached.
  EXPECT_TRUE(t.engine().runUntil([&] { return dict.tutorialTrie()->isLoaded(); }, 5000));
  EXPECT_TRUE(dict.isTutorialWord("ABACK"));
  // The tutorial words alone don't make the dictionary ready.
  EXPECT_FALSE(dict.isReady());
}

TEST(ModelModules, RecordsOutlivingTheAppStaySafe) {
  data::MatchPtr match;
  data::PlayerPtr player;
  {
    testing_support::TestApp t;
    match = t.app().matchData().createFromTable(model_test::completeGame());
    // Nobody is logged in here, so player 1 is registered like any other player and can be fetched
    // by id.
    player = t.app().playerData().getRegPlayer(data::Id(1));
  }
  match->setRounds({data::RoundData::createFromServerData(match->id, model_test::roundObject(1, 0, 1))});
  match->setAttempts(1, *player, {data::AttemptData::createFromServerData(match->id, data::Id(1), model_test::attemptObject(0, 0))});
  EXPECT_EQ(match->getRoundAttemptIter(1, *player).size(), 1u);
  // With the app and its strings gone, the name falls back to the bare id.
  EXPECT_EQ(player->getName(), "1");
}

/*
 * Exercises the building and refreshing of match records from server JSON. A test takes the
 * fixture's complete game object, edits or erases keys, and hands it to createFromTable (through
 * Model::match) for a new record or to modifyFromServer for a held one. Creation answers bad data
 * with a record that reports itself invalid, while a refresh from an object lacking a required key
 * throws and leaves the record as it was. Model also holds the player registry and the log lines,
 * so the tests can see which players a build registers and what it logs.
 */
#include <gtest/gtest.h>

#include <functional>

#include "modelFixtures.h"

using data::Id;
using data::Json;
using model_test::completeGame;
using model_test::Model;

TEST(MatchFactory, CompleteGameObjectBuildsAValidMatch) {
  Model m;
  auto match = m.match();
  EXPECT_TRUE(match->isValid());
  EXPECT_EQ(match->id, Id(77));
  EXPECT_EQ(match->player1, Id(1));
  EXPECT_EQ(match->player2, Id(2));
  EXPECT_EQ(match->nextPlayer, Id(1));
  // The server counts rounds from 0 and the record from 1, so "currentround" 0 reads back as 1.
  EXPECT_EQ(match->getCurrentRound(), 1);
  // "lastupdate" arrives in milliseconds and is held in seconds: 1700000000500 becomes
  // 1700000000.5.
  EXPECT_DOUBLE_EQ(*match->lastUpdate, 1700000000.5);
  EXPECT_EQ(*match->finalScores, (std::map<Id, std::int64_t>{{Id(1), 10}, {Id(2), 20}}));
  EXPECT_EQ(*match->wordScores, (std::vector<std::int64_t>{100, 200, 300}));
  ASSERT_EQ(match->letterScores->size(), 3u);
  EXPECT_EQ((*match->letterScores)[0], (std::vector<std::int64_t>{300, 250, 200, 150, 100, 50}));
  EXPECT_EQ(*match->powerUpCosts, (std::array<std::int64_t, 3>{10, 20, 30}));
  EXPECT_EQ(match->isRandom, true);
  EXPECT_EQ(match->facebookid, "fb1");
  // A game object carries no round records; those come in separately through setRounds.
  EXPECT_TRUE(match->_rounds.empty());
  EXPECT_EQ(match->toString(),
            "MatchID: 77 - Name: Duel - Player1: 1 - Player2: 2 - NextPlayer: 1 - CurrentRound: 1 - LastUpd: "
            "1700000000");
  // Both sides are parsed before the comparison, so key order and spacing in the output don't
  // matter.
  EXPECT_EQ(Json::parse(match->toJson()), Json::parse(R"({"id":77,"player1":1,"player2":2,"nextPlayer":1})"));
  EXPECT_EQ(std::count(m.logLines.begin(), m.logLines.end(), "GAMEDATA: MatchData: PowerUp Costs set."), 1);
}

TEST(MatchFactory, IdsSentAsStringsMatchIdsSentAsNumbers) {
  Model m;
  // The log-in has to come before the match is built: the build resolves player ids, and only then
  // does id 1 mean the local player.
  m.logIn(1);
  Json game = completeGame();
  // Text "1" and number 1 must give equal ids, or the player lookup and the turn check below would
  // both miss the local player.
  game["qvid"] = "1";
  game["nextqvid"] = "1";
  auto match = m.match(game);
  EXPECT_EQ(match->getPlayerEntry(Id(1)), m.players.localPlayer1());
  EXPECT_TRUE(match->isPlayerTurn(*m.players.localPlayer1()));
}

TEST(MatchFactory, RegistersOnlyPlayersNewToTheRegistryAndNeverTheLocalPlayer) {
  Model m;
  m.logIn(1);
  // Player 3 is registered up front with its own Facebook id, so the second match can show that a
  // known record is reused as it stands.
  auto known = m.players.create(Id(3), std::string("old-fb"), std::string("Known"));
  m.players.registerPlayer(known);
  auto match = m.match();
  EXPECT_EQ(match->getPlayerEntry(Id(1)), m.players.localPlayer1());
  // The match finds the local player although the registry doesn't list it; registering it too
  // would leave two routes to one identity.
  EXPECT_FALSE(m.players.isPlayerPlaying(Id(1)));
  auto friendRec = m.players.getRegPlayer(Id(2));
  ASSERT_TRUE(friendRec);
  EXPECT_EQ(match->getPlayerEntry(Id(2)), friendRec);
  EXPECT_EQ(friendRec->kavoData.fbId, "fb2");
  // The game object sends the friend's Facebook id but no name for the friend, so the name stays
  // unset.
  EXPECT_FALSE(friendRec->facebookData.name);

  Json other = completeGame();
  other["gameid"] = 78;
  other["fqvid"] = 3;
  other["friendfacebookid"] = "new-fb";
  auto second = m.match(other);
  EXPECT_EQ(second->getPlayerEntry(Id(3)), known);
  // The second game sent "new-fb" for player 3; a player already registered keeps its old value.
  EXPECT_EQ(known->kavoData.fbId, "old-fb");
}

TEST(MatchFactory, MissingTestedKeyGivesAnInvalidEmptyRecordAndLogsWhatIsMissing) {
  // Each of these keys is tested before anything is built, so its absence leaves no id on the
  // record and no player in the registry.
  for (const char* key : {"gameid", "qvid", "fqvid", "nextqvid", "currentround", "name"}) {
    Model m;
    Json game = completeGame();
    game[key] = nullptr;  // null counts as absent
    auto match = m.match(game);
    EXPECT_FALSE(match->isValid()) << key;
    EXPECT_FALSE(match->id) << key;
    EXPECT_EQ(match->toString(), "Match is not valid") << key;
    EXPECT_TRUE(m.players.players().empty()) << key;
    // One line naming the missing key; the record's identifying values stay out of the log.
    ASSERT_EQ(m.logLines.size(), 1u) << key;
    EXPECT_EQ(m.logLines[0], "GAMEDATA: MatchData: a game record without a valid " + std::string(key) + " is skipped");
  }
  // Input that isn't a JSON object at all, such as an array or a string, gives an invalid record
  // too, not an exception.
  Model m;
  EXPECT_FALSE(m.match(Json::array({1, 2}))->isValid());
  EXPECT_FALSE(m.match(Json("text"))->isValid());
}

// In contrast to the keys tested first, a gap here still yields a record with its id, and only
// isValid() turns false. A value of the wrong type counts as a gap: "forfeit" sent as the text
// "false" isn't accepted as a boolean.
TEST(MatchFactory, OtherMissingKeysBuildAMatchThatIsNotValid) {
  const std::vector<std::function<void(Json&)>> edits = {
      [](Json& g) { g.erase("forfeit"); },         [](Json& g) { g.erase("forfeitqvid"); },
      [](Json& g) { g.erase("lastupdate"); },      [](Json& g) { g.erase("randompopup"); },
      [](Json& g) { g.erase("israndom"); },        [](Json& g) { g.erase("scoringchart"); },
      [](Json& g) { g.erase("twopowerupcost"); },  [](Json& g) { g["forfeit"] = "false"; },
  };
  // The edits have no names, so the index is what tells a failing case apart in the output.
  for (std::size_t i = 0; i < edits.size(); ++i) {
    Model m;
    Json game = completeGame();
    edits[i](game);
    auto match = m.match(game);
    EXPECT_TRUE(match->id) << i;
    EXPECT_FALSE(match->isValid()) << i;
  }
}

TEST(MatchFactory, ChartsAndRounds) {
  Model m;
  Json game = completeGame();
  // Letter scores are read in order up to the first missing attempt. With "attempt5" gone the list
  // ends after four values, and "attempt6" is left out although it is present.
  game["scoringchart"][1].erase("attempt5");
  game["scoringchart"][1]["turnindex"] = 7;  // the position, not this key, gives the round
  // Server round 3 becomes round 4, one past the last of the three rounds.
  game["currentround"] = 3;
  auto match = m.match(game);
  EXPECT_EQ((*match->letterScores)[1], (std::vector<std::int64_t>{30, 25, 20, 15}));
  EXPECT_EQ((*match->wordScores)[1], 200);
  EXPECT_EQ(match->getCurrentRound(), 4);
  // An entry without its word score keeps the chart, built or refreshed: only that word scores 0.
  Json noWord = completeGame();
  noWord["scoringchart"][1].erase("word");
  auto built = m.match(noWord);
  // The same object goes through both paths, creation and refresh, as the two must treat a missing
  // word score alike.
  m.matches.modifyFromServer(noWord, *match);
  for (const auto& rec : {built, match}) {
    EXPECT_TRUE(rec->isValid());
    ASSERT_TRUE(rec->wordScores && rec->letterScores);
    EXPECT_EQ(*rec->wordScores, (std::vector<std::int64_t>{100, 0, 300}));
    EXPECT_EQ((*rec->letterScores)[1].size(), 6u);
  }
  Json noScores = completeGame();
  // A missing final score is stored as 0 under the player's id, so at() finds an entry and doesn't
  // throw.
  noScores.erase("scoreqvid");
  EXPECT_EQ(m.match(noScores)->finalScores->at(Id(1)), 0);
}

TEST(MatchFactory, RefreshKeepsPlayersRoundsAttemptsAndTokens) {
  Model m;
  m.logIn(1);
  auto match = m.match();
  auto local = m.players.localPlayer1();
  match->setRounds({data::RoundData::createFromServerData(match->id, model_test::roundObject(1, 0, 3, 100))});
  match->setAttempts(1, *local, {data::AttemptData::createFromServerData(match->id, Id(1), model_test::attemptObject(0, 0))});
  // Tokens go to whichever round is current, here round 1, so this has to run before the refresh
  // moves the match on to round 2.
  match->setAwardedTokensForCurrentRound(*local, 6);

  Json update = completeGame();
  // The update names other players on purpose: a refresh doesn't replace the two the match was
  // built with, and registers nobody new.
  update["qvid"] = 5;
  update["fqvid"] = 6;
  update["scoreqvid"] = 111;
  update["name"] = "Renamed";
  update["currentround"] = 1;
  update.erase("facebookid");
  auto& same = m.matches.modifyFromServer(update, *match);
  EXPECT_EQ(&same, match.get());
  EXPECT_EQ(match->player1, Id(1));
  EXPECT_EQ(match->player2, Id(2));
  // Scores are filed under the held ids, not the ones in the update: 111 goes to player 1, not to
  // 5.
  EXPECT_EQ(*match->finalScores, (std::map<Id, std::int64_t>{{Id(1), 111}, {Id(2), 20}}));
  EXPECT_EQ(match->name, "Renamed");
  EXPECT_EQ(match->getCurrentRound(), 2);
  // An optional key missing from the update clears the held value instead of keeping the old one.
  EXPECT_FALSE(match->facebookid);
  EXPECT_EQ(match->getPlayerEntry(Id(1)), local);
  EXPECT_FALSE(m.players.isPlayerPlaying(Id(5)));
  // Round 1 is looked up by number because the current round is now 2.
  auto round1 = match->findRound(1, *local);
  ASSERT_TRUE(round1);
  EXPECT_EQ(round1->attIter().size(), 1u);
  EXPECT_EQ(round1->getAwardedTokens(), 6);
}

// Neither key is required for a refresh, so nothing is thrown. The stale values are dropped, which
// makes the record invalid.
TEST(MatchFactory, RefreshWithoutChartOrCostRemovesThem) {
  for (const char* key : {"scoringchart", "twopowerupcost"}) {
    Model m;
    auto match = m.match();
    Json update = completeGame();
    update.erase(key);
    m.matches.modifyFromServer(update, *match);
    EXPECT_FALSE(match->isValid()) << key;
    if (std::string(key) == "scoringchart") {
      EXPECT_FALSE(match->letterScores || match->wordScores);
    } else {
      EXPECT_FALSE(match->powerUpCosts);
    }
  }
}

TEST(MatchFactory, RefreshFromAnObjectLackingARequiredKeyRaisesAndChangesNothing) {
  for (const char* key : {"gameid", "qvid", "fqvid", "nextqvid", "name", "forfeit", "forfeitqvid", "lastupdate",
                          "randompopup", "israndom"}) {
    Model m;
    auto match = m.match();
    Json update = completeGame();
    // Name and id are changed along with the erased key, so a refresh that wrote some fields
    // before checking the rest would show up in the assertions after the catch.
    update["name"] = "Changed";
    update["gameid"] = 99;
    update.erase(key);
    try {
      m.matches.modifyFromServer(update, *match);
      ADD_FAILURE() << key;
    } catch (const data::InvalidServerData& e) {
      EXPECT_STREQ(e.what(), "Match modifyFromServer: tbl is not valid.") << key;
    }
    EXPECT_EQ(match->name, "Duel") << key;
    EXPECT_EQ(match->id, Id(77)) << key;
  }
  Model m;
  auto match = m.match();
  // An empty array has none of the keys and is refused with the same exception type.
  EXPECT_THROW(m.matches.modifyFromServer(Json::array(), *match), data::InvalidServerData);
}

TEST(MatchFactory, FriendPlaceholderAndTutorialMatch) {
  Model m;
  m.logIn(1);
  auto friendRec = m.players.create(Id(2), std::string("fb2"), std::string("Ann"));
  auto placeholder = m.matches.createFriendMatch(m.players.localPlayer1(), friendRec);
  // Until the server has answered, the placeholder uses id 0 for both the match and the next
  // player.
  EXPECT_EQ(placeholder->id, Id(0));
  EXPECT_EQ(placeholder->name, "MyMatch");
  EXPECT_EQ(placeholder->getPlayerEntry(Id(1)), m.players.localPlayer1());
  EXPECT_EQ(placeholder->getPlayerEntry(Id(2)), friendRec);
  EXPECT_EQ(placeholder->nextPlayer, Id(0));
  EXPECT_EQ(placeholder->getCurrentRound(), 0);
  // The fixture clock stands at 1700000000.75; the placeholder keeps whole seconds only.
  EXPECT_EQ(placeholder->lastUpdate, 1700000000.0);
  EXPECT_FALSE(placeholder->finalScores);
  EXPECT_FALSE(placeholder->isValid());
  // The first server object turns the placeholder into the real match in place, so pointers to it
  // held elsewhere stay good.
  m.matches.modifyFromServer(completeGame(), *placeholder);
  EXPECT_TRUE(placeholder->isValid());
  EXPECT_EQ(placeholder->id, Id(77));
  EXPECT_EQ(placeholder->getPlayerEntry(Id(2)), friendRec);

  auto tut = m.matches.createTutorialMatch();
  EXPECT_EQ(tut->getCurrentRound(), 1);
  // The tutorial match has score charts and a current round but no id, and it doesn't count as
  // valid.
  EXPECT_FALSE(tut->id);
  EXPECT_EQ(*tut->wordScores, (std::vector<std::int64_t>{100, 100, 100}));
  EXPECT_EQ((*tut->letterScores)[0], (std::vector<std::int64_t>{300, 250, 200, 150, 100, 50}));
  EXPECT_EQ((*tut->letterScores)[2], std::vector<std::int64_t>(6, 20));
  EXPECT_FALSE(tut->isValid());
}

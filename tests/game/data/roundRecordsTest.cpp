/*
 * Checks how round, attempt and power-up records are built from server JSON, when they count as
 * valid, and how a held round takes in a later server copy. The fixtures supply complete objects,
 * which the cases alter before calling createFromServerData. Building does not throw on the
 * malformed objects here but gives a record whose isValid() is false; modifyFromServer is what
 * throws when handed one. Server positions count from zero and the records' from one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/roundData.h"
#include "data/rules.h"
#include "modelFixtures.h"

using data::AttemptData;
using data::Id;
using data::Json;
using data::RoundData;
using model_test::attemptObject;
using model_test::roundObject;

// The fixture arguments are the server's own values, so round 2 is read back as 3 and attempt 14
// as 15. The attempt count is one less than the current attempt, which gives 14 again.
TEST(RoundData, BuildsFromServerObjectWithOneBasedIndexes) {
  auto r = RoundData::createFromServerData(Id(77), roundObject(1, 2, 14, 900));
  EXPECT_EQ(r->roundId, 3);
  EXPECT_EQ(r->currentAttempt, 15);
  EXPECT_EQ(r->getAttemptCount(), 14);
  EXPECT_EQ(r->wordAttempt, 1);
  EXPECT_EQ(r->huntedWordIndex, 1);
  EXPECT_EQ(r->qvId, Id(1));
  EXPECT_EQ(r->score, 900);
  EXPECT_EQ(*r->words, (std::vector<std::string>{"LATER", "CRANE"}));
  EXPECT_EQ(*r->clues, (std::vector<std::string>{"not now", "bird"}));
  ASSERT_EQ(r->_powerUpList->size(), 1u);
  EXPECT_EQ((*r->_powerUpList)[0].type, data::ppClueIndex);
  EXPECT_EQ(*r->_yellowLetters, (std::vector<int>{3, 5}));
  EXPECT_FALSE(r->hasBeenAwardedTokens());
  EXPECT_TRUE(r->isValid());
  EXPECT_EQ(r->toString(), "MatchId: 77 - PlayerKavoId: 1 - Score: 900 - Round#: 3");
}

// Each case starts from a complete object, breaks at most one thing and states whether the round
// is still valid. A missing or null list makes it invalid, while an empty one counts as present. A
// word may lack its hint but an entry may not lack its word.
TEST(RoundData, ValidityOverPartialObjects) {
  struct Case {
    const char* what;
    std::function<void(Json&)> edit;
    std::optional<Id> matchId;
    bool valid;
  };
  const Case cases[] = {
      {"complete", [](Json&) {}, Id(77), true},
      {"no yellowletter", [](Json& j) { j.erase("yellowletter"); }, Id(77), false},
      {"null yellowletter", [](Json& j) { j["yellowletter"] = nullptr; }, Id(77), false},
      {"empty yellowletter", [](Json& j) { j["yellowletter"] = Json::array(); }, Id(77), true},
      {"yellowletter not numbers", [](Json& j) { j["yellowletter"] = Json::array({"x"}); }, Id(77), false},
      {"no poweruplist", [](Json& j) { j.erase("poweruplist"); }, Id(77), false},
      {"empty poweruplist", [](Json& j) { j["poweruplist"] = Json::array(); }, Id(77), true},
      {"no words", [](Json& j) { j.erase("words"); }, Id(77), false},
      {"word entry without word", [](Json& j) { j["words"][1].erase("word"); }, Id(77), false},
      {"word entry without hint", [](Json& j) { j["words"][1].erase("hint"); }, Id(77), true},
      {"negative round", [](Json& j) { j["roundid"] = -1; }, Id(77), false},
      {"huge attempt index", [](Json& j) { j["currentattempt"] = 1e30; }, Id(77), false},
      {"match id 0", [](Json&) {}, Id(0), false},
      {"no match id", [](Json&) {}, std::nullopt, false},
      {"not an object", [](Json& j) { j = Json::array({1, 2}); }, Id(77), false},
  };
  for (const auto& c : cases) {
    Json obj = roundObject(1, 0, 0);
    c.edit(obj);
    auto r = RoundData::createFromServerData(c.matchId, obj);
    EXPECT_EQ(r->isValid(), c.valid) << c.what;
    if (!c.valid) {
      EXPECT_EQ(r->toString(), "Round is not valid") << c.what;
    }
  }
  auto r = RoundData::createFromServerData(Id(77), roundObject(1, 0, 0));
  // One clue per word keeps the two lists parallel, so a position means the same entry in both.
  EXPECT_EQ(r->words->size(), r->clues->size());
}

// A refresh copies the attempt counter, the score and the power-up slots into the held round.
// Words, yellow letters, attempts, power-up history and awarded tokens stay as held, although the
// fresh object carries other words and yellow letters.
TEST(RoundData, RefreshTakesCountersScoreAndSlotsKeepsTheRest) {
  auto held = RoundData::createFromServerData(Id(77), roundObject(1, 0, 3, 100));
  held->setAttempts({AttemptData::createFromServerData(Id(77), Id(1), attemptObject(0, 0))});
  held->setPowerUpHistory({data::PowerUpHistoryData::createFromServerData(Json{{"typeid", 1}})});
  held->setAwardedTokens(7);
  Json fresh = roundObject(1, 0, 9, 450);
  fresh["poweruplist"] = Json::array({{{"typeid", 2}, {"charge", 0}}});
  fresh["words"] = Json::array({{{"word", "OTHER"}, {"hint", "x"}}});
  fresh["yellowletter"] = Json::array({0});
  // The first argument is the source and the second the target, which is changed in place and
  // returned by reference, so held must outlive out.
  RoundData& out = RoundData::modifyFromServer(*RoundData::createFromServerData(Id(77), fresh), *held);
  EXPECT_EQ(&out, held.get());
  EXPECT_EQ(held->currentAttempt, 10);
  EXPECT_EQ(held->score, 450);
  EXPECT_EQ((*held->_powerUpList)[0].type, data::ppSmashIndex);
  EXPECT_EQ((*held->_powerUpList)[0].usesLeft, 0);
  EXPECT_EQ((*held->words)[0], "LATER");
  EXPECT_EQ(*held->_yellowLetters, (std::vector<int>{3, 5}));
  EXPECT_EQ(held->attIter().size(), 1u);
  EXPECT_EQ(held->getPowerUpHistory().size(), 1u);
  EXPECT_EQ(held->getAwardedTokens(), 7);
}

// A refused refresh must leave the held round as it was. The attempt counter shows it: it stays at
// 4, from the index 3 used to build it, and does not become the 10 that the fresh index 9 would
// give.
TEST(RoundData, RefreshFromAnInvalidRecordRaisesAndChangesNothing) {
  auto held = RoundData::createFromServerData(Id(77), roundObject(1, 0, 3, 100));
  for (const char* key : {"roundid", "qvid", "score", "words", "currentattempt"}) {
    Json fresh = roundObject(1, 0, 9, 450);
    fresh.erase(key);
    auto bad = RoundData::createFromServerData(Id(77), fresh);
    try {
      RoundData::modifyFromServer(*bad, *held);
      ADD_FAILURE() << key;
    } catch (const data::InvalidServerData& e) {
      EXPECT_STREQ(e.what(), "Round modifyFromServer: tempRound is not valid.") << key;
    }
    EXPECT_EQ(held->currentAttempt, 4) << key;
  }
  // No key is missing here, but an index of -3 would become attempt -2, below the first one-based
  // attempt.
  Json negative = roundObject(1, 0, -3, 450);
  EXPECT_THROW(RoundData::modifyFromServer(*RoundData::createFromServerData(Id(77), negative), *held),
               data::InvalidServerData);
}

// An attempt number already stored keeps its first content, and attIter() yields attempts from 1
// upwards until a number is missing. With 1, 2 and 4 stored it gives two entries.
TEST(RoundData, StoredAttemptsAreNeverReplacedAndIterationStopsAtAGap) {
  auto r = RoundData::createFromServerData(Id(77), roundObject(1, 0, 5));
  std::vector<std::string> log;
  auto sink = [&](const std::string& cat, const std::string& text) { log.push_back(cat + ": " + text); };
  auto att = [](int n, const char* word) {
    return AttemptData::createFromServerData(Id(77), Id(1), attemptObject(0, n - 1, word));
  };
  r->setAttempts({att(1, "FIRST"), att(2, "OTHER"), att(4, "FOURS")}, sink);
  // One line for each attempt stored, number 4 included: a gap limits the iteration, not the
  // storing.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "GAMEDATA: setting attempt#1 of round#1 of gameId: 77");
  r->setAttempts({att(1, "AGAIN")}, sink);
  // Still three lines, since the second attempt#1 is skipped without a log entry.
  EXPECT_EQ(log.size(), 3u);
  auto it = r->attIter();
  ASSERT_EQ(it.size(), 2u);
  EXPECT_EQ(it[0].first, 1);
  EXPECT_EQ(it[0].second.word, "FIRST");
  EXPECT_EQ(it[1].first, 2);
}

TEST(AttemptData, ConversionsAndValidity) {
  auto a = AttemptData::createFromServerData(Id(77), Id(1), attemptObject(1, 4));
  EXPECT_EQ(a.roundId, 2);
  EXPECT_EQ(a.attId, 5);
  EXPECT_EQ(a.huntedWordIndex, 1);
  EXPECT_EQ(a.specialAction, data::attSpecialActionNormal);
  // This value is beyond the 32-bit range, so the field and its reading need a wider type to keep
  // the digits.
  EXPECT_EQ(a.lastUpd, 1700000000123);
  EXPECT_EQ(a.toString(),
            "GameId: 77 - QvId: 1 - RoundId: 2 - AttemptId: 5 - Hunted: LATER - Attempt: CRANE - lastUpd: "
            "1700000000123");
  struct Case {
    int specialaction;
    const char* word;
    bool valid;
  };
  // With special action 0 an empty word is accepted; with 1 the same empty word makes the attempt
  // invalid.
  for (const Case c : {Case{0, "", true}, Case{1, "", false}, Case{1, "CRANE", true}, Case{0, "CRANE", true}}) {
    Json obj = attemptObject(0, 0, c.word);
    obj["specialaction"] = c.specialaction;
    EXPECT_EQ(AttemptData::createFromServerData(Id(77), Id(1), obj).isValid(), c.valid)
        << c.specialaction << " '" << c.word << "'";
  }
  Json noScore = attemptObject(0, 0);
  noScore.erase("score");
  EXPECT_EQ(AttemptData::createFromServerData(Id(77), Id(1), noScore).score, 0);
  // A missing word differs from an empty one: special action 0 accepts the empty text above, but
  // not the absence of the key.
  Json noWord = attemptObject(0, 0);
  noWord["specialaction"] = 0;
  noWord.erase("wordattempt");
  EXPECT_FALSE(AttemptData::createFromServerData(Id(77), Id(1), noWord).isValid());
  EXPECT_FALSE(AttemptData::createFromServerData(std::nullopt, Id(1), attemptObject(0, 0)).isValid());
  EXPECT_EQ(AttemptData::createFromServerData(Id(77), Id(1), Json()).toString(), "Attempt is not valid");
}

TEST(PowerUpRecords, SlotsAndUses) {
  auto slot = data::PowerUpData::createFromServerData(Json{{"typeid", 1}, {"charge", 2}});
  EXPECT_EQ(slot.type, data::ppHintIndex);
  EXPECT_EQ(slot.toString(), "PowerUp Type: 2 - UsesLeft: 2");
  // A negative charge makes a slot invalid, whereas a charge of 0 is accepted in the refresh test.
  EXPECT_FALSE(data::PowerUpData::createFromServerData(Json{{"typeid", 1}, {"charge", -1}}).isValid());
  EXPECT_FALSE(data::PowerUpData::createFromServerData(Json{{"charge", 1}}).isValid());
  EXPECT_EQ(data::PowerUpData::createFromServerData(Json()).toString(), "PowerUp is not valid");

  // The qvid is text here and must still equal the numeric Id(9). The three positions each come
  // out one higher: turn 1 as 2, attempt 6 as 7, hunted word 2 as 3. No hint letter is given,
  // which leaves that field empty and the record valid.
  Json use = {{"typeid", 2}, {"qvid", "9"}, {"turnindex", 1}, {"currentattempt", 6}, {"huntedwordindex", 2},
              {"smashletters", "QZX"}};
  auto h = data::PowerUpHistoryData::createFromServerData(use);
  EXPECT_EQ(h.type, data::ppSmashIndex);
  EXPECT_EQ(h.qvId, Id(9));
  EXPECT_EQ(h.turnIndex, 2);
  EXPECT_EQ(h.currentAttempt, 7);
  EXPECT_EQ(h.hintLetter, "");
  EXPECT_TRUE(h.isValid());
  EXPECT_EQ(h.toString(),
            "PowerUpHistory Type: 3 - Hunted: 3 - QvId : 9 - AttemptIndex: 7 - HintLetter:  - SmashLetters: QZX");
  use.erase("qvid");
  EXPECT_EQ(data::PowerUpHistoryData::createFromServerData(use).toString(), "PowerUpHistory is not valid");
}

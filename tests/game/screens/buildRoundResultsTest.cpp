// The per-word results of a round, from records made of server JSON by the real factories.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "../data/modelFixtures.h"
#include "screens/buildRoundResults.h"

using data::Json;
using game::buildRoundResults;
using game::RoundResults;
using game::RoundSideResult;

namespace {

// One player's round: its word list, its attempts and its power-up uses.
// An attempt is "GUESS" (a guess worth 10), "GUESS=25", "-" (a skip), "?GUESS" (a guess
// without specialaction), "!" (a guess without a word), "GUESS@HUNT" (its hunted word given)
// or "#" (no record under that number).
struct Use {
  // All three numbers count from 1, as a player would count them. Fixture::add subtracts one from
  // each for the JSON, so an attempt of 0 reaches the factory as -1.
  int type, attempt, word;
};
// Defaults on every constructor argument let a case write {false} for a player without a record,
// or leave out the history when no power-up matters.
struct Side {
  Side(bool r = true, std::vector<std::string> w = {}, std::vector<std::string> a = {}, std::vector<Use> h = {})
      : record(r), words(std::move(w)), attempts(std::move(a)), history(std::move(h)) {}
  // When false, Fixture::add returns at once, so the words, attempts and history of this side
  // never reach the match.
  bool record;
  std::vector<std::string> words;
  std::vector<std::string> attempts;
  std::vector<Use> history;
};

// Holds the model and one match filled for a single round. The round passed in counts from 1,
// while the JSON counts from 0, so round 2 is written as currentround 1 and roundid 1.
struct Fixture {
  model_test::Model m;
  data::MatchPtr match;

  Fixture(int round, const Side& p1, const Side& p2) {
    m.logIn(1);
    Json game = model_test::completeGame();
    game["currentround"] = round - 1;
    match = m.match(game);
    int qvid = 1;
    // The order fixes who is who: the first side is stored under qvid 1 and the second under qvid
    // 2, which the results report as p1 and p2.
    for (const Side* s : {&p1, &p2}) {
      add(round, qvid, *s);
      ++qvid;
    }
  }

  void add(int round, int qvid, const Side& s) {
    if (!s.record) return;
    Json words = Json::array();
    for (const auto& w : s.words) words.push_back({{"word", w}, {"hint", "clue"}});
    // currentattempt is the length of the attempt list, with "#" entries counted too, so a gap in
    // the records does not lower the number of attempts the round claims.
    Json r = {{"roundid", round - 1}, {"qvid", qvid},         {"score", 0},          {"attemptcounter", 0},
              {"currentattempt", static_cast<int>(s.attempts.size())}, {"huntedwordindex", 0},
              {"words", words},       {"poweruplist", Json::array()}, {"yellowletter", Json::array()}};
    // Runs once per player with a one-element list, so the cases where both players have a record
    // rely on the second call keeping the first player's record.
    match->setRounds({data::RoundData::createFromServerData(match->id, r)});
    auto player = match->getPlayerEntry(data::Id(qvid));
    std::vector<data::AttemptData> atts;
    for (std::size_t i = 0; i < s.attempts.size(); ++i) {
      std::string a = s.attempts[i];
      // The index still advances, so later attempts keep their own numbers. In the case with "#"
      // at index 6, attempt 7 has no record while "D" is still stored as attempt 8.
      if (a == "#") continue;
      // Starts as a plain guess worth 10; the branches below change or remove only what the
      // notation asks for.
      Json o = {{"roundid", round - 1}, {"attemptid", static_cast<int>(i)}, {"huntedwordindex", 0}, {"score", 10},
                {"specialaction", 1}};
      if (a == "-") {
        o["specialaction"] = 0;
        o["score"] = 99;  // a skip never scores, whatever the server says
        o["wordattempt"] = "";
      } else {
        if (a[0] == '?') {
          o.erase("specialaction");
          a = a.substr(1);
        }
        // The '@' part is cut off before '=' is looked for, so a score must stand before the
        // hunted word, as in "GUESS=25@HUNT". The other way round, the score text would end up
        // inside pallix.
        if (auto at = a.find('@'); at != std::string::npos) {
          o["pallix"] = a.substr(at + 1);
          a.resize(at);
        }
        if (auto eq = a.find('='); eq != std::string::npos) {
          // Parsed as a 64-bit number because one test gives scores of 9007199254740992, far
          // beyond the range of a 32-bit int.
          o["score"] = std::stoll(a.substr(eq + 1));
          a.resize(eq);
        }
        // For "!" the key stays absent, which differs from a skip, where wordattempt is present
        // but empty.
        if (a != "!") o["wordattempt"] = a;
      }
      atts.push_back(data::AttemptData::createFromServerData(match->id, data::Id(qvid), o));
    }
    match->setAttempts(round, *player, atts);
    std::vector<data::PowerUpHistoryData> hist;
    // Each use is written with its type, attempt and word lowered by one, so {kHint, 3, 2} becomes
    // typeid 1, currentattempt 2 and huntedwordindex 1.
    for (const auto& u : s.history)
      hist.push_back(data::PowerUpHistoryData::createFromServerData({{"typeid", u.type - 1},
                                                                     {"qvid", qvid},
                                                                     {"turnindex", round - 1},
                                                                     {"currentattempt", u.attempt - 1},
                                                                     {"huntedwordindex", u.word - 1}}));
    match->setPowerUpHistory(round, *player, hist);
  }
};

// "40 found3 h2 s1 clue", "30 missed", "10 open"; "" when not played.
std::string describe(const RoundSideResult& s) {
  // A side that was not played must carry no leftovers: its score is 0 and each optional is unset.
  // These checks run for every such side that a test turns into text, so the cases need not repeat
  // them.
  if (!s.played) {
    EXPECT_EQ(s.score, 0);
    EXPECT_FALSE(s.found || s.guesses || s.hints || s.smashes || s.clue);
    return "";
  }
  std::string out = std::to_string(s.score);
  if (!s.found) out += " open";
  else if (*s.found) out += " found" + std::to_string(s.guesses.value_or(-1));
  else out += " missed";
  if (!*s.found && s.guesses) out += " guesses?!";
  // Hints and smashes are printed only when set, so a count that is set to 0 would print "h0" or
  // "s0" and fail a case expecting nothing there.
  if (s.hints) out += " h" + std::to_string(*s.hints);
  if (s.smashes) out += " s" + std::to_string(*s.smashes);
  if (s.clue) out += " clue";
  return out;
}

// Turns each row into one line, so a whole round compares as a list of strings and a failure shows
// every row at once. The hunted word is printed once because both sides share it, even when their
// word lists differ.
std::vector<std::string> rows(const RoundResults& r) {
  std::vector<std::string> out;
  for (const auto& row : r.rows) out.push_back(row.hunted + " | " + describe(row.p1) + " | " + describe(row.p2));
  return out;
}

const std::vector<std::string> kWords = {"LATER", "CRANE", "PLANT", "MOUSE", "BRICK", "GHOST", "TABLE", "CHAIR", "SOUND"};
// Power-up types counted from 1, as Use expects them; the JSON holds 1, 2 and 0.
constexpr int kHint = 2, kSmash = 3, kClue = 1;

}  // namespace

TEST(BuildRoundResults, WalksEachPlayersAttemptsOverTheWords) {
  // Each skip closes one word, so eight of them use up words 1 to 8 and the ninth attempt lands on
  // SOUND, the last of kWords.
  const std::vector<std::string> skipsToNine(8, "-");
  auto nine = skipsToNine;
  nine.push_back("SOUND");
  // A case gives the two sides, the rows they must produce and how many words each player found.
  // The attempts CRANE, LATER, "-", PLANT show the walk: a miss and a find make "20 found2", the
  // skip closes CRANE at "0 missed", and PLANT is "10 found1".
  struct Case {
    const char* what;
    Side p1, p2;
    // One line per word that at least one player reached; the part of a player who did not get
    // that far stays empty. In the six-miss case the scores 1 to 6 add up to the 21 of its second
    // row.
    std::vector<std::string> expected;
    int found1, found2;
  } cases[] = {
      {"nobody has a record", {false}, {false}, {}, 0, 0},
      {"only player 1 has a record",
       {true, kWords, {"CRANE", "LATER", "-", "PLANT"}},
       {false},
       {"LATER | 20 found2 | ", "CRANE | 0 missed | ", "PLANT | 10 found1 | "},
       2,
       0},
      {"only player 2 has a record: its own words and finds",
       {false},
       {true, kWords, {"LATER", "CRANE"}},
       {"LATER |  | 10 found1", "CRANE |  | 10 found1"},
       0,
       2},
      {"player 1 reached word 9 and player 2 word 4",
       {true, kWords, nine},
       {true, kWords, {"-", "-", "-", "MOUSE"}},
       {"LATER | 0 missed | 0 missed", "CRANE | 0 missed | 0 missed", "PLANT | 0 missed | 0 missed",
        "MOUSE | 0 missed | 10 found1", "BRICK | 0 missed | ", "GHOST | 0 missed | ", "TABLE | 0 missed | ",
        "CHAIR | 0 missed | ", "SOUND | 10 found1 | "},
       1,
       1},
      {"found on the sixth guess; six misses count all six and the seventh starts the next word",
       {true, kWords, {"A", "B", "C", "D", "E", "LATER", "A=1", "B=2", "C=3", "D=4", "E=5", "F=6", "PLANT"}},
       {false},
       {"LATER | 60 found6 | ", "CRANE | 21 missed | ", "PLANT | 10 found1 | "},
       2,
       0},
      {"three guesses then a skip; a skip first on a word",
       {true, kWords, {"A", "B", "C", "-", "-", "PLANT"}},
       {false},
       {"LATER | 30 missed | ", "CRANE | 0 missed | ", "PLANT | 10 found1 | "},
       1,
       0},
      {"attempt 7 missing: the walk stops after attempt 6",
       {true, kWords, {"LATER", "CRANE", "PLANT", "A", "B", "C", "#", "D", "BRICK"}},
       {false},
       {"LATER | 10 found1 | ", "CRANE | 10 found1 | ", "PLANT | 10 found1 | ", "MOUSE | 30 open | "},
       3,
       0},
      {"hints by attempt number: two at one attempt, one each at attempts 3 and 5 of one word",
       {true, kWords, {"A", "LATER", "A", "B", "C", "CRANE"}, {{kHint, 2, 1}, {kHint, 2, 5}, {kHint, 3, 2}, {kHint, 5, 2}}},
       {false},
       {"LATER | 20 found2 h2 | ", "CRANE | 40 found4 h2 | "},
       2,
       0},
      {"a clue counts only on its own word; smashes by attempt; a use after the last attempt nowhere",
       {true, kWords, {"LATER", "CRANE", "A", "PLANT"},
        {{kClue, 3, 2}, {kClue, 4, 3}, {kSmash, 3, 9}, {kSmash, 3, 9}, {kHint, 4, 3}, {kHint, 9, 3}, {kClue, 9, 4}}},
       {false},
       {"LATER | 10 found1 | ", "CRANE | 10 found1 | ", "PLANT | 20 found2 h1 s2 clue | "},
       3,
       0},
      {"history of an unknown type or at attempt 0 counts nowhere",
       {true, kWords, {"LATER"}, {{4, 1, 1}, {kHint, 0, 1}, {kSmash, 16, 1}}},
       {false},
       {"LATER | 10 found1 | "},
       1,
       0},
      {"an attempt without specialaction is a guess; one without a word never finds",
       {true, kWords, {"?LATER", "!", "!", "!", "!", "!", "!"}},
       {false},
       {"LATER | 10 found1 | ", "CRANE | 60 missed | "},
       1,
       0},
      {"player 1's list is shorter: the row takes player 2's word, player 1's find its attempt's word",
       {true, {"LATER"}, {"LATER", "PLANT@PLANT"}},
       {true, {"LATER", "PLANT"}, {"LATER", "CRANE", "PLANT"}},
       {"LATER | 10 found1 | 10 found1", "PLANT | 10 found1 | 20 found2"},
       2,
       2},
      {"the lists differ: each find is checked against the player's own word",
       {true, {"LATER", "CRANE"}, {"LATER", "MOUSE", "CRANE"}},
       {true, {"LATER", "MOUSE"}, {"LATER", "MOUSE"}},
       {"LATER | 10 found1 | 10 found1", "CRANE | 20 found2 | 10 found1"},
       2,
       2},
      {"letter case counts", {true, kWords, {"later", "LATER"}}, {false}, {"LATER | 20 found2 | "}, 1, 0},
      {"hints and smashes count by attempt whatever word they name; a clue on another word nowhere",
       {true, kWords, {"LATER", "CRANE", "PLANT"}, {{kHint, 2, 1}, {kSmash, 2, 3}, {kClue, 2, 1}, {kClue, 3, 2}}},
       {false},
       {"LATER | 10 found1 | ", "CRANE | 10 found1 h1 s1 | ", "PLANT | 10 found1 | "},
       3,
       0},
      {"player 2's list is shorter and its attempt names no word: its find is checked against the row's word",
       {true, {"LATER", "CRANE"}, {"LATER", "CRANE"}},
       {true, {"LATER"}, {"LATER", "CRANE"}},
       {"LATER | 10 found1 | 10 found1", "CRANE | 10 found1 | 10 found1"},
       2,
       2},
      {"player 1's list is shorter and its attempt names no word: its find is checked against the row's word",
       {true, {"LATER"}, {"LATER", "PLANT"}},
       {true, {"LATER", "PLANT"}, {"LATER", "CRANE", "PLANT"}},
       {"LATER | 10 found1 | 10 found1", "PLANT | 10 found1 | 20 found2"},
       2,
       2},
      {"player 1's list is shorter: a guess that is not the row's word finds nothing",
       {true, {"LATER"}, {"LATER", "CRANE"}},
       {true, {"LATER", "PLANT"}, {"LATER", "PLANT"}},
       {"LATER | 10 found1 | 10 found1", "PLANT | 10 open | 10 found1"},
       1,
       2},
  };
  for (const auto& c : cases) {
    // Every case gets a new model and match, so records of one case cannot show up in the next.
    // Round 2 is used because there the number counted from 1 and the one counted from 0 are both
    // non-zero.
    Fixture f(2, c.p1, c.p2);
    auto r = buildRoundResults(*f.match, 2);
    EXPECT_EQ(r.roundIdx, 2) << c.what;
    EXPECT_EQ(rows(r), c.expected) << c.what;
    EXPECT_EQ(r.p1WordsFound, c.found1) << c.what;
    EXPECT_EQ(r.p2WordsFound, c.found2) << c.what;
  }
}

// The thirteen skips close words 1 to 13 and both misses fall on word 14, which makes fourteen
// rows although kWords has nine entries. Two misses are fewer than the six that close a word, so
// the last one stays open.
TEST(BuildRoundResults, TheRoundEndsInsideAWordAndLargeScoresAddExactly) {
  // Fifteen attempts: thirteen skips and two misses; the last word is played, its find unset.
  Side p1{true, kWords, std::vector<std::string>(13, "-")};
  p1.attempts.push_back("A=9007199254740992");
  p1.attempts.push_back("B=9007199254740992");
  Fixture f(1, p1, {false});
  auto r = buildRoundResults(*f.match, 1);
  // Has to stop the test on failure, because back() on an empty list is undefined.
  ASSERT_EQ(r.rows.size(), 14u);
  const auto& last = r.rows.back().p1;
  EXPECT_TRUE(last.played);
  EXPECT_FALSE(last.found.has_value());
  // Each score is 2 to the power 53, and the sum, 18014398509481984, still fits a signed 64-bit
  // integer. A narrower total would not hold it.
  EXPECT_EQ(last.score, 2 * 9007199254740992LL);
  // Another round of the match holds nothing.
  EXPECT_TRUE(buildRoundResults(*f.match, 3).rows.empty());
}

TEST(BuildRoundResults, LogsOnlyWhenAskedAndNamesThePlayers) {
  Fixture f(1, {true, kWords, {"LATER"}, {{kHint, 1, 1}}}, {false});
  std::vector<std::string> lines;
  // The optional third argument receives the log lines. The calls in the other tests leave it out
  // and must work without it.
  auto r = buildRoundResults(*f.match, 1, [&](const std::string& cat, const std::string& text) {
    EXPECT_EQ(cat, "ROUNDRESULT");
    lines.push_back(text);
  });
  EXPECT_EQ(rows(r), (std::vector<std::string>{"LATER | 10 found1 h1 | "}));
  ASSERT_GE(lines.size(), 4u);
  // rfind with start 0 matches only at the beginning of the line, so the player's name must come
  // first; the rest of the line is left open.
  EXPECT_EQ(lines[0].rfind("Guest {\"1\":{\"2\":", 0), 0u) << lines[0];
  // Searched for anywhere in the log, so lines may be added or moved without breaking the test as
  // long as these two texts stay exact.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "word 1"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "p1 found in 1"), lines.end());
}

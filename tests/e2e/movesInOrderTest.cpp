// Two moves of one turn, the second made while the first is still pending, through the game's
// own request facade, request queue and the whole double: the first waiting for its retry
// after a slow 500, or the second held back behind the first and its own answer lost. Both
// are stored once and in the order they were made, and the player stays in the turn.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "devserver/server.h"
#include "support/liveClient.h"

namespace {

using devserver::Fault;
using testing_support::Live;

struct Moves {
  const char* name;
  const char* firstType;
  const char* secondType;
  std::vector<int> picks;  // the power-ups the turn starts with
  // Makes move 1 or 2 on the turn's first word, `hunted`; `done` runs on its success.
  std::function<void(Live&, const game::data::MatchPtr&, const std::string& hunted, int move, game::Command done)> make;
  bool powerUps;  // the moves are power-up uses, else attempts
  // What the double holds of the two moves, in the order it took them.
  std::vector<std::string> (*expected)(const std::string& hunted);
};

enum class When { slowFiveHundredOnTheFirst, lostAnswerOnTheSecond };

// The player's attempts ("attempt:word", a skip with no word) or power-up uses ("type:hint
// letter", zero-based types) that the double holds for the match, in the order it took them.
std::vector<std::string> stored(Live& live, std::int64_t match, bool powerUps) {
  auto& db = live.server().store().db();
  const char* sql = powerUps ? "SELECT typeid, hintletter FROM powerups WHERE match=? AND player=? ORDER BY id"
                             : "SELECT attemptid, word FROM attempts WHERE match=? AND player=? ORDER BY attemptid";
  return db.transaction([&] {
    std::vector<std::string> out;
    for (const auto& r : db.query(sql, {match, live.myId()})) out.push_back(std::to_string(r.integer(0)) + ":" + r.text(1));
    return out;
  });
}

using testing_support::otherWord;

const Moves kMoves[] = {
    {"save then save", "1719", "1719", {},
     [](Live& l, const auto& m, const std::string& hunted, int move, game::Command done) {
       // A miss, then the word.
       l.rq().saveAttempt(m, l.me(), move, hunted, move == 1 ? otherWord(hunted) : hunted, done, l.failed());
     },
     false, [](const std::string& hunted) { return std::vector<std::string>{"0:" + otherWord(hunted), "1:" + hunted}; }},
    {"save then skip", "1719", "1722", {},
     [](Live& l, const auto& m, const std::string& hunted, int move, game::Command done) {
       if (move == 1) l.rq().saveAttempt(m, l.me(), 1, hunted, otherWord(hunted), done, l.failed());
       else l.client().skipWordUsed(m, 2, done, l.failed());
     },
     false, [](const std::string& hunted) { return std::vector<std::string>{"0:" + otherWord(hunted), "1:"}; }},
    {"clue then hint", "1725", "1723", {1, 2},
     [](Live& l, const auto& m, const std::string& hunted, int move, game::Command done) {
       if (move == 1) l.client().powerUpClueUsed(m, 1, "", done, l.failed());
       else l.client().powerUpHintUsed(m, 1, hunted.substr(2, 1), done, l.failed());
     },
     true, [](const std::string& hunted) { return std::vector<std::string>{"0:", "1:" + hunted.substr(2, 1)}; }},
};

void PrintTo(const Moves& m, std::ostream* os) { *os << m.name; }

class MovesInOrder : public ::testing::TestWithParam<std::tuple<Moves, When>> {};

TEST_P(MovesInOrder, BothAreStoredOnceInOrderAndThePlayerStaysInTheTurn) {
  const auto& [k, when] = GetParam();
  Live live;
  live.connectGuest();
  auto m = live.matchWithTheBot();
  ASSERT_TRUE(m);
  live.startTurn(m, k.picks);
  const std::string hunted = m->getCurrentWords(*live.me()).at(0);
  const std::int64_t match = m->id->number().value_or(0);
  auto& rm = live.app().requestManager();
  live.app().constants().networkTimeout = 0.5;
  std::vector<int> answered;
  auto made = [&](int move) -> game::Command { return [&answered, move] { answered.push_back(move); }; };

  if (when == When::slowFiveHundredOnTheFirst) {
    Fault slow = Fault::withStatus(500);
    slow.delayMs = 300;
    slow.times = 1;
    live.server().setFault(k.firstType, slow);
    const int first = rm.nextId();
    k.make(live, m, hunted, 1, made(1));
    ASSERT_TRUE(live.h.pump([&] { return rm.pending(first) && rm.pending(first)->retryScheduled; }));
    // The next move in the gap before the first one's retry.
    k.make(live, m, hunted, 2, made(2));
  } else {
    k.make(live, m, hunted, 1, made(1));
    k.make(live, m, hunted, 2, made(2));  // while the first is on the wire
    ASSERT_TRUE(live.h.pump([&] { return answered.size() == 1; }));
    Fault lost = Fault::lost(1500);
    lost.times = 1;
    live.server().setFault(k.secondType, lost);
  }
  EXPECT_TRUE(live.runOut([&] { return answered.size() == 2; }));
  EXPECT_FALSE(live.server().http().hasFault(when == When::slowFiveHundredOnTheFirst ? k.firstType : k.secondType))
      << "the fault met its move";

  EXPECT_EQ(answered, (std::vector<int>{1, 2}));
  EXPECT_EQ(stored(live, match, k.powerUps), k.expected(hunted));
  EXPECT_EQ(live.failures, 0) << live.last.status << " " << live.last.response;
  EXPECT_EQ(live.h.scene(), "") << "thrown out of the turn";
  EXPECT_TRUE(live.client().isConnected());
  EXPECT_TRUE(live.h.alertTitles().empty());
  EXPECT_EQ(live.h.crashes(), 0);
}

INSTANTIATE_TEST_SUITE_P(SecondWhileTheFirstIsPending, MovesInOrder,
                         ::testing::Combine(::testing::ValuesIn(kMoves),
                                            ::testing::Values(When::slowFiveHundredOnTheFirst,
                                                              When::lostAnswerOnTheSecond)),
                         [](const auto& info) {
                           std::string n = std::string(std::get<0>(info.param).name) +
                                           (std::get<1>(info.param) == When::slowFiveHundredOnTheFirst
                                                ? "_slow500OnTheFirst"
                                                : "_lostAnswerOnTheSecond");
                           for (auto& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace

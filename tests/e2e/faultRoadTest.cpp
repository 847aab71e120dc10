// The road from the third attempt of round 2 to the end of a match with the bot, with one
// fault of one kind (500, 825, an empty 200, a dropped connection, a time-out) on one request
// type, for every kind on every type of the road: the match completes as the game goes on
// after each fault (a dropped connection ends on the no-connection screen, and the player is
// connected again with the cached credentials and resumes from what the double answered),
// and the double holds every save once and what the player saw.
#include <gtest/gtest.h>

#include "devserver/server.h"
#include "storyboard/storyboard.h"
#include "support/liveClient.h"
#include "support/matchRoad.h"

namespace {

using devserver::Fault;
using game::data::Id;
using testing_support::Live;

struct RoadFault {
  const char* type;  // the request type the fault hits once
  const char* kind;
  Fault fault;
};

Fault once(Fault f) {
  f.times = 1;
  return f;
}

using Road = testing_support::MatchRoad<Live>;

class FaultRoad : public ::testing::TestWithParam<RoadFault> {};

TEST_P(FaultRoad, TheMatchCompletesWithEverySaveStoredOnce) {
  const RoadFault& k = GetParam();
  Live live;
  live.connectGuest();
  auto m = live.matchWithTheBot();
  ASSERT_TRUE(m);
  const Id id = *m->id;
  live.startTurn(m);
  live.finishTurn(m);
  live.h.advanceServerClock(1000);
  ASSERT_EQ(live.server().bot().runDue(), 1);
  live.startTurn(m);
  ASSERT_EQ(m->getCurrentRound(), 2);
  const auto words = m->getCurrentWords(*live.me());
  for (int attempt = 1; attempt <= 2; ++attempt)
    ASSERT_TRUE(live.call([&] {
      live.rq().saveAttempt(m, live.me(), attempt, words.at(static_cast<std::size_t>(attempt - 1)),
                            words.at(static_cast<std::size_t>(attempt - 1)), live.next(), live.failed());
    }));

  live.app().constants().networkTimeout = 0.5;
  live.server().setFault(k.type, k.fault);
  Road road(live, id);
  const std::int64_t me = live.myId();
  int reconnects = 0;
  for (int steps = 0; !road.ended() && steps < 200; ++steps) {
    if (road.step()) continue;
    // The queue gave up: the no-connection screen, which connects the same player again
    // with the login the lost connection left cached.
    ASSERT_EQ(live.h.scene(), "scenes.noConnection") << k.kind;
    ASSERT_EQ(++reconnects, 1) << "one fault, one reconnect";
    live.client().tryAutoConnect();
    ASSERT_TRUE(live.runOut([&] { return live.client().isConnected(); }));
    ASSERT_EQ(live.myId(), me);
  }
  EXPECT_FALSE(live.server().http().hasFault(k.type)) << "the fault met a request of its type";
  live.server().http().clearFaults();
  ASSERT_TRUE(road.ended());
  EXPECT_EQ(reconnects, std::string(k.kind) == "a dropped connection" ? 1 : 0);

  auto done = road.match();
  ASSERT_TRUE(live.call([&] { live.rq().getCompletedGames(live.me(), live.next()); }));
  done = live.md().getCompletedMatch(id);
  ASSERT_TRUE(done);
  EXPECT_FALSE(done->hasBeenForfeited());
  ASSERT_TRUE(live.call([&] { live.rq().getMatchRounds(done, live.next()); }));
  auto stored = live.storedScores(done, live.myId());
  ASSERT_EQ(stored.size(), 3u);
  for (int round = 1; round <= 3; ++round)
    EXPECT_EQ(done->getPlayerRoundScore(*live.me(), round), stored[static_cast<std::size_t>(round - 1)]) << round;
  // Every attempt once: 15 a round, one of them the skip.
  EXPECT_EQ(live.stored(done), 45u);
  auto& db = live.server().store().db();
  auto skips = db.transaction([&] {
    return db.query("SELECT 1 FROM attempts WHERE match=? AND player=? AND word=''", {id.number().value_or(0), live.myId()})
        .size();
  });
  EXPECT_EQ(skips, 1u);
  EXPECT_EQ(live.failures, 0);
  EXPECT_EQ(live.h.crashes(), 0);
}

// Every fault kind on every request type of the road.
std::vector<RoadFault> roadFaults() {
  const RoadFault kinds[] = {
      {"", "a 500", once(Fault::withStatus(500))},
      {"", "an 825", once(Fault::withStatus(825))},
      {"", "an empty 200", once(Fault::empty())},
      {"", "a dropped connection", once(Fault::drop())},
      {"", "a time-out", once(Fault::delay(1500))},
  };
  std::vector<RoadFault> out;
  for (const char* type : {"1719", "1713", "1716", "1718", "1720", "1722", "1714", "1717", "1726", "1729"})
    for (RoadFault k : kinds) {
      k.type = type;
      out.push_back(k);
    }
  return out;
}

INSTANTIATE_TEST_SUITE_P(OnePerRequestType, FaultRoad, ::testing::ValuesIn(roadFaults()), [](const auto& info) {
  std::string n = std::string(info.param.type) + "_" + info.param.kind;
  for (auto& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

}  // namespace

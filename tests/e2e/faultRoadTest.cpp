// The road from the third attempt of round 2 to the end of a match with the bot, with one
// fault on one request type: the match completes as the game goes on after each fault (a
// dropped connection ends on the no-connection screen, and the player reconnects with the
// cached credentials and resumes from what the double answered), and the double holds every
// save once and what the player saw.
#include <gtest/gtest.h>

#include "devserver/server.h"
#include "storyboard/storyboard.h"
#include "support/liveClient.h"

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

// The player's next step of the road: a save (a skip at the fifth attempt of round 3) while
// the turn's place is known; else the match fetched again, to start a turn, to find the
// place from what the double answered, or to wait for the bot's turn.
class Road {
 public:
  explicit Road(Live& live, Id match) : l_(live), id_(std::move(match)) {}

  // One step; false when a call did not reach its end (the queue gave up on it).
  bool step() {
    auto m = match();
    if (!m) return l_.call([&] { l_.rq().getActiveGames(l_.me(), l_.next()); });
    if (attempt_ && attempt_ <= l_.app().constants().maxAttempts) {
      const std::string hunted = m->getRoundWords(round_, *l_.me()).at(static_cast<std::size_t>(attempt_ - 1));
      bool ok = round_ == 3 && attempt_ == 5
                    ? l_.call([&] { l_.client().skipWordUsed(m, l_.step(), l_.failed()); })
                    : l_.call([&] { l_.rq().saveAttempt(m, l_.me(), attempt_, hunted, hunted, l_.next(), l_.failed()); });
      attempt_ = ok ? attempt_ + 1 : 0;
      return ok;
    }
    attempt_ = 0;
    if (!l_.call([&] { l_.rq().getGameAsActive(m, l_.next()); })) return false;
    if (m->hasMatchEnded()) return ended_ = true;
    if (!m->isPlayerTurn(*l_.me())) {
      l_.h.advanceServerClock(1000);
      l_.server().bot().runDue();
      return true;
    }
    if (!l_.call([&] { l_.rq().getMatchRounds(m, l_.next()); })) return false;
    round_ = 0;
    for (int r = 1; r <= 3; ++r)
      if (m->findRound(r, *l_.me()) && !m->hasPlayerFinishedRound(*l_.me(), r)) round_ = r;
    if (!round_) return l_.call([&] { l_.client().startRound(m, l_.me(), {}, l_.step(), l_.failed()); });
    if (!l_.call([&] { l_.rq().getAttempts(m, l_.me(), l_.next()); })) return false;
    attempt_ = m->getRoundAttemptCount(round_, *l_.me()) + 1;
    return true;
  }
  bool ended() const { return ended_; }
  game::data::MatchPtr match() {
    if (auto m = l_.md().getActiveMatch(id_)) return m;
    return l_.md().getCompletedMatch(id_);
  }

 private:
  Live& l_;
  Id id_;
  int round_ = 0, attempt_ = 0;
  bool ended_ = false;
};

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
    // The queue gave up: the no-connection screen, and the player logs in again.
    ASSERT_EQ(live.h.scene(), "scenes.noConnection") << k.kind;
    ASSERT_EQ(++reconnects, 1) << "one fault, one reconnect";
    // The logout forgot the login's cache; the guest's own key is kept, so PLAY AS GUEST is
    // the same player again.
    game::Client::ConnectOptions o;
    o.method = game::Client::methods.kavo;
    ASSERT_TRUE(live.call([&] { live.client().userConnect(std::nullopt, o, [&live] { ++live.done; }); }));
    ASSERT_EQ(live.myId(), me);
  }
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

// Every fault kind on the save (the request that must never be lost or doubled), and one
// kind in turn on each other request type of the road, so the table stays small.
std::vector<RoadFault> roadFaults() {
  const RoadFault kinds[] = {
      {"", "a 500", once(Fault::withStatus(500))},
      {"", "an 825", once(Fault::withStatus(825))},
      {"", "an empty 200", once(Fault::empty())},
      {"", "a dropped connection", once(Fault::drop())},
      {"", "a time-out", once(Fault::delay(1500))},
  };
  std::vector<RoadFault> out;
  for (RoadFault k : kinds) {
    k.type = "1719";
    out.push_back(k);
  }
  std::size_t i = 0;
  for (const char* type : {"1713", "1716", "1718", "1720", "1722", "1714", "1717"}) {
    RoadFault k = kinds[i++ % std::size(kinds)];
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

// The road from the third attempt of round 2 to the end of a match with the bot, with one
// fault of one kind (500, 825, an empty 200, a dropped connection, a time-out, an answer lost
// after the double acted) on one request type, for every kind on every type of the road: the
// match completes as the game goes on after each fault (a dropped connection ends on the
// no-connection screen, and the player is connected again with the cached credentials and
// resumes from what the double answered), and the double holds every save, skip, power-up
// use and charge once and what the player saw. The requests off the road that change the
// double's state get the lost answer too: each is applied once and answered as success.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "devserver/routes/store.h"
#include "engine/json.h"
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
  live.startTurn(m, {3});  // round 2 with the smash; the road picks the clue and the hint for round 3
  ASSERT_EQ(m->getCurrentRound(), 2);
  const auto words = m->getCurrentWords(*live.me());
  for (int attempt = 1; attempt <= 2; ++attempt)
    ASSERT_TRUE(live.call([&] {
      live.rq().saveAttempt(m, live.me(), attempt, words.at(static_cast<std::size_t>(attempt - 1)),
                            words.at(static_cast<std::size_t>(attempt - 1)), live.next(), live.failed());
    }));

  live.app().constants().networkTimeout = 0.5;
  live.server().setFault(k.type, k.fault);
  Road road(live, id, {{2, {3}}, {3, {1, 2}}});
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
  // Each power-up used once (zero-based types: clue 0, hint 1, smash 2), its slot charged once,
  // and each start paid once: smash 5 in round 2, two picks 5 + 10 in round 3.
  auto uses = db.transaction([&] {
    std::vector<std::string> out;
    for (const auto& r : db.query("SELECT round, typeid FROM powerups WHERE match=? AND player=? ORDER BY round, typeid",
                                  {id.number().value_or(0), live.myId()}))
      out.push_back(std::to_string(r.integer(0)) + ":" + std::to_string(r.integer(1)));
    return out;
  });
  EXPECT_EQ(uses, (std::vector<std::string>{"1:2", "2:0", "2:1"}));
  auto slots = db.transaction([&] {
    std::vector<std::string> out;
    for (const auto& r : db.query("SELECT slots FROM rounds WHERE match=? AND player=? ORDER BY round",
                                  {id.number().value_or(0), live.myId()}))
      out.push_back(r.text(0));
    return out;
  });
  EXPECT_EQ(slots, (std::vector<std::string>{"[]", "[[2,2]]", "[[0,2],[1,2]]"}));
  auto tokens = db.transaction([&] {
    return db.one("SELECT tokens FROM players WHERE id=?", {live.myId()})->integer(0) -
           db.one("SELECT SUM(awarded) FROM rounds WHERE player=?", {live.myId()})->integer(0);
  });
  EXPECT_EQ(tokens, devserver::GameStore::startTokens - 5 - 15);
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
  // An answer lost after the double acted matters where the double's state changed.
  const RoadFault lost = {"", "a lost answer", once(Fault::lost(1500))};
  std::vector<RoadFault> out;
  for (const char* type : {"1719", "1713", "1716", "1718", "1720", "1722", "1723", "1724", "1725", "1714", "1717",
                           "1726", "1729"}) {
    for (RoadFault k : kinds) {
      k.type = type;
      out.push_back(k);
    }
    if (std::set<std::string>{"1719", "1720", "1722", "1723", "1724", "1725"}.count(type)) {
      out.push_back(lost);
      out.back().type = type;
    }
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(OnePerRequestType, FaultRoad, ::testing::ValuesIn(roadFaults()), [](const auto& info) {
  std::string n = std::string(info.param.type) + "_" + info.param.kind;
  for (auto& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// The requests off the road that change the double's state, each with its answer lost once
// after the double acted: the client's resend is answered as the first was, the caller sees
// success, and the double holds the change once.
struct OffRoad {
  const char* type;
  // Sends the request (through the game's own client) once the player is connected, with
  // another player on the double and, when `withMatch`, a match with the bot.
  std::function<void(Live& me, std::int64_t other, const game::data::MatchPtr& m)> send;
  // How many times the double holds the change: 1.
  const char* count;
  bool withMatch = false;
  int matches = 1;  // the player's matches in the end
};

class LostOffRoad : public ::testing::TestWithParam<OffRoad> {};

TEST_P(LostOffRoad, IsAppliedOnceAndAnsweredAsSuccess) {
  const OffRoad& k = GetParam();
  Live live;
  live.connectGuest();
  Live other(live);
  other.connectGuest();
  game::data::MatchPtr m = k.withMatch ? live.matchWithTheBot() : nullptr;
  live.app().constants().networkTimeout = 0.5;
  live.server().setFault(k.type, once(Fault::lost(1500)));
  ASSERT_TRUE(live.call([&] { k.send(live, other.myId(), m); }));
  EXPECT_FALSE(live.server().http().hasFault(k.type)) << "the fault met the request";
  EXPECT_EQ(live.failures, 0);
  EXPECT_TRUE(live.last.status == 200 || live.last.status == 204) << live.last.status;
  auto& db = live.server().store().db();
  auto held = db.transaction([&] { return db.one(k.count, {live.myId()})->integer(0); });
  EXPECT_EQ(held, 1);
  // A random request left waiting becomes one match when the bot joins it.
  live.h.advanceServerClock(5000);
  live.server().bot().runDue();
  auto matches = db.transaction(
      [&] { return db.one("SELECT COUNT(*) FROM matches WHERE p1=? OR p2=?", {live.myId(), live.myId()})->integer(0); });
  EXPECT_EQ(matches, k.matches);
  EXPECT_EQ(live.h.crashes(), 0);
}

game::data::MatchPtr matchWith(std::int64_t other) {
  auto m = std::make_shared<game::data::MatchData>();
  m->player2 = Id(std::to_string(other));
  return m;
}

INSTANTIATE_TEST_SUITE_P(
    EveryType, LostOffRoad,
    ::testing::Values(
        OffRoad{"1711", [](Live& l, std::int64_t, auto&) { l.rq().newRandomMatch(l.answered(), l.failed()); },
                "SELECT COUNT(*) FROM randoms WHERE player=?"},
        OffRoad{"1710",
                [](Live& l, std::int64_t other, auto&) {
                  l.client().createMatch(matchWith(other), l.answered(), l.failed());
                },
                "SELECT COUNT(*) FROM matches WHERE p1=?"},
        OffRoad{"1712",
                [](Live& l, std::int64_t, auto&) { l.client().createFacebookMatch("100002", l.answered(), l.failed()); },
                "SELECT COUNT(*) FROM matches WHERE p1=?"},
        OffRoad{"1734", [](Live& l, std::int64_t, auto& m) { l.client().sendNudge(m, l.answered()); },
                "SELECT COUNT(*) FROM nudges WHERE player=?", true},
        OffRoad{"1728",
                [](Live& l, std::int64_t, auto&) {
                  auto p = devserver::signPurchase(devserver::storeKeyOf(l.server().options().http.stateDir),
                                                   "com.tindral.tokens.small", "lost-1", 1700000000000);
                  // Both flavours' forms: the iOS one is the signed purchase as hexadecimal text.
                  std::string hex = "<";
                  for (unsigned char ch : engine::Json{{"signeddata", p.signedData}, {"signature", p.signature}}.dump()) {
                    char b[3];
                    std::snprintf(b, sizeof b, "%02x", ch);
                    hex += b;
                  }
                  l.client().verifyMTX({p.signedData, p.signature, hex + ">"}, l.answered(), l.failed());
                },
                "SELECT COUNT(*) FROM purchases WHERE player=?", false, 0},
        OffRoad{"1730",
                [](Live& l, std::int64_t, auto&) { l.client().updatePushData("dev-1", "sell-2", l.answered(), l.failed()); },
                "SELECT COUNT(*) FROM players WHERE id=? AND velkauid='dev-1'", false, 0}),
    [](const auto& info) { return std::string(info.param.type); });

}  // namespace

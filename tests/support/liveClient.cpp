/*
 * Drives one player's calls through the app's own request queue to the game-server double, then
 * checks both the app's data and the double's database. A usual run is connectGuest,
 * matchWithTheBot, startTurn and finishTurn, each building on the state left by the one before.
 * Continuations raise `done`, and runOut moves network and frames until the expected count is
 * reached.
 */
#include "support/liveClient.h"

#include <gtest/gtest.h>

#include "engine/net/httpClient.h"

namespace testing_support {

OnlineHarness::Options liveOptions(const std::function<void(devserver::ServerOptions&)>& more) {
  OnlineHarness::Options o;
  o.version = "1.0.0";
  // `more` is captured by value because this runs after the function has returned; it is applied
  // last, so it can override the delays.
  o.gameServer = [more](devserver::ServerOptions& s) {
    s.game.botJoinMs = 5000;
    s.game.botDelayMs = 1000;
    if (more) more(s);
  };
  return o;
}

namespace {
OnlineHarness::Options secondPlayer(OnlineHarness& first) {
  OnlineHarness::Options o = liveOptions();
  o.sameDouble = &first;
  return o;
}
}  // namespace

Live::Live(Live& sameDouble) : h(secondPlayer(sameDouble.h)) {}

// Each of up to six rounds pumps until `until` holds, the queue is empty or nothing is in
// transmission. Requests waiting to retry then get 46 frames, about 1533 ms, which passes the 1500
// ms delay. The final pump needs an empty queue, so true also means that nothing was left behind.
bool Live::runOut(const std::function<bool()>& until) {
  auto& rm = app().requestManager();
  auto quiet = [&] {
    if (until() || rm.pendingCount() == 0) return true;
    for (int id = 1; id < rm.nextId(); ++id)
      if (auto r = rm.pending(id); r && r->isInTransmission()) return false;
    return true;
  };
  for (int i = 0; i < 6; ++i) {
    if (!h.pump(quiet)) return false;
    if (until() || rm.pendingCount() == 0) break;
    h.frames(kRetryFrames);
  }
  return h.pump([&] { return rm.pendingCount() == 0; }) && until();
}

void Live::connectGuest() {
  game::Client::ConnectOptions o;
  o.method = game::Client::methods.kavo;
  ASSERT_TRUE(call([&] { client().userConnect(std::nullopt, o, [this] { ++done; }); }));
  ASSERT_TRUE(client().isConnected());
  ASSERT_GE(myId(), 1000);
}

game::data::MatchPtr Live::matchWithTheBot() {
  EXPECT_TRUE(call([&] { rq().newRandomMatch(answered()); }));
  EXPECT_EQ(last.status, 204);
  // Equals the botJoinMs of liveOptions; a longer delay set through `more` would leave the bot's
  // join not yet due.
  h.advanceServerClock(5000);
  server().bot().runDue();
  EXPECT_TRUE(call([&] { rq().getActiveGames(me(), next()); }));
  EXPECT_EQ(md().activeMatchesLength(), 1);
  return md().activeMatchesLength() ? md().getActiveMatchAt(1) : nullptr;
}

void Live::startTurn(const game::data::MatchPtr& m, std::vector<int> types) {
  ASSERT_TRUE(call([&] { rq().getGameAsActive(m, next()); }));
  ASSERT_TRUE(call([&] { client().startRound(m, me(), types, step(), failed()); }));
  ASSERT_TRUE(call([&] { rq().getMatchRounds(m, next()); }));
}

void Live::finishTurn(const game::data::MatchPtr& m, int from) {
  const std::vector<std::string> words = m->getCurrentWords(*me());
  ASSERT_EQ(words.size(), 15u);
  for (int attempt = from; attempt <= app().constants().maxAttempts; ++attempt) {
    // Attempts count from 1 and words from 0, so attempt 3 guesses words.at(2).
    const std::string& hunted = words.at(static_cast<std::size_t>(attempt - 1));
    ASSERT_TRUE(call([&] { rq().saveAttempt(m, me(), attempt, hunted, hunted, next(), failed()); })) << attempt;
  }
}

void Live::connectElsewhere() {
  engine::net::HttpRequest r;
  r.url = server().http().baseUrl() + "rest/connect/qv?qvid=" + std::to_string(myId());
  r.headers = {{"clientversion", "1.0.0"},
               {"qvid", std::to_string(myId())},
               {"password", server().store().passwordOf(myId())}};
  std::optional<int> status;
  // A completion without a status is stored as 0, so the wait ends and the check against 200 fails
  // at once.
  app().http().request(r, [&](const engine::net::HttpCompletion& c) { status = c.status.value_or(0); });
  ASSERT_TRUE(h.pump([&] { return status.has_value(); }));
  ASSERT_EQ(*status, 200);
}

std::size_t Live::stored(const game::data::MatchPtr& m, std::int64_t player) {
  auto id = m->id->number().value_or(0);
  auto who = player ? player : myId();
  auto& db = server().store().db();
  return db.transaction([&] { return db.query("SELECT 1 FROM attempts WHERE match=? AND player=?", {id, who}).size(); });
}

std::vector<std::int64_t> Live::storedScores(const game::data::MatchPtr& m, std::int64_t player) {
  auto id = m->id->number().value_or(0);
  auto& db = server().store().db();
  return db.transaction([&] {
    std::vector<std::int64_t> out;
    // Only stored rounds give an entry: with rows for rounds 1 and 3, index 1 holds the score of
    // round 3.
    for (const auto& r : db.query("SELECT score FROM rounds WHERE match=? AND player=? ORDER BY round", {id, player}))
      out.push_back(r.integer(0));
    return out;
  });
}

}  // namespace testing_support

/*
 * Moves the server's clock by hand to check when a waiting match is closed as forfeited, and when
 * it must not be. Turns are played through the protocol, the clock is advanced, and then runDue()
 * or forfeitStale() is called to apply what has fallen due. runDue() closes stale matches too, so
 * a forfeitStale() straight after it finds none. The week comes from the server's default options;
 * the last fixture switches the limit off.
 */
#include "matchHelpers.h"

namespace server_test {
namespace {

// 604,800,000 ms. The 64-bit first factor matters for the multiples below: four weeks already
// exceed a 32-bit int.
constexpr std::int64_t kWeek = std::int64_t{7} * 24 * 3600 * 1000;

class Forfeits : public GameServerTest {
 protected:
  // A failed ASSERT leaves this helper but not the test that called it, so the test's later checks
  // still run.
  void startTurn(const Player& me, std::int64_t g) {
    ASSERT_EQ(send("POST", path("rest/game/startturn/", g, me.id), {{"powerup", "[]"}}, &me).status, 204);
  }
  // The rest of the player's turn of `round`: skips to the last two attempts, then two saves.
  void finishTurn(const Player& me, std::int64_t g, int round) {
    // Thirteen skips use up attempts 0 to 12; the loop below saves 13 and 14.
    for (int i = 0; i < 13; ++i) ASSERT_EQ(send("POST", path("rest/game/skipword/", g), {}, &me).status, 204);
    for (int attempt = 13; attempt < 15; ++attempt) {
      // Read anew for both saves, as the hunted word can change once an attempt is stored.
      Json r = myRound(send("GET", path("rest/game/turns/", g, me.id), {}, &me).json(), me.id, round);
      std::string hunted = r["words"][r.value("huntedwordindex", 0)].value("word", "");
      ASSERT_EQ(send("POST", path("rest/game/attempts/save/", g, me.id),
                     {{"gameid", std::to_string(g)}, {"roundid", std::to_string(round)},
                      {"qvid", std::to_string(me.id)}, {"attemptid", std::to_string(attempt)},
                      {"pallix", hunted}, {"wordattempt", hunted}},
                     &me)
                    .status,
                200);
    }
  }
  Json completed(const Player& p) { return send("GET", path("rest/game/completed/", p.id), {}, &p).json()["games"]; }
};

TEST_F(Forfeits, ThePlayerWhoLeavesATurnForAWeekForfeitsAndEveryMoveRestartsTheWait) {
  Player a = connectGuest(), b = connectGuest();
  std::int64_t g =
      send("POST", "rest/game/create", {{"fqvid", std::to_string(b.id)}}, &a).json().value("gameid", std::int64_t{0});
  advance(kWeek - 1000);
  server->bot().runDue();
  EXPECT_EQ(server->store().forfeitStale(), 0) << "not a week yet";
  // A's moves keep the match alive; the wait for B starts with A's last one.
  startTurn(a, g);
  // Almost two weeks after the match was created, so it survives here because startTurn restarted
  // the wait.
  advance(kWeek - 1000);
  EXPECT_EQ(server->store().forfeitStale(), 0);
  finishTurn(a, g, 0);
  // The clock stands still between calls, so the limit can be tested to the millisecond: a week
  // less 1 ms after the last save keeps the match, and the next 1 ms ends it.
  advance(kWeek - 1);
  EXPECT_EQ(server->store().forfeitStale(), 0);
  EXPECT_EQ(send("GET", path("rest/game/actives/", b.id), {}, &b).json()["games"].size(), 1u);
  advance(1);
  server->bot().runDue();
  EXPECT_EQ(server->store().forfeitStale(), 0) << "forfeited once";

  Records rec;
  for (const Player* p : {&a, &b}) {
    SCOPED_TRACE(p == &a ? "the winner" : "the one who forfeited");
    EXPECT_EQ(send("GET", path("rest/game/actives/", p->id), {}, p).json()["games"].size(), 0u);
    Json done = completed(*p);
    ASSERT_EQ(done.size(), 1u);
    // The defaults here are values the checks refuse, so a field missing from the answer fails the
    // test.
    EXPECT_TRUE(done[0].value("forfeit", false));
    EXPECT_EQ(done[0].value("forfeitqvid", std::int64_t{0}), b.id);
    EXPECT_EQ(done[0].value("nextqvid", std::int64_t{-1}), 0);
    EXPECT_EQ(done[0].value("currentround", -1), 0) << "the round it stopped in";
    auto match = rec.matches.createFromTable(done[0]);
    ASSERT_TRUE(match->isValid());
    EXPECT_TRUE(match->hasBeenForfeited());
    EXPECT_FALSE(match->hasMatchEnded());
  }
  Json rounds = send("GET", path("rest/game/turns/", g, a.id), {}, &a).json();
  // The two defaults differ, -1 and -2, so that two missing scores cannot pass as equal.
  EXPECT_EQ(completed(a)[0].value("scoreqvid", std::int64_t{-1}), myRound(rounds, a.id, 0).value("score", std::int64_t{-2}));
  EXPECT_EQ(completed(a)[0].value("scorefqvid", std::int64_t{-1}), 0);
  // Nothing more is played in it.
  EXPECT_EQ(send("POST", path("rest/game/startturn/", g, b.id), {{"powerup", "[]"}}, &b).status, 409);
}

TEST_F(Forfeits, TheBotNeverForfeitsAndAFinishedMatchIsLeftAlone) {
  Player me = connectGuest();
  EXPECT_EQ(send("POST", "rest/game/random", {}, &me).status, 204);
  // Matches botJoinMs in the fixture: after 5 s the bot is due to join. The 1 s steps in the loop
  // match botDelayMs.
  advance(5000);
  server->bot().runDue();
  std::int64_t g = send("GET", path("rest/game/actives/", me.id), {}, &me).json()["games"][0].value("gameid", std::int64_t{0});
  for (int round = 0; round < 3; ++round) {
    startTurn(me, g);
    finishTurn(me, g, round);
    advance(1000);
    ASSERT_EQ(server->bot().runDue(), 1) << "the bot plays within its delay";
  }
  // The match ended after three rounds, so even four idle weeks must not mark it as forfeited.
  advance(kWeek * 4);
  server->bot().runDue();
  Json done = completed(me);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_FALSE(done[0].value("forfeit", true));
  EXPECT_EQ(done[0].value("currentround", -1), 3);
}

class NoForfeits : public Forfeits {
 protected:
  // Called from startServer() through the base SetUp, so the change is in place before the server
  // is built. A limit of 0 means no forfeits.
  devserver::ServerOptions serverOptions() override {
    auto o = Forfeits::serverOptions();
    o.game.forfeitAfterMs = 0;
    return o;
  }
};

TEST_F(NoForfeits, WithoutALimitAMatchWaitsForever) {
  Player a = connectGuest(), b = connectGuest();
  ASSERT_EQ(send("POST", "rest/game/create", {{"fqvid", std::to_string(b.id)}}, &a).status, 200);
  advance(kWeek * 52);
  EXPECT_EQ(server->store().forfeitStale(), 0);
  EXPECT_EQ(send("GET", path("rest/game/actives/", a.id), {}, &a).json()["games"].size(), 1u);
}

}  // namespace
}  // namespace server_test

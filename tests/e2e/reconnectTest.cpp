// The double gone in the middle of a round, on the whole booted app over loopback TLS: killed
// and restarted at once, or out of reach for a minute. The game shows the no-connection
// screen, connects the same guest again by itself once the double answers, and the match
// goes on from the last answered save to its end; the double holds every save once and
// what the player saw.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "lang/hal.h"
#include "modules/layoutModule.h"
#include "network/connectivityMonitor.h"
#include "scenes/login.h"
#include "scenes/noConnection.h"
#include "startup/boot.h"
#include "startup/settings.h"
#include "startup/utils.h"
#include "storyboard/storyboard.h"
#include "support/liveGame.h"
#include "support/matchRoad.h"

namespace {

using game::data::Id;
using testing_support::LiveGame;
using testing_support::LiveServer;

// The player of the road on the booted app: each call runs until its continuation, or
// until the game is on the no-connection screen (the queue gave up on it).
struct BootedPlayer {
  LiveServer& server;
  LiveGame& g;
  std::shared_ptr<std::atomic<std::int64_t>> clock;
  int done = 0, failures = 0;

  game::App& app() { return g.app(); }
  game::Requests& rq() { return app().requests(); }
  game::Client& client() { return app().client(); }
  game::data::MatchDataModule& md() { return app().matchData(); }
  game::data::PlayerPtr me() { return app().playerData().localPlayer1(); }
  game::Continuation next() {
    return [this] { ++done; };
  }
  game::Command step() {
    return [this] { ++done; };
  }
  game::AnswerFn failed() {
    return [this](const game::ServerAnswer&) { ++failures; };
  }
  bool call(const std::function<void()>& send) {
    const int want = done + 1;
    send();
    return g.runUntil([&] { return done >= want || g.scene() == "scenes.noConnection"; }, 60000) && done >= want;
  }
  void letTheBotPlay() {
    *clock += 1000;
    server.server().bot().runDue();
  }
};

struct Outage {
  const char* name;
  double downMs;  // how long the double stays gone, the game running on meanwhile
};

class Reconnect : public ::testing::TestWithParam<Outage> {};

TEST_P(Reconnect, TheGameConnectsAgainByItselfAndTheMatchEndsWithEverySaveOnce) {
  auto clock = std::make_shared<std::atomic<std::int64_t>>(1700000000000);
  LiveServer server([clock](devserver::ServerOptions& o) {
    o.game.nowMs = [clock] { return clock->load(); };
    o.game.botDelayMs = 1000;
  });
  LiveGame g(server);
  int crashes = 0;
  g.test().rt().setCrashHook([&](const std::string&) { ++crashes; });
  auto& a = g.app();
  a.settings().set(game::Settings::tutorialPlayedKey, engine::Json(true));
  a.boot().boot();
  std::shared_ptr<game::LoginScreen> login;
  ASSERT_TRUE(g.runUntil([&] {
    auto s = std::dynamic_pointer_cast<game::LoginScene>(a.storyboard().getScene("scenes.login"));
    login = s ? s->screen() : nullptr;
    return g.scene() == "scenes.login" && login;
  }));
  g.runFor(600);
  g.tap(login->layout()->button("inst_buttonHidden"));  // PLAY AS GUEST
  ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.mainMenu"; }));
  const auto me = a.playerData().localPlayer1()->kavoData.qvId;
  ASSERT_TRUE(me);

  BootedPlayer p{server, g, clock};
  auto bot = a.playerData().create(Id(server.server().store().botId()));
  ASSERT_TRUE(p.call([&] { a.requests().newMatchAutoJoin(p.me(), bot, p.next()); }));
  const Id id = *a.matchData().activeMatch()->id;
  testing_support::MatchRoad<BootedPlayer> road(p, id);
  auto stored = [&] {
    auto& db = server.server().store().db();
    return db.transaction([&] {
      return db.query("SELECT 1 FROM attempts WHERE match=? AND player=?", {id.number().value_or(0), me->number().value_or(0)})
          .size();
    });
  };
  // Into round 2, a few saves answered.
  for (int steps = 0; steps < 200 && !(road.round() == 2 && road.attempt() == 4); ++steps)
    ASSERT_TRUE(road.step()) << steps << " " << g.scene() << " round " << road.round() << " attempt " << road.attempt();
  ASSERT_EQ(stored(), 18u);

  server.stop();
  EXPECT_FALSE(road.step()) << "the save finds no server";
  ASSERT_EQ(g.scene(), "scenes.noConnection");
  ASSERT_TRUE(g.runUntil([&] { return g.test().engine().currentAlert() != nullptr; }, 2000));
  EXPECT_EQ(g.test().engine().currentAlert()->title, a.hal().text("Popup_NoConnection_Header"));
  g.runFor(GetParam().downMs);
  EXPECT_EQ(g.scene(), "scenes.noConnection") << "no way on while the double is gone";
  EXPECT_FALSE(a.client().isConnected());
  server.restart();
  ASSERT_EQ(stored(), 18u) << "nothing applied while gone";
  // The monitor's next probe finds the double; the same guest connects again by itself.
  ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.mainMenu" && a.client().isConnected(); }, 20000));
  EXPECT_EQ(a.playerData().localPlayer1()->kavoData.qvId, me);
  EXPECT_TRUE(a.playerData().localPlayer1()->kavoData.isGuest);

  for (int steps = 0; !road.ended() && steps < 200; ++steps) ASSERT_TRUE(road.step());
  ASSERT_TRUE(road.ended());
  auto done = road.match();
  ASSERT_TRUE(done && done->hasMatchEnded());
  ASSERT_TRUE(p.call([&] { a.requests().getMatchRounds(done, p.next()); }));
  auto& db = server.server().store().db();
  auto scores = db.transaction([&] {
    return db.query("SELECT score FROM rounds WHERE match=? AND player=? ORDER BY round",
                    {id.number().value_or(0), me->number().value_or(0)});
  });
  ASSERT_EQ(scores.size(), 3u);
  for (int round = 1; round <= 3; ++round)
    EXPECT_EQ(done->getPlayerRoundScore(*p.me(), round), scores[static_cast<std::size_t>(round - 1)].integer(0)) << round;
  EXPECT_EQ(stored(), 45u) << "every save once";
  EXPECT_EQ(p.failures, 0);
  EXPECT_EQ(crashes, 0);
}

INSTANTIATE_TEST_SUITE_P(DoubleGone, Reconnect,
                         ::testing::Values(Outage{"KilledAndRestarted", 0}, Outage{"NetworkGoneAMinute", 60000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

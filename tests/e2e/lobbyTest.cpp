// The lobby on the whole app against the server double over loopback TLS: a guest logs in,
// starts a random match the double's opponent joins, hears of it, finds it under YOUR TURN
// and plays it; and a refresh that fails past its retries ends on the login screen.
#include <gtest/gtest.h>

#include <chrono>

#include "data/dictionarySingleton.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "lang/hal.h"
#include "modules/layoutModule.h"
#include "network/client.h"
#include "scenes/login.h"
#include "scenes/mainMenu.h"
#include "startup/boot.h"
#include "startup/settings.h"
#include "storyboard/storyboard.h"
#include "support/liveGame.h"

namespace {

using testing_support::LiveGame;
using testing_support::LiveServer;

std::shared_ptr<game::MainMenuScreen> lobby(LiveGame& g) {
  auto s = std::dynamic_pointer_cast<game::MainMenuScene>(g.app().storyboard().getScene("scenes.mainMenu"));
  return s ? s->screen() : nullptr;
}

// A guest past the onboarding, in the lobby with its first refresh done.
void guestInTheLobby(LiveGame& g) {
  g.app().settings().set(game::Settings::tutorialPlayedKey, engine::Json(true));
  g.app().boot().boot();
  ASSERT_TRUE(g.runUntil([&] {
    auto s = std::dynamic_pointer_cast<game::LoginScene>(g.app().storyboard().getScene("scenes.login"));
    return g.scene() == "scenes.login" && s && s->screen();
  }));
  g.runFor(600);
  auto login = std::dynamic_pointer_cast<game::LoginScene>(g.app().storyboard().getScene("scenes.login"))->screen();
  g.tap(login->layout()->button("inst_buttonHidden"));  // PLAY AS GUEST
  ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.mainMenu" && lobby(g) && lobby(g)->scroller(); }));
  ASSERT_TRUE(g.runUntil([&] { return lobby(g)->tokens()->isVisible && !lobby(g)->scroller()->isUpdating(); }));
}

TEST(LobbyLive, ARandomMatchTheOpponentJoinsIsAnnouncedAndPlayed) {
  // The opponent joins a random request and plays its turns at its next run, not seconds later.
  LiveServer server([](devserver::ServerOptions& o) {
    o.game.botJoinMs = 0;
    o.game.botDelayMs = 0;
  });
  LiveGame g(server);
  guestInTheLobby(g);
  auto& list = *lobby(g)->scroller();
  list.randomGame();
  ASSERT_TRUE(g.runUntil([&] { return g.app().matchData().getNbPendingMatches() == 1 && !list.isUpdating(); }));
  EXPECT_EQ(list.getRefreshPeriod(), 5000);
  // The opponent takes the request once it has waited its time.
  server.server().bot().runDue();
  ASSERT_TRUE(g.runUntil([&] { return g.app().matchData().activeMatchesLength() == 1; }, 20000));
  ASSERT_TRUE(g.runUntil([&] { return static_cast<bool>(g.test().engine().currentAlert()); }, 20000));
  EXPECT_EQ(g.test().engine().currentAlert()->title, g.app().hal().text("PopUp_NewRandomGame_Title"));
  g.test().engine().answerAlert(1);
  g.runFor(100);
  auto match = g.app().matchData().getActiveMatchAt(1);
  ASSERT_TRUE(match);
  ASSERT_TRUE(match->isPlayerTurn(*g.app().playerData().localPlayer1()));
  // Under YOUR TURN: the blank row, the NEW GAME panel (header, buttons, bottom), the header.
  ASSERT_EQ(list.rows()[5].kind, game::lobby::RowKind::match);
  EXPECT_EQ(*list.rows()[5].matchId, *match->id);
  ASSERT_TRUE(g.runUntil([&] { return g.app().dictionarySingleton().isReady(); }));
  list.playMatch(match);
  ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.game"; }));
}

TEST(LobbyLive, AFiveHundredOnTheActivesPastItsRetriesEndsOnTheLoginScreen) {
  LiveServer server;
  LiveGame g(server);
  int crashes = 0;
  g.test().rt().setCrashHook([&](const std::string&) { ++crashes; });
  guestInTheLobby(g);
  server.server().setFault("/rest/game/actives/*", devserver::Fault::withStatus(500));
  lobby(g)->scroller()->updateData(true);
  ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.login"; }, 60000));
  EXPECT_FALSE(g.app().client().isConnected());
  g.runFor(121000);  // past the refresh period: the lobby armed no timer that outlived it
  EXPECT_EQ(g.scene(), "scenes.login");
  EXPECT_EQ(crashes, 0);
}

}  // namespace

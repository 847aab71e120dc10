// A live turn on the game screen against the server double over loopback TLS: a friend
// match made through the request facade, the round started from the power-up picker, a
// guess typed on the on-screen keyboard, and what the double stored of it.
#include <gtest/gtest.h>

#include "data/dictionarySingleton.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "modules/layoutModule.h"
#include "modules/powerUpsAboutModule.h"
#include "modules/powerUpsModule.h"
#include "network/client.h"
#include "network/connectivityMonitor.h"
#include "network/requests.h"
#include "scenes/game.h"
#include "startup/utils.h"
#include "state/turnState.h"
#include "storyboard/storyboard.h"
#include "support/liveGame.h"

namespace {

using testing_support::LiveGame;
using testing_support::LiveServer;

TEST(LiveTurn, AGuessTypedOnTheGameScreenIsStoredByTheDouble) {
  LiveServer server;
  LiveGame g(server);
  auto& a = g.app();
  a.storyboard().init();
  testing_support::startNetwork(a);
  a.connectivityMonitor()._reachabilityUpdate(true);
  bool connected = false;
  a.client().userConnect(std::nullopt, {game::Client::methods.kavo, {}, false}, [&] { connected = true; });
  ASSERT_TRUE(g.runUntil([&] { return connected && a.dictionarySingleton().isReady(); }));

  const auto& local = a.playerData().localPlayer1();
  auto bot = a.playerData().create(game::data::Id(server.server().store().botId()));
  bool created = false;
  a.requests().newMatchAutoJoin(local, bot, [&] { created = true; });
  ASSERT_TRUE(g.runUntil([&] { return created; }));
  auto match = a.matchData().activeMatch();
  ASSERT_TRUE(match && match->id && match->isValid());
  EXPECT_TRUE(match->isPlayerTurn(*local)) << "the creator plays first";

  game::SceneOptions now;
  now.immediate = true;
  a.utils().gotoScene("scenes.game", now);
  std::shared_ptr<game::GameScreen> screen;
  ASSERT_TRUE(g.runUntil([&] {
    auto s = std::dynamic_pointer_cast<game::GameScene>(a.storyboard().getScene("scenes.game"));
    screen = s ? s->screen() : nullptr;
    return screen && screen->powerUps() && screen->powerUps()->isVisible();
  }));
  g.runFor(500);
  // The power-up help opens over the picker the first time: closed, then Play without any.
  auto help = screen->powerUps()->helpPopup();
  ASSERT_TRUE(help && help->isVisible());
  g.tap(help->layout()->button("inst_buttonClose"));
  g.runFor(100);
  g.tap(screen->powerUps()->playArea());  // no power-ups: Play
  ASSERT_TRUE(g.runUntil([&] {
    return screen->state()->hunted().size() == 5 &&
           screen->state()->renderStep() == game::TurnState::RenderStep::idle;
  }));
  g.runFor(500);
  const std::string hunted = screen->state()->hunted();
  // Round 1 gives the first and last letters: the three between find the word.
  static const std::string order = "QWERTYUIOPASDFGHJKLZXCVBNM";
  for (char c : hunted.substr(1, 3)) {
    const auto i = order.find(c);
    g.tap(screen->layout()->button(i == 0 ? "inst_buttonKBoard" : "_element" + std::to_string(i)));
  }
  g.tap(screen->layout()->button("inst_buttonKBoardAccept"));
  const std::string savePath = "/rest/game/attempts/save/" + match->id->text() + "/" + local->kavoData.qvId->text();
  ASSERT_TRUE(g.runUntil([&] { return !server.server().http().requestsTo(savePath).empty(); }));
  g.runFor(200);
  auto saves = server.server().http().requestsTo(savePath);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].param("attemptid"), "0") << "zero-based on the wire";
  EXPECT_EQ(saves[0].param("wordattempt"), hunted);
  EXPECT_EQ(server.server().http().requestsTo("/rest/game/startturn/" + match->id->text() + "/" +
                                              local->kavoData.qvId->text()).size(), 1u);

  // What the double stored, read back through the facade.
  bool read = false;
  a.requests().getAttempts(match, local, [&] { read = true; });
  ASSERT_TRUE(g.runUntil([&] { return read; }));
  auto attempts = match->getRoundAttemptIter(1, *local);
  ASSERT_FALSE(attempts.empty());
  EXPECT_EQ(attempts.front().second.attId, 1);
  EXPECT_EQ(attempts.front().second.word, hunted);
  EXPECT_EQ(attempts.front().second.hunted, hunted);
}

}  // namespace

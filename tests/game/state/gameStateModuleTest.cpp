// The turn states as the game screen makes them, on the app's own services.
#include <gtest/gtest.h>

#include "app.h"
#include "data/dictionarySingleton.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "network/activityIndicatorManager.h"
#include "recordingListener.h"
#include "state/gameStateModule.h"
#include "storyboard/storyboard.h"
#include "support/testApp.h"
#include "turnFixture.h"

using namespace turn_test;
using Lines = std::vector<std::string>;

namespace {

// Plays the whole tutorial through the app's own services, with no fake server: three letters, one
// confirm, end of game.
TEST(GameStateModule, TutorialPlaysOnTheShippedWordList) {
  testing_support::TestApp t;
  t.app().dictionarySingleton().loadTutorialDictionary();
  t.runFor(1000);  // the list loads over frames
  RecordingListener screen(t.rt());
  auto state = game::TutorialGameState::create(screen);
  auto match = t.app().matchData().createTutorialMatch();
  state->init(match, t.app().playerData().localPlayer1());
  state->enter();
  // Three letters are enough to enable confirm because the first and last columns already hold
  // free letters.
  for (char c : std::string("ATE")) state->inputLetter(c);
  ASSERT_TRUE(screen.has("enableConfirm"));
  state->confirm();
  t.runFor(100);
  EXPECT_EQ(state->score(), 1000);
  EXPECT_EQ(screen.count("onEndGame"), 1);
}

// Creation itself must fail when the services are absent, so that a turn without a server never
// gets as far as init or enter.
TEST(GameStateModule, LiveTurnNeedsTheOnlineServicesLinked) {
  testing_support::TestApp t;
  t.app().gameState().link({});  // the start-up links the real ones
  RecordingListener screen(t.rt());
  EXPECT_THROW(game::GameState::create(screen), std::logic_error);
}

TEST(GameStateModule, LiveTurnRaisesTheAppsBusyIndicator) {
  testing_support::TestApp t;
  // The fakes and the screen are declared before the state, so the state, which works with them,
  // is destroyed first.
  testing_support::FakeServer server;
  testing_support::FakeAds ads;
  testing_support::FakeTapi tapi;
  // The fake server fills two of the four service places.
  t.app().gameState().link({&server, &server, &ads, &tapi});
  RecordingListener screen(t.rt());
  auto state = game::GameState::create(screen);
  auto& busy = t.app().activityIndicatorManager();
  auto match = std::make_shared<game::data::MatchData>();
  // The match waits for another player, so this turn has nothing to play and ends as soon as the
  // server has answered.
  match->nextPlayer = game::data::Id("someone else");
  state->init(match, t.app().playerData().localPlayer1());
  state->enter();
  // The indicator belongs to the app, so a request made by the turn must show up in it and be
  // taken back once answered.
  EXPECT_TRUE(busy.isVisible(game::ActivityCategory::network));
  server.answerAll();
  EXPECT_FALSE(busy.isVisible(game::ActivityCategory::network));
  EXPECT_EQ(screen.calls.back(), "onEndTurn");
}

TEST(GameStateModule, InvalidRoundAlertLeadsToTheLobbyScene) {
  testing_support::TestApp t;
  testing_support::FakeServer server;
  testing_support::FakeAds ads;
  testing_support::FakeTapi tapi;
  t.app().gameState().link({&server, &server, &ads, &tapi});
  t.app().storyboard().init();
  // An empty scene under the lobby's name gives the storyboard somewhere to go without building
  // the real menu.
  t.app().storyboard().registerScene("scenes.mainMenu", [](game::App&) { return game::Storyboard::newScene(); });
  RecordingListener screen(t.rt());
  auto state = game::GameState::create(screen);
  auto me = t.app().playerData().localPlayer1();
  // The same id on the player, the match and the round makes this the local player's own turn, so
  // the one thing wrong is the content of the round.
  me->kavoData.qvId = game::data::Id("1");
  auto match = std::make_shared<game::data::MatchData>();
  match->nextPlayer = me->kavoData.qvId;
  match->currentRound = 1;
  auto round = std::make_shared<game::data::RoundData>();
  round->qvId = me->kavoData.qvId;
  round->roundId = 1;  // no words, counters or slots: not a valid round
  match->setRounds({round});
  state->init(match, me);
  state->enter();
  server.answerAll();
  auto alert = t.engine().currentAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->buttons.size(), 1u);
  // Buttons are counted from 1, so this presses the single button of the alert.
  t.engine().answerAlert(1);
  // The scene change takes frames, so the current scene name is read only after the app has run
  // on.
  t.runFor(1000);
  EXPECT_EQ(t.app().storyboard().getCurrentSceneName(), "scenes.mainMenu");
}

}  // namespace

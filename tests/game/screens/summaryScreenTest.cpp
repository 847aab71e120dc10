// The game summary under the scene manager, on the virtual clock, with a scripted server.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/dictionarySingleton.h"
#include "lang/hal.h"
#include "modules/facebookRandomPromptModule.h"
#include "network/activityIndicatorManager.h"
#include "resultsFixture.h"
#include "scenes/summary.h"
#include "startup/constants.h"
#include "startup/settings.h"

using results_test::roundJson;
using Lines = std::vector<std::string>;
using Kind = game::summary::SummaryAction::Kind;

namespace {

// Runs the real summary scene inside the app, scripted server and virtual clock of ResultsFixture.
// A test first makes the active match, with ended() or makeMatch(), and scripts its rounds, then
// enters the scene and answers the requests, and only then looks at the screen or taps it. Going
// to the main menu between cases makes the next enter() a real entry.
class SummaryTest : public ::testing::Test, public results_test::ResultsFixture {
 protected:
  void SetUp() override {
    // An empty scene stands in for the round results, so a test can go there without what the real
    // one needs.
    app.app().storyboard().registerScene("scenes.roundResults", [](game::App&) { return game::Storyboard::newScene(); });
    // With no dictionary loaded the summary of a match in play raises an alert, which would get in
    // the way of the tests that don't look for it.
    readyDictionary();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
    // dictionary that isn't ready.
    ASSERT_TRUE(app.app().dictionarySingleton().isReady());
  }
  std::shared_ptr<game::SummaryScreen> screen() {
    // The cast gives null when the scene is absent or of another type, and screen() passes that
    // null on. Call it only once the summary has been entered, as most callers use the result
    // unchecked.
    auto scene = std::dynamic_pointer_cast<game::SummaryScene>(app.app().storyboard().getScene("scenes.summary"));
    return scene ? scene->screen() : nullptr;
  }
  // An ended match (round 4) with final scores, or one in play.
  void ended(int local, int s1, int s2, int forfeit = 0) {
    makeMatch(local, 4);
    // The result is set on the match itself and need not agree with the rounds below: with 300 to
    // 500 player 1 loses, although round 1 went 100 to 90 in that player's favour.
    match->finalScores = std::map<game::data::Id, std::int64_t>{{game::data::Id(1), s1}, {game::data::Id(2), s2}};
    if (forfeit) {
      match->isForfeit = true;
      match->forfeitqvid = game::data::Id(forfeit);
    }
    // The arguments of roundJson are the player, the round, the amount used and the score, so both
    // players have finished round 1.
    script({roundJson(1, 1, 15, 100), roundJson(2, 1, 15, 90)}, {}, {});
  }
  void enter() {
    go("scenes.summary");
    // Covers the whole refresh: the rounds are requested only after the game has been answered,
    // and the action button stays disarmed until both are in.
    server.answerAll();
  }
  std::vector<std::string> played() { return app.engine().audio().playedNames(); }
  bool visible(const std::string& name) { return screen()->layout()->element(name)->isVisible; }
  void tapAction() { tapCentreOf(*screen()->actionArea()); }
};

TEST_F(SummaryTest, OutcomeShowOnEveryEntry) {
  struct Case {
    const char* what;
    int local, s1, s2, forfeit;
    bool over;
    const char* sound;
    const char* plate;
    bool share;
    double veilX, from;  // -1: veil out of sight
    // The numbers of the star bursts that must show: 1, 3 and 4 for a win on the left, 2, 5 and 6
    // for one on the right, none for a loss or a tie.
    std::vector<int> bursts;
    int trophy;  // the side whose trophy shows: 1, 2, or 0 for none
  } cases[] = {
      {"won on the left", 1, 500, 300, 0, true, "GameEnd_Win", "inst_totalSpaceYellow", true, 160, 0.15, {1, 3, 4}, 1},
      {"lost on the left", 1, 300, 500, 0, true, "GameEnd_Lose", "inst_totalSpaceGreen", false, 0, 0.65, {}, 2},
      {"won on the right", 2, 300, 500, 0, true, "GameEnd_Win", "inst_totalSpaceYellow", true, 0, 0.65, {2, 5, 6}, 2},
      {"lost on the right", 2, 500, 300, 0, true, "GameEnd_Lose", "inst_totalSpaceGreen", false, 160, 0.15, {}, 1},
      {"a tie", 1, 400, 400, 0, true, "", "inst_tieSpace", false, -1, 0, {}, 0},
      {"forfeited by the opponent", 1, 0, 900, 2, true, "GameEnd_Win", "inst_totalSpaceYellow", false, 160, 0.15, {1, 3, 4},
       1},
  };
  for (const auto& c : cases) {
    ended(c.local, c.s1, c.s2, c.forfeit);
    // The same match is entered twice, since the show has to start afresh on a return to the
    // summary and not just the first time.
    for (int entry = 0; entry < 2; ++entry) {
      std::string what = std::string(c.what) + (entry ? " (again)" : "");
      // Cleared before each entry, so that the second one must play the sound again by itself.
      app.engine().audio().clearPlays();
      enter();
      auto s = screen();
      ASSERT_TRUE(s);
      EXPECT_EQ(played(), std::string(c.sound).empty() ? Lines{} : Lines{c.sound}) << what;
      // Checks all four plates, so the right one must show and the other three must be hidden. The
      // std::string makes this a comparison of text and not of pointers.
      for (const char* plate : {"inst_tieSpace", "inst_totalSpace", "inst_totalSpaceGreen", "inst_totalSpaceYellow"})
        EXPECT_EQ(visible(plate), plate == std::string(c.plate)) << what << " " << plate;
      EXPECT_EQ(s->shareArea()->isHitTestable, c.share) << what;
      // The tie is the only case with -1. The other branch can therefore take an empty or
      // different sound name as given and tell just winning from losing.
      if (c.veilX < 0) {
        EXPECT_GE(s->veil()->y, 480) << what;
        EXPECT_FALSE(s->letters()->enabled) << what;
      } else {
        EXPECT_EQ(s->veil()->y, 0) << what;
        EXPECT_EQ(s->veil()->x, c.veilX) << what;
        EXPECT_TRUE(s->letters()->enabled) << what;
        // The fraction becomes a position on the 320 wide screen: 0.15 gives 48 on the left, 0.65
        // gives 208 on the right.
        EXPECT_DOUBLE_EQ(*s->letters()->params()->xMin, c.from * 320) << what;
        EXPECT_GE(s->letters()->count(), 1) << what << ": a letter at once";
        EXPECT_EQ(s->outcomeText()->text(),
                  app.app().hal().text(std::string(c.sound) == "GameEnd_Win" ? "GameSummary_Win_Message"
                                                                             : "GameSummary_Lose_Message"));
      }
      // A burst missing from the list has a count of 0 and must be hidden, so leftovers from the
      // previous case are caught as well.
      for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(s->starBurst(n)->isVisible, std::count(c.bursts.begin(), c.bursts.end(), n) == 1) << what << n;
      EXPECT_EQ(visible("inst_decalTrophy01"), c.trophy == 1) << what;
      EXPECT_EQ(visible("inst_decalTrophy02"), c.trophy == 2) << what;
      // The players bar: the local player's half is yellow on either side, mirrored in place
      // when it is on the right.
      auto left = s->layout()->sprite("inst_titleBarVSPlayer1"), right = s->layout()->sprite("inst_titleBarVSPlayer2");
      ASSERT_TRUE(left && right);
      EXPECT_EQ(left->setName(), c.local == 2 ? "titleBarVSPlayer2" : "titleBarVSPlayer1") << what;
      EXPECT_EQ(right->setName(), c.local == 2 ? "titleBarVSPlayer1" : "titleBarVSPlayer2") << what;
      EXPECT_EQ(left->xScale, c.local == 2 ? -1 : 1) << what;
      EXPECT_EQ(right->xScale, c.local == 2 ? -1 : 1) << what;
      // The element keeps its name whichever picture it shows: with the local player on the right,
      // the frame called yellow here has to be the green one.
      EXPECT_EQ(s->layout()->sprite("inst_avatarFrameYellow")->setName(),
                c.local == 2 ? "avatarFrameGreen" : "avatarFrameYellow")
          << what;
      EXPECT_EQ(s->actionKind(), Kind::rematch) << what;
      // Leaving serves two ends: it lets the next check see the letters stop, through the `s`
      // still held, and it makes the next enter() a new entry.
      go("scenes.mainMenu");
      EXPECT_FALSE(s->letters()->enabled) << what << ": no letters fall behind other screens";
    }
  }
  // A match in play: no show, the plain plate.
  makeMatch(1, 2, true, 1);
  script({roundJson(1, 1, 15, 100), roundJson(2, 1, 15, 90)}, {}, {});
  enter();
  EXPECT_TRUE(visible("inst_totalSpace"));
  EXPECT_FALSE(screen()->letters()->enabled);
  EXPECT_EQ(screen()->letters()->count(), 0);
  EXPECT_EQ(screen()->actionKind(), Kind::play);
  // The first index is the side, from 0; the second is the round, from 1. So (0, 1) is player 1's
  // score in round 1.
  EXPECT_EQ(screen()->cellText(0, 1)->text(), "100");
  EXPECT_EQ(screen()->cellText(0, 2)->text(), app.app().hal().text("GameSummary_YourTurn"));
  EXPECT_EQ(screen()->totalText(0)->text(), "100");
  EXPECT_EQ(screen()->totalText(1)->text(), "90");
  EXPECT_EQ(screen()->roundLabel(1)->alpha, 1);
  // Round 2 is still to be played, so its label is dimmed while that of the finished round 1 is at
  // full strength.
  EXPECT_EQ(screen()->roundLabel(2)->alpha, 0.5);
  EXPECT_EQ(tapi.events, (Lines{"onFunnelProgression 11"}));
}

TEST_F(SummaryTest, FetchesTheGameThenTheRoundsAndArmsTheActionOnlyThen) {
  ended(1, 500, 300);
  go("scenes.summary");
  // Only the first request is out: the rounds wait for its answer.
  EXPECT_EQ(server.calls(), (Lines{"getGameAsActive"}));
  EXPECT_TRUE(app.app().activityIndicatorManager().isVisible(game::ActivityCategory::network));
  // The header is filled before the server has answered, from the token count already held by the
  // app. An empty text from value_or would mean the format failed.
  EXPECT_EQ(screen()->tokens()->text(), app.app().hal().format("Tokens_Amount_Header", 7).value_or(""));
  tapAction();
  EXPECT_TRUE(server.callsOf("newMatchAutoJoin").empty()) << "disarmed until the refresh";
  server.answerAll();
  EXPECT_EQ(server.calls(), (Lines{"getGameAsActive", "getMatchRounds"}));
  EXPECT_FALSE(app.app().activityIndicatorManager().isVisible(game::ActivityCategory::network));
  // Two quick taps rematch once; the counter goes up for every player.
  tapAction();
  // The server has not answered the first tap yet, so this one arrives while the rematch is still
  // pending.
  tapAction();
  EXPECT_EQ(server.callsOf("newMatchAutoJoin"), (Lines{"newMatchAutoJoin 2"}));
  // 1 and not 2 after two taps, and already stored before the answer comes.
  EXPECT_EQ(app.app().settings().get("nbGuestGamesPlayed")->get<double>(), 1);
  server.answer("newMatchAutoJoin");
  app.runFor(700);
  // One request from the first entry and one from the reload; the call list is not cleared in
  // between.
  EXPECT_EQ(server.callsOf("getGameAsActive").size(), 2u) << "the summary reloads";
}

TEST_F(SummaryTest, TheTokenCountReadsSingularUpToOne) {
  // The expected texts are written out in full, so that a wrong plural in the language data fails
  // too. 0 takes the singular here.
  const std::pair<std::int64_t, const char*> cases[] = {{0, "0 token"}, {1, "1 token"}, {2, "2 tokens"}, {250, "250 tokens"}};
  for (const auto& [tokens, text] : cases) {
    ended(1, 500, 300);
    // Set before entering, because the header is filled as the scene opens.
    app.app().playerData().localPlayer1()->kavoData.tokens = tokens;
    enter();
    EXPECT_EQ(screen()->tokens()->text(), text) << tokens;
    EXPECT_TRUE(screen()->tokens()->isVisible);
    go("scenes.mainMenu");
  }
}

// A one-word name too long for its slot shrinks before it is cut, so two long names that differ
// only at the end ("Player1000", "Player1001") stay told apart; a short one keeps its size.
TEST_F(SummaryTest, ALongOneWordNameShrinksBeforeItIsCut) {
  const double slot = app.app().constants().maxNameSize;
  struct Case {
    const char* name;
    // Whether the name must appear uncut. "Player1000" may shrink but has to stay whole;
    // "Bartholomewington" is too long even then.
    bool whole;
  };
  for (const Case& c : {Case{"Player1000", true}, Case{"Bo", true}, Case{"Bartholomewington", false}}) {
    SCOPED_TRACE(c.name);
    ended(1, 500, 300);
    match->getPlayerEntry(match->player2)->facebookData.name = c.name;
    enter();
    // Index 1 is the right side, where player 2's changed name shows.
    const auto& text = screen()->nameText(1);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text() == c.name, c.whole) << text->text();
    // The half unit allows for rounding in the measured text width.
    EXPECT_LE(text->width(), slot + 0.5);
    if (std::string(c.name) == "Bo") {
      EXPECT_EQ(text->options().fontSize, 15) << "a short name keeps its size";
    }
    go("scenes.mainMenu");
  }
}

TEST_F(SummaryTest, NextGameReloadsForThatMatch) {
  // Over, though player 1 is next, so it must not be offered. The variable hides the fixture's
  // ended() for the rest of this test.
  auto ended = makeMatch(1, 4, true, 1, "", 90);
  auto other = makeMatch(1, 2, true, 1, "", 91);
  auto waiting = makeMatch(1, 2, true, 2);  // the active match, on the opponent's turn
  script({roundJson(1, 1, 15, 100)}, {}, {});
  enter();
  EXPECT_EQ(screen()->actionKind(), Kind::nextGame);
  EXPECT_EQ(screen()->actionLabel()->text(), app.app().hal().text("GameSummary_Next_Game_Btn"));
  // From here on the list holds only what the tap sets off.
  server.clearCalls();
  tapAction();
  EXPECT_EQ(server.calls(), (Lines{"getGameAsActive"}));
  // Must come before the answer: the reload that the answer triggers shows whichever match is
  // active by then.
  app.app().matchData().setActiveMatch(other);  // as the facade does
  server.answer("getGameAsActive");
  app.runFor(100);
  EXPECT_EQ(current(), "scenes.summary");
  // The first request comes from the tap and the second from the reloaded summary. The scene name
  // is the same before and after, so this second request is what proves the reload.
  EXPECT_EQ(server.calls(), (Lines{"getGameAsActive", "getGameAsActive"})) << "the summary reloads for it";
  (void)ended;
  (void)waiting;
}

TEST_F(SummaryTest, BackKeyAndDictionaryAlert) {
  makeMatch(1, 2, true, 1);
  script({roundJson(1, 1, 15, 100)}, {}, {});
  enter();
  // True means the app handled the key itself; the exit check below confirms that it led to the
  // menu and not out of the app.
  EXPECT_TRUE(key("back", "down"));
  EXPECT_TRUE(key("back", "up"));
  app.runFor(700);
  EXPECT_EQ(current(), "scenes.mainMenu");
  EXPECT_FALSE(app.rt().exitRequested());

  // A second app with its own server and storyboard. SetUp prepared only the fixture's own, so the
  // round results scene has to be registered here again.
  results_test::ResultsFixture bare;  // no dictionary loaded
  bare.app.app().storyboard().registerScene("scenes.roundResults", [](game::App&) { return game::Storyboard::newScene(); });
  bare.makeMatch(1, 2, true, 1);
  bare.script({roundJson(1, 1, 15, 100)}, {}, {});
  bare.go("scenes.summary");
  bare.server.answerAll();
  ASSERT_TRUE(bare.app.engine().currentAlert());
  EXPECT_EQ(bare.app.engine().currentAlert()->message,
            bare.app.app().hal().text("Error_Dictionary_Not_Downloaded_Client_Message"));
  EXPECT_EQ(bare.tapi.events, (Lines{"onFunnelProgression 11"}));
  bare.app.engine().answerAlert(1);
  // Gives the change of scene time to finish on the virtual clock; the alert's answer leads to the
  // menu.
  bare.app.runFor(700);
  EXPECT_EQ(bare.current(), "scenes.mainMenu");
}

TEST_F(SummaryTest, TheOutcomeSoundFadesOnLeavingAndIsSilentWithSoundsOff) {
  ended(1, 500, 300);
  enter();
  auto s = screen();
  ASSERT_TRUE(s->audioChannel());
  // Copied while the sound plays, so the same channel can still be asked about after the summary
  // has been left.
  const int channel = *s->audioChannel();
  auto& device = app.engine().audio();
  ASSERT_TRUE(device.isChannelPlaying(channel));
  const double full = device.getVolume(channel);
  go("scenes.mainMenu");
  // 200 of the 500 ms: the sound must be quieter but still there.
  app.runFor(200);
  ASSERT_TRUE(device.isChannelPlaying(channel));
  EXPECT_LT(device.getVolume(channel), full) << "fading over 500 ms";
  // Brings the time since leaving to 600 ms, past the end of the fade.
  app.runFor(400);
  EXPECT_FALSE(device.isChannelPlaying(channel)) << "stopped before the sound's own end";

  app.app().settings().set(game::Settings::soundsKey, false);
  app.engine().audio().clearPlays();
  enter();
  // No channel is held when sounds are off, so the value has to be checked before use.
  EXPECT_FALSE(screen()->audioChannel());
  EXPECT_TRUE(played().empty());
  EXPECT_TRUE(screen()->letters()->enabled) << "the show goes on silently";
  go("scenes.mainMenu");
}

TEST_F(SummaryTest, TheTitleAndRoundButtonsLeadWhereTheySay) {
  game::SceneParams seen;
  // Replaces the empty scene from SetUp with one that keeps the parameters it is entered with, so
  // the test can see which round was asked for.
  app.app().storyboard().registerScene("scenes.roundResults", [&seen](game::App&) {
    auto scene = game::Storyboard::newScene();
    scene->addEventListener(game::sceneEvent::willEnterScene, [&seen](game::Scene&, const game::SceneEvent& e) {
      seen = e.params;
      return true;
    });
    return scene;
  });
  struct Case {
    const char* what;
    // A function and not an object, because the buttons can be looked up only after enter() has
    // put the screen in place.
    std::function<engine::DisplayObjectPtr(game::SummaryScreen&)> target;
    const char* scene;
  } cases[] = {
      {"close", [](game::SummaryScreen& s) { return s.layout()->button("inst_buttonCancel"); }, "scenes.mainMenu"},
      {"store", [](game::SummaryScreen& s) { return s.layout()->button("inst_buttonStore"); }, "scenes.store"},
      {"round 1, played", [](game::SummaryScreen& s) { return s.roundArea(1); }, "scenes.roundResults"},
      {"round 2, not played yet", [](game::SummaryScreen& s) { return s.roundArea(2); }, "scenes.summary"},
  };
  for (const auto& c : cases) {
    makeMatch(1, 2, true, 1);
    script({roundJson(1, 1, 15, 100), roundJson(2, 1, 15, 90)}, {}, {});
    enter();
    // Reset just before the tap, so that parameters from an earlier case cannot pass for this
    // one's.
    seen = {};
    tapCentreOf(*c.target(*screen()));
    app.runFor(700);
    // For the round not played yet, the expected scene is the summary itself: the tap must do
    // nothing.
    EXPECT_EQ(current(), c.scene) << c.what;
    if (std::string(c.scene) == "scenes.roundResults") {
      EXPECT_EQ(seen.roundToSee, 1) << c.what;
      EXPECT_EQ(seen.showCompletion, false) << c.what;
    }
    go("scenes.mainMenu");
  }
}

TEST_F(SummaryTest, GuestPromptsBeforeEveryThirdRematchAndBeforeSharing) {
  auto& a = app.app();
  a.playerData().localPlayer1()->setGuest(true);
  // 3 is a multiple of 3, so the action button brings up the incentive prompt for this guest.
  a.settings().set("nbGuestGamesPlayed", 3);
  ended(1, 500, 300);  // won: the share button shows
  enter();
  auto s = screen();
  ASSERT_TRUE(s->connectPrompt() && s->rematchPrompt());
  EXPECT_FALSE(s->connectPrompt()->isVisible());
  EXPECT_FALSE(s->rematchPrompt()->isVisible());

  // Sharing asks a guest to log in first; its log-in button logs in, nothing is shared.
  tapCentreOf(*s->shareArea());
  ASSERT_TRUE(s->connectPrompt()->isVisible());
  tapCentreOf(*s->connectPrompt()->layout()->button("inst_buttonBlueFacebook"));
  EXPECT_FALSE(s->connectPrompt()->isVisible());
  // The whole list is compared, so a share sent along with the log-in would fail here.
  EXPECT_EQ(social.calls, (Lines{"guestFacebookLogin"}));
  // The back key hides a prompt first; leaving hides it too.
  app.runFor(100);
  tapCentreOf(*s->shareArea());
  ASSERT_TRUE(s->connectPrompt()->isVisible());
  EXPECT_TRUE(key("back", "up"));
  app.runFor(100);
  EXPECT_FALSE(s->connectPrompt()->isVisible());
  EXPECT_EQ(current(), "scenes.summary") << "the back key only hid the prompt";
  // Left open on purpose, to see that leaving the scene closes it.
  tapCentreOf(*s->shareArea());
  go("scenes.mainMenu");
  EXPECT_FALSE(s->connectPrompt()->isVisible());

  // Third game: the incentive prompt in place of the rematch; closed by the back key, the
  // action button is armed again.
  enter();
  // `s` dates from the first entry and is used on here, so the test counts on the screen being
  // kept between entries. The counter is still 3, as nothing has been rematched.
  tapAction();
  EXPECT_TRUE(s->rematchPrompt()->isVisible());
  EXPECT_TRUE(server.callsOf("newMatchAutoJoin").empty());
  EXPECT_TRUE(key("back", "up"));
  app.runFor(100);
  EXPECT_FALSE(s->rematchPrompt()->isVisible());
  EXPECT_EQ(current(), "scenes.summary");
  // The prompt coming up a second time shows that the button was armed again.
  tapAction();
  ASSERT_TRUE(s->rematchPrompt()->isVisible());
  // Its play button rematches, counting the game.
  tapCentreOf(*s->rematchPrompt()->layout()->button("inst_buttonGreen"));
  EXPECT_FALSE(s->rematchPrompt()->isVisible());
  EXPECT_EQ(server.callsOf("newMatchAutoJoin"), (Lines{"newMatchAutoJoin 2"}));
  // From 3 to 4: showing the prompt twice added nothing, only the rematch itself counted.
  EXPECT_EQ(a.settings().get("nbGuestGamesPlayed")->get<double>(), 4);

  // A player logged in to the social network shares at once.
  server.answer("newMatchAutoJoin");
  a.playerData().localPlayer1()->setGuest(false);
  // Drops the earlier log-in, so the one call counted at the end can only be the share.
  social.calls.clear();
  go("scenes.mainMenu");
  enter();
  tapCentreOf(*screen()->shareArea());
  EXPECT_FALSE(screen()->connectPrompt()->isVisible());
  EXPECT_EQ(social.calls.size(), 1u);
}

}  // namespace

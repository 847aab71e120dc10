// The round results under the scene manager, on the virtual clock, with a scripted server.
#include <gtest/gtest.h>

#include "lang/hal.h"
#include "modules/roundCompletionModule.h"
#include "modules/scrollers/roundResultsScroller.h"
#include "network/activityIndicatorManager.h"
#include "resultsFixture.h"
#include "scenes/roundResults.h"
#include "startup/constants.h"

using results_test::attemptJson;
using results_test::roundJson;
using Lines = std::vector<std::string>;

namespace {

// Drives the results scene by name. A test sets up a match with makeMatch, gives the fake server
// its content through one of the script helpers, enters, and then releases the answers itself with
// server.answerAll or server.answer. That gap between entering and answering lets the tests look
// at the screen while requests are still open.
class RoundResultsTest : public ::testing::Test, public results_test::ResultsFixture {
 protected:
  // Looks the scene up anew on each call and gives null when the storyboard has no scene of this
  // type under that name. The other helpers dereference the result, so a test must have entered
  // the scene first.
  std::shared_ptr<game::RoundResultsScreen> screen() {
    auto scene = std::dynamic_pointer_cast<game::RoundResultsScene>(app.app().storyboard().getScene("scenes.roundResults"));
    return scene ? scene->screen() : nullptr;
  }
  // Player 1 finished round 1 with two words found; player 2 played 3 attempts, or all 15.
  void scriptRound1(bool p2Finished) {
    // Both lists must agree with the counts given to roundJson, since a player counts as finished
    // through those 15 attempts.
    std::vector<results_test::Json> a1 = {attemptJson(1, 1, "LATER"), attemptJson(1, 2, "-"), attemptJson(1, 3, "PLANT")};
    // Attempts 4 to 15 add twelve "-" entries to the three above, which makes the 15 that player
    // 1's round record states.
    for (int n = 4; n <= 15; ++n) a1.push_back(attemptJson(1, n, "-"));
    std::vector<results_test::Json> a2 = {attemptJson(1, 1, "MOUSE"), attemptJson(1, 2, "LATER"), attemptJson(1, 3, "CRANE")};
    if (p2Finished)
      for (int n = 4; n <= 15; ++n) a2.push_back(attemptJson(1, n, "-"));
    // The third argument is the number of attempts, 15 or 3, and the last is the score. The header
    // checks read 240 and 90 back on the left and right.
    script({roundJson(1, 1, 15, 240), roundJson(2, 1, p2Finished ? 15 : 3, 90)}, a1, a2);
  }
  // Enters as after play: the popup is asked for and no round is named in the parameters, so the
  // screen has to take the round from the active match.
  void fromGame() {
    game::SceneParams p;
    p.showCompletion = true;
    go("scenes.roundResults", p);
  }
  // Enters as from the summary: the round is named and the popup is not wanted. The tests use this
  // entry when they need the screen free of the popup.
  void fromSummary(int round) {
    game::SceneParams p;
    p.roundToSee = round;
    p.showCompletion = false;
    go("scenes.roundResults", p);
  }
  // Side 0 is left and 1 is right; which is 0 for the name, 1 for the score and 2 for the words
  // line. The text objects are null until a header has been filled once, so call this only after
  // that.
  std::string text(int side, int which) { return screen()->sideTexts(side)[which]->text(); }
  void tapNext() { tapCentreOf(*screen()->element("inst_buttonNext")); }
};

TEST_F(RoundResultsTest, FetchesRoundsFirstThenFillsHeaderListAndPopup) {
  makeMatch(1, 1);
  scriptRound1(false);
  fromGame();
  ASSERT_TRUE(screen());
  EXPECT_EQ(screen()->title()->text(), "ROUND 1") << "the title changes at once";
  // Only the rounds are asked for at entry. The history and attempts requests follow from that
  // answer, as the longer list below shows.
  EXPECT_EQ(server.calls(), (Lines{"getMatchRounds"}));
  EXPECT_TRUE(app.app().activityIndicatorManager().isVisible(game::ActivityCategory::network));
  server.answerAll();
  EXPECT_EQ(server.calls(), (Lines{"getMatchRounds", "getPowerUpsHistory 1", "getAttempts", "getAttempts"}));
  EXPECT_FALSE(app.app().activityIndicatorManager().isVisible(game::ActivityCategory::network));
  // Entering from the game reports step 15 once; leaving the screen reports step 16 in the tests
  // below.
  EXPECT_EQ(tapi.events, (Lines{"onFunnelProgression 15"}));

  EXPECT_EQ(text(0, 0), "Guest");
  EXPECT_EQ(text(0, 1), "240");
  EXPECT_EQ(text(0, 2), "2 words");
  // The record holds 90 points for player 2, but with 3 of 15 attempts the score stays back and
  // the words line says so.
  EXPECT_EQ(text(1, 1), "") << "player 2 has not finished the round";
  EXPECT_EQ(text(1, 2), "Not Played");
  // The opponent's side is hidden in every row: the rows are the local player's words.
  const auto& rows = screen()->scroller()->rows();
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows[0].hunted, "LATER");
  EXPECT_FALSE(screen()->scroller()->sideShown(rows[0], 1));

  EXPECT_TRUE(screen()->roundCompletion()->isVisible()) << "the popup shows at once";
  // The two steps bracket the 2000 ms: at 1900 the popup must still show, and at 1900 + 200 = 2100
  // it must be gone.
  app.runFor(1900);
  EXPECT_TRUE(screen()->roundCompletion()->isVisible());
  app.runFor(200);
  EXPECT_FALSE(screen()->roundCompletion()->isVisible()) << "and hides itself after 2000 ms";
}

// Both passes run on the same app, player 1 local first and then player 2. The second pass
// therefore meets sprites that the first one set, and proves that an entry sets them again.
TEST_F(RoundResultsTest, SidesByTheLocalPlayer) {
  for (int local : {1, 2}) {
    SCOPED_TRACE(local);
    ResultsFixture* self = this;
    self->server.clearCalls();
    makeMatch(local, 1);
    scriptRound1(true);
    fromSummary(1);
    auto s = screen();
    // The instance names stay fixed while the set shown changes, so a sprite called
    // inst_titleBarVSPlayer1 can show titleBarVSPlayer2. Look sprites up by instance and judge
    // them by setName.
    auto left = s->sprite("inst_titleBarVSPlayer1"), right = s->sprite("inst_titleBarVSPlayer2");
    // The sides are this match's from the entry on, before its answers come.
    EXPECT_EQ(left->setName(), local == 2 ? "titleBarVSPlayer2" : "titleBarVSPlayer1") << "at entry";
    EXPECT_EQ(s->sprite("inst_avatarFrameYellow")->setName(), local == 2 ? "avatarFrameGreen" : "avatarFrameYellow")
        << "at entry";
    server.answerAll();
    EXPECT_EQ(left->setName(), local == 2 ? "titleBarVSPlayer2" : "titleBarVSPlayer1");
    // For local player 2 the bar is mirrored, and its x moves along with the flip: 2 + 353 = 355
    // on the left, and 277 + 361 = 638 for the right bar.
    EXPECT_EQ(left->xScale, local == 2 ? -1 : 1);
    EXPECT_EQ(left->x, local == 2 ? 2 + 353 : 2);
    EXPECT_EQ(right->setName(), local == 2 ? "titleBarVSPlayer1" : "titleBarVSPlayer2");
    EXPECT_EQ(right->x, local == 2 ? 277 + 361 : 277);
    EXPECT_EQ(s->sprite("inst_avatarFrameYellow")->setName(), local == 2 ? "avatarFrameGreen" : "avatarFrameYellow");
    // Player 1 stays on the left with both scores and word counts.
    EXPECT_EQ(text(0, 1), "240");
    EXPECT_EQ(text(1, 1), "90");
    EXPECT_EQ(text(1, 2), "2 words");
    // The scores and words lines read on their halves: brown on the local player's yellow;
    // white and light green on the opponent's green.
    const double brownRed = 133 / 255.0, lightGreenRed = 217 / 255.0, whiteRed = 1.0;
    // Comparing the red channel is enough to tell the colours apart, because 133, 217 and 255 all
    // differ.
    EXPECT_DOUBLE_EQ(s->sideTexts(0)[2]->color.get().r, local == 1 ? brownRed : lightGreenRed);
    EXPECT_DOUBLE_EQ(s->sideTexts(1)[2]->color.get().r, local == 2 ? brownRed : lightGreenRed);
    EXPECT_DOUBLE_EQ(s->sideTexts(0)[1]->color.get().r, local == 1 ? brownRed : whiteRed);
    EXPECT_DOUBLE_EQ(s->sideTexts(1)[1]->color.get().r, local == 2 ? brownRed : whiteRed);
    // Each score has to stay on its own side of x = 160: the left one ends before it and the right
    // one starts after it.
    EXPECT_LT(s->sideTexts(0)[1]->contentBounds().xMax, 160);
    EXPECT_GT(s->sideTexts(1)[1]->contentBounds().xMin, 160);
    ASSERT_TRUE(s->avatar(0));
    EXPECT_EQ(s->avatar(0)->numChildren(), 1u) << "the no-face sprite";
    // Leaves the scene so that the next pass is a new entry.
    go("scenes.mainMenu");
  }
}

// Entered again for another round, the screen shows nothing of the last one under the new
// title while the new answers come: no rows, no names, scores, words or avatars.
TEST_F(RoundResultsTest, AnEntryForAnotherRoundShowsNothingOfTheLastUntilItsAnswersCome) {
  // The match stands at round 3, so rounds 2 and 3 can both be looked at.
  makeMatch(1, 3);
  std::vector<results_test::Json> a1 = {attemptJson(2, 1, "LATER")}, a2 = {attemptJson(2, 1, "MOUSE")};
  for (int n = 2; n <= 15; ++n) {
    a1.push_back(attemptJson(2, n, "-"));
    a2.push_back(attemptJson(2, n, "-"));
  }
  for (int n = 1; n <= 15; ++n) {
    a1.push_back(attemptJson(3, n, "-"));
    a2.push_back(attemptJson(3, n, "-"));
  }
  // Round 2 gets large scores and round 3 gets zeros, so a leftover from round 2 cannot be taken
  // for a value of round 3.
  script({roundJson(1, 1, 15, 240), roundJson(2, 1, 15, 90), roundJson(1, 2, 15, 1800), roundJson(2, 2, 15, 5650),
          roundJson(1, 3, 15, 0), roundJson(2, 3, 15, 0)},
         a1, a2);
  fromSummary(2);
  server.answerAll();
  // These stop the test if the first entry filled nothing, because the checks for an emptied
  // screen would then pass without meaning.
  ASSERT_EQ(text(0, 1), "1800");
  ASSERT_EQ(text(1, 1), "5650");
  ASSERT_FALSE(screen()->scroller()->rows().empty());
  ASSERT_TRUE(screen()->avatar(0));

  go("scenes.mainMenu");
  // No answer is released after this entry, so the checks down to the next answerAll see the
  // screen while it waits.
  fromSummary(3);
  EXPECT_EQ(screen()->title()->text(), "ROUND 3");
  EXPECT_TRUE(app.app().activityIndicatorManager().isVisible(game::ActivityCategory::network));
  EXPECT_TRUE(screen()->scroller()->rows().empty());
  // The table is checked apart from the row data: clearing only the data would leave the old rows
  // on the screen.
  EXPECT_EQ(screen()->scroller()->tableView()->getNumRows(), 0u);
  for (int side = 0; side < 2; ++side)
    for (int which = 0; which < 3; ++which) EXPECT_EQ(text(side, which), "") << side << " " << which;
  EXPECT_FALSE(screen()->avatar(0));
  EXPECT_FALSE(screen()->avatar(1));

  server.answerAll();
  // A zero score is written out as "0", which differs from the empty text of the waiting screen
  // and so shows that the new answers arrived.
  EXPECT_EQ(text(0, 1), "0");
  EXPECT_EQ(text(0, 2), "0 words");
  EXPECT_EQ(screen()->scroller()->roundIdx(), 3);
  EXPECT_TRUE(screen()->avatar(0));
}

// Two guests' names that differ only at their end shrink to the header's slot before they are
// cut, so each side reads its own; a later fill starts again from the name's own size.
TEST_F(RoundResultsTest, TwoGuestsNamesStayToldApart) {
  const double slot = app.app().constants().maxNameSize;
  makeMatch(1, 1);
  scriptRound1(true);
  auto local = app.app().playerData().localPlayer1();
  // A guest's header reads "Guest", as the first test shows, so the flag must go before the name
  // from the social data can appear.
  local->setGuest(false);
  local->facebookData.name = "Player1003";
  match->getPlayerEntry(match->player2)->facebookData.name = "Player1004";
  fromSummary(1);
  server.answerAll();
  EXPECT_EQ(text(0, 0), "Player1003");
  EXPECT_EQ(text(1, 0), "Player1004");
  // Half a unit of tolerance is left for the measured width of the text.
  for (int side = 0; side < 2; ++side) EXPECT_LE(screen()->sideTexts(side)[0]->width(), slot + 0.5);
  // The second entry reuses the same screen with a short name. Had the fill gone on from the
  // shrunken size, the font size check at the end would fail.
  local->facebookData.name = "Bo";
  go("scenes.mainMenu");
  fromSummary(1);
  server.answerAll();
  EXPECT_EQ(text(0, 0), "Bo");
  EXPECT_EQ(screen()->sideTexts(0)[0]->options().fontSize, 15) << "a short name keeps its size";
}

TEST_F(RoundResultsTest, TheWordsLineCountsInTheSingularForOne) {
  makeMatch(1, 1);
  // Both players must have finished, or the right side would read "Not Played" in place of a
  // count.
  scriptRound1(true);
  fromSummary(1);
  server.answerAll();
  const struct {
    int found;
    const char* line;
  } cases[] = {{0, "0 words"}, {1, "1 word"}, {2, "2 words"}};
  for (const auto& c : cases) {
    // Hand-made results go straight to updatePlayerModule, past the server. The normal entry above
    // is still needed, because it creates the screen and its texts.
    game::RoundResults r;
    r.roundIdx = 1;
    r.p1WordsFound = r.p2WordsFound = c.found;
    screen()->updatePlayerModule(r);
    EXPECT_EQ(text(0, 2), c.line);
    EXPECT_EQ(text(1, 2), c.line);
  }
}

// The interstitial comes only when the player has ads and arrives from the game. The way out sets
// the target alone: next and back lead to the summary, menu to the main menu.
TEST_F(RoundResultsTest, LeavingTable) {
  struct Case {
    bool ads, fromGame;
    const char* trigger;
    bool interstitial;
    const char* scene;
  } cases[] = {
      {true, true, "next", true, "scenes.summary"},   {true, true, "back", true, "scenes.summary"},
      {true, true, "menu", true, "scenes.mainMenu"},  {true, false, "next", false, "scenes.summary"},
      {true, false, "back", false, "scenes.summary"}, {true, false, "menu", false, "scenes.mainMenu"},
      {false, true, "next", false, "scenes.summary"}, {false, true, "back", false, "scenes.summary"},
      {false, true, "menu", false, "scenes.mainMenu"},
  };
  // An empty scene stands in for the summary, so that leaving has somewhere to go.
  app.app().storyboard().registerScene("scenes.summary", [](game::App&) { return game::Storyboard::newScene(); });
  for (const auto& c : cases) {
    std::string what = std::string(c.trigger) + (c.ads ? " ads" : "") + (c.fromGame ? " from the game" : "");
    makeMatch(1, 1);
    scriptRound1(true);
    app.app().playerData().localPlayer1()->hasAds = c.ads;
    if (c.fromGame) fromGame();
    else fromSummary(1);
    server.answerAll();
    app.runFor(2100);  // the popup swallows taps while it shows
    // Drops what the entry recorded, such as step 15, so the checks below see only what leaving
    // causes.
    ads.calls.clear();
    tapi.events.clear();
    // The fake keeps the ad's callback in ads.held instead of finishing at once, so the test
    // decides when the ad ends.
    ads.holdAds = true;
    if (std::string(c.trigger) == "next") tapNext();
    else {
      EXPECT_TRUE(key(c.trigger, "down")) << what;
      EXPECT_TRUE(key(c.trigger, "up")) << what;
    }
    // 700 ms is the time given for a scene change. With the ad held, the scene must still be the
    // results after it.
    app.runFor(700);
    if (c.interstitial) {
      EXPECT_EQ(ads.calls, (Lines{"postGame"})) << what;
      EXPECT_EQ(current(), "scenes.roundResults") << what << ": waits for the ad";
      ASSERT_EQ(ads.held.size(), 1u);
      // Calling the held callback ends the ad, and only then may the scene change.
      ads.held[0]();
      ads.held.clear();
      app.runFor(700);
    } else {
      EXPECT_TRUE(ads.calls.empty()) << what;
    }
    EXPECT_EQ(current(), c.scene) << what;
    // Leaving reports step 16 exactly once, with or without an ad.
    EXPECT_EQ(tapi.events, (Lines{"onFunnelProgression 16"})) << what;
    // The back key must be used up by the screen and not close the app.
    EXPECT_FALSE(app.rt().exitRequested()) << what;
    ads.holdAds = false;
  }
}

TEST_F(RoundResultsTest, NextActsOnceAndALateChainIsDropped) {
  app.app().storyboard().registerScene("scenes.summary", [](game::App&) { return game::Storyboard::newScene(); });
  makeMatch(1, 1);
  scriptRound1(true);
  app.app().playerData().localPlayer1()->hasAds = true;
  fromGame();
  // Answers only the first request, so the history request that follows it is still open when the
  // player leaves.
  server.answer("getMatchRounds");
  ads.holdAds = true;
  // Two taps and a back release come while the ad is held; only the first may ask for an ad.
  tapNext();
  tapNext();
  key("back", "up");
  EXPECT_EQ(ads.calls, (Lines{"postGame"}));
  // Leaving hides the network indicator although a request is still unanswered.
  EXPECT_FALSE(app.app().activityIndicatorManager().isVisible(game::ActivityCategory::network));
  // The chain answers after the player left: no popup, nothing filled.
  server.answerAll();
  EXPECT_FALSE(screen()->roundCompletion()->isVisible());
  // The header was never filled, so its text object does not even exist.
  EXPECT_FALSE(screen()->sideTexts(0)[0]);
  ads.held[0]();
  app.runFor(700);
  EXPECT_EQ(current(), "scenes.summary");
  // One step 15 from the entry and one step 16, despite three attempts to leave.
  EXPECT_EQ(tapi.events, (Lines{"onFunnelProgression 15", "onFunnelProgression 16"}));
}

// Two chains are open on one screen. The first entry wants the popup and the second does not, so a
// visible popup would show that the old chain had run on.
TEST_F(RoundResultsTest, AnEarlierEntrysAnswersOverwriteNothing) {
  makeMatch(1, 1);
  scriptRound1(true);
  fromGame();  // the first entry's chain stays open
  server.answer("getMatchRounds");
  go("scenes.mainMenu");
  fromSummary(1);
  // The earlier entry's history answer comes first, then the new chain runs to its end.
  server.answer("getPowerUpsHistory");
  server.answerAll();
  EXPECT_FALSE(screen()->roundCompletion()->isVisible()) << "only the first entry asked for the popup";
  EXPECT_EQ(text(0, 1), "240");
}

// The first case meets every condition. Each later case changes one of them and expects no
// challenge, so a failure points at the condition that broke.
TEST_F(RoundResultsTest, ChallengeConditions) {
  struct Case {
    const char* what;
    int round;
    bool random, friendPlays, guest, socialLogin, fromSummary;
    bool challenged;
  } cases[] = {
      {"round 1 of a friend match, friend not playing", 1, false, false, false, true, false, true},
      {"the friend already plays", 1, false, true, false, true, false, false},
      {"a random match", 1, true, false, false, true, false, false},
      {"round 2", 2, false, false, false, true, false, false},
      {"entered from the summary", 1, false, false, false, true, true, false},
      {"a guest", 1, false, false, true, true, false, false},
      {"not logged in to the social network", 1, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    social.calls.clear();
    social.challenges.clear();
    server.clearCalls();
    // The opponent gets the id "fb2", the one that the friends list and the expected "challenge
    // fb2" use.
    makeMatch(1, c.round, c.random, 1, "fb2");
    auto local = app.app().playerData().localPlayer1();
    local->setGuest(c.guest);
    local->facebookData.fbId = c.socialLogin ? std::optional<std::string>("fb1") : std::nullopt;
    // The player data outlives a case, so a friend added by the case before has to be removed.
    local->facebookData.playingFriends.clear();
    if (c.friendPlays) local->facebookData.playingFriends.push_back({"fb2", "Friend", true});
    scriptRound1(true);
    if (c.fromSummary) fromSummary(1);
    else fromGame();
    // The call is searched for, so other recorded social calls do not disturb the check.
    bool challenged = std::find(social.calls.begin(), social.calls.end(), "challenge fb2") != social.calls.end();
    EXPECT_EQ(challenged, c.challenged) << c.what;
    if (challenged) {
      EXPECT_TRUE(server.calls().empty()) << c.what << ": the chain waits for the dialog";
      // Closing the dialog starts the chain. From here on, cases with and without a challenge must
      // have sent the same single request.
      social.challenges[0]();
    }
    EXPECT_EQ(server.calls(), (Lines{"getMatchRounds"})) << c.what;
    server.answerAll();
    go("scenes.mainMenu");
  }
}

TEST_F(RoundResultsTest, AMatchWithoutIdOrWithAnInvalidRecordGoesToTheLobby) {
  fromGame();  // the active match is the empty placeholder
  EXPECT_TRUE(server.calls().empty());
  ASSERT_TRUE(app.engine().currentAlert());
  EXPECT_EQ(app.engine().currentAlert()->message, app.app().hal().text("Error_Loading_Game_IncompleteInformation"));
  // The alert is answered by its first button, and that answer takes the player to the lobby.
  app.engine().answerAlert(1);
  app.runFor(700);
  EXPECT_EQ(current(), "scenes.mainMenu");

  makeMatch(1, 1);
  // The handler throws while the answer is delivered, which plays the part of a match record that
  // fails its validation.
  server.onAnswer("getMatchRounds", [] { throw game::data::InvalidServerData("Match modifyFromServer: tbl is not valid."); });
  fromGame();
  server.answerAll();
  ASSERT_TRUE(app.engine().currentAlert());
  app.engine().answerAlert(1);
  app.runFor(700);
  EXPECT_EQ(current(), "scenes.mainMenu");
  // The failed answer ends the chain: neither the history nor the attempts are asked for.
  EXPECT_EQ(server.calls(), (Lines{"getMatchRounds"}));
}

// The error alert may never reach the player (another alert is up, or it is cancelled): the
// screen's ways out still work.
TEST_F(RoundResultsTest, AFailureWhoseAlertIsLostStillLeavesAWayOut) {
  struct Case {
    bool invalidRecord;
    const char* lost;  // "dropped" or "cancelled"
    const char* trigger;
    const char* scene;
  } cases[] = {
      {false, "dropped", "next", "scenes.summary"},
      {false, "cancelled", "back", "scenes.summary"},
      {true, "cancelled", "menu", "scenes.mainMenu"},
      {true, "dropped", "back", "scenes.summary"},
  };
  app.app().storyboard().registerScene("scenes.summary", [](game::App&) { return game::Storyboard::newScene(); });
  for (const auto& c : cases) {
    std::string what = std::string(c.lost) + " " + c.trigger + (c.invalidRecord ? " invalid record" : " no id");
    // Back to the menu before the match is changed, so each case enters the results scene anew.
    go("scenes.mainMenu");
    app.runFor(700);
    if (c.invalidRecord) {
      makeMatch(1, 1);
      server.onAnswer("getMatchRounds", [] { throw game::data::InvalidServerData("Match modifyFromServer: tbl is not valid."); });
    } else {
      app.app().matchData().setActiveMatch(nullptr);
    }
    bool otherAnswered = false;
    // This alert is up before the screen is entered, so the error alert finds the place taken.
    if (std::string(c.lost) == "dropped")
      app.app().utils().showAlert("other", "already up", {"OK"}, [&](const engine::AlertResult&) { otherAnswered = true; });
    fromSummary(1);
    server.answerAll();
    app.runFor(700);
    // With the alert lost or still open nothing may leave by itself; the scene has to wait for the
    // player.
    ASSERT_EQ(current(), "scenes.roundResults") << what;
    ASSERT_TRUE(app.engine().currentAlert()) << what;
    if (std::string(c.lost) == "dropped") {
      EXPECT_EQ(app.engine().currentAlert()->title, "other") << what << ": the error alert was dropped";
      app.engine().answerAlert(1);
    } else {
      app.rt().native().cancelAlert(app.engine().currentAlert());
    }
    app.runFor(100);
    // In the dropped cases the answer must reach the other alert's own listener, not the one of
    // the lost error alert.
    EXPECT_EQ(otherAnswered, std::string(c.lost) == "dropped") << what;
    // The lost error alert must not turn up later either.
    EXPECT_FALSE(app.engine().currentAlert()) << what;
    EXPECT_EQ(current(), "scenes.roundResults") << what;
    if (std::string(c.trigger) == "next") tapNext();
    else {
      EXPECT_TRUE(key(c.trigger, "down")) << what;
      EXPECT_TRUE(key(c.trigger, "up")) << what;
    }
    app.runFor(700);
    EXPECT_EQ(current(), c.scene) << what;
    // Takes the throwing handler away so it cannot reach into a later case.
    server.onAnswer("getMatchRounds", nullptr);
  }
}

}  // namespace

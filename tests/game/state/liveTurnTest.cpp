// The listener calls of the live turn's steps: one guess, a skip, a found word, a lost word
// and the round's last attempt.
#include "turnFixture.h"

using namespace turn_test;
using Lines = std::vector<std::string>;

namespace {

// Names the suite for the single-case steps; Misses below is separate because it takes a
// parameter.
class Steps : public LiveTurn {};

// The turn is made and entered by hand here, not through enterTurn, so that the state between the
// first request and its answer can be checked.
TEST_F(Steps, FreshRoundIsSetUpInServerOrder) {
  newMatch();
  addRound();
  make();
  state->init(match, me);
  state->enter();
  // The first request goes out alone. The others follow from its answer, and the busy count covers
  // the whole chain.
  EXPECT_EQ(server.calls(), Lines{"getGameAsActive"});
  EXPECT_EQ(busy, 1);
  server.answerAll();
  EXPECT_EQ(server.calls(), (Lines{"getGameAsActive", "getMatchRounds", "getPowerUpsHistory 1", "getAttempts"}));
  // The keyboard is disabled first and enabled last, so no letter can be typed into a half-built
  // row. The numbers of onStateChanged are the attempts left and the score.
  EXPECT_EQ(screen.calls, (Lines{"disableConfirm", "disableKeyboard",
                                 // slots, then the round on screen
                                 "onPowerUpChosen 2 1 1", "onPowerUpChosen 3 2 2", "enableSkip", "onStateChanged 15 0",
                                 // free letters C and E of CRANE
                                 "setKeyInitial C", "removeKeyNumber C", "drawFreeLetter C 1 1", "setKeyInitial E",
                                 "removeKeyNumber E", "drawFreeLetter E 5 1", "moveCursor 2 1", "moveCursor 2 1",
                                 "updateScoreCursor 2 1", "setCursorVisible true", "setScoreCursorVisible true",
                                 "activateKeyboard"}));
  EXPECT_EQ(tapi.events, Lines{"onGameStarted Random 2"});
  EXPECT_EQ(busy, 0);
  EXPECT_EQ(state->attemptsLeft(), 15);
}

// The hunted word is CRANE with C and E free, so RAT completes the row as CRATE. R and A are new
// greens at 300 each, which gives the 600.
TEST_F(Steps, OneGuessInExactOrder) {
  newMatch();
  addRound();
  enterTurn();
  server.clearCalls();
  // A mark remembers how far the call list has come, and since returns what was added after it.
  auto m = screen.mark();
  for (char c : std::string("RAT")) state->inputLetter(c);
  state->confirm();
  // The save leaves at confirm, before the row's animation has finished.
  EXPECT_EQ(server.calls(), Lines{"saveAttempt 1 CRANE CRATE"});
  // Greens reach the keyboard at once, but the T that is not in the word does not: its key changes
  // after the render, in the next block. Inputs stay blocked from here until that block ends.
  EXPECT_EQ(screen.since(m),
            (Lines{"drawOverwrittenFreeLetter R 2 1", "setCursorVisible true", "moveCursor 3 1",
                   "drawOverwrittenFreeLetter A 3 1", "setCursorVisible true", "moveCursor 4 1",
                   "drawOverwrittenFreeLetter T 4 1", "enableConfirm", "moveCursor 5 1",
                   // confirm: the row's first submission, greens revealed at once, then the render
                   "clearDupTextGroup", "setKeyInitial C", "removeKeyNumber C", "setKeyInitial R", "removeKeyNumber R",
                   "setKeyInitial A", "removeKeyNumber A", "setKeyInitial E", "removeKeyNumber E",
                   "setCursorVisible false", "blockInputs", "enableSkip", "onStateChanged 14 600",
                   "onWordRenderData 1", "onDoRender"}));
  const auto& rec = *screen.lastRecord;
  EXPECT_FALSE(rec.isWordFound || rec.isWordSkipped || rec.isWordMiss || rec.isRoundEnded);
  EXPECT_TRUE(rec.at(2)->addedToScore);
  EXPECT_EQ(rec.at(2)->score, 300);
  EXPECT_FALSE(rec.at(1)->addedToScore);  // free column
  EXPECT_TRUE(rec.at(4)->isNotInWord);
  EXPECT_EQ(state->score(), 600);

  m = screen.mark();
  // Lets the render finish, after which the turn opens row 2, carries the four greens down and
  // leaves the cursor on column 4, the one still empty.
  settle();
  EXPECT_EQ(screen.since(m),
            (Lines{"setKeyNotInWord T", "disableConfirm", "moveCursor 1 2", "setCursorVisible true",
                   "updateScoreCursor 1 2", "enableSkip", "onStateChanged 14 600", "drawAutoGreenLetter C 1 2",
                   "drawAutoGreenLetter R 2 2", "drawAutoGreenLetter A 3 2", "drawAutoGreenLetter E 5 2",
                   "setCursorVisible true", "moveCursor 4 2", "setCursorVisible true", "setScoreCursorVisible true",
                   "unblockInputs"}));
  EXPECT_EQ(state->row(), 2);
  EXPECT_EQ(state->column(), 4);
}

// A skip costs one attempt of the round, 15 to 14, but the next word starts with its full six
// tries.
TEST_F(Steps, SkipBeforeTheFirstGuessShowsTheWordAndStartsTheNext) {
  newMatch();
  addRound();
  // Set before the turn is entered, as the ad hook calls are checked further down.
  me->hasAds = true;
  enterTurn();
  server.clearCalls();
  auto m = screen.mark();
  EXPECT_TRUE(state->onSkipTap());
  EXPECT_EQ(tapi.events.back(), "onWordSkipped CRANE");
  EXPECT_EQ(server.calls(), Lines{"skipWordUsed"});
  EXPECT_EQ(server.reportedAttempts, std::vector<int>{1}) << "the skip takes the first attempt";
  const auto& rec = *screen.lastRecord;
  EXPECT_TRUE(rec.isWordSkipped);
  EXPECT_FALSE(rec.isWordMiss);
  EXPECT_FALSE(rec.isWordFound);
  // The word is shown through huntedData, since there was no guess to carry it. Its letters are
  // counted from 0, so index 2 is the A of CRANE.
  ASSERT_TRUE(rec.huntedData);
  EXPECT_EQ(rec.huntedData->letters[2].letter, 'A');
  EXPECT_FALSE(rec.at(2));  // the free-letter record: free columns only
  settle();
  EXPECT_EQ(ads.calls, Lines{"afterWord 1"});
  // LEVEL starts and ends with L, so the same key is set twice, once for each free column. Inputs
  // are blocked before the render and released as the very last call.
  EXPECT_EQ(screen.since(m),
            (Lines{"setCursorVisible false", "blockInputs", "enableSkip", "onStateChanged 14 0", "onWordRenderData 1",
                   "onDoRender", "enablePowerUpSlot 1",
                   "enablePowerUpSlot 2", "disableConfirm", "hideClueWord", "clearGrid", "disableConfirm",
                   "moveCursor 1 1", "setCursorVisible true", "updateScoreCursor 1 1", "resetKeyboardState",
                   "enableSkip", "onStateChanged 14 0", "setKeyInitial L", "removeKeyNumber L", "drawFreeLetter L 1 1",
                   "setKeyInitial L", "removeKeyNumber L", "drawFreeLetter L 5 1", "moveCursor 2 1",
                   "setCursorVisible true", "setScoreCursorVisible true", "unblockInputs"}));
  EXPECT_EQ(state->hunted(), "LEVEL");
  EXPECT_EQ(state->attemptsLeft(), 14);
  EXPECT_EQ(state->wordAttemptsLeft(), 6);
}

// The first guess brings 600, and the second must not pay for those columns again.
TEST_F(Steps, FoundWordScoresLettersAndTheWordOnce) {
  newMatch();
  addRound();
  me->hasAds = true;
  enterTurn();
  guess("CRATE");
  settle();
  // Fills the row without confirming it, so that the mark leaves out the typing and starts at the
  // confirm.
  typeRow("CRANE");
  auto m = screen.mark();
  state->confirm();
  // Row 2: only column 4 is new (250), plus round 1's word score.
  EXPECT_EQ(state->score(), 600 + 250 + 100);
  // The number is the attempt that found the word, here the second.
  EXPECT_EQ(tapi.events.back(), "onWordFound CRANE 2");
  const auto& rec = *screen.lastRecord;
  EXPECT_TRUE(rec.isWordFound);
  EXPECT_FALSE(rec.isWordMiss);
  // The player's own row already spells the word, so there is nothing extra to show.
  EXPECT_FALSE(rec.huntedData);
  settle();
  // The row that ends a word calls the word hook in place of the attempt hook, so row 2 has no
  // afterAttempt.
  EXPECT_EQ(ads.calls, (Lines{"afterAttempt 1", "afterWord 1"}));
  // N was the last letter to hint: revealing it dims the hint slot.
  EXPECT_EQ(screen.since(m),
            (Lines{"setKeyInitial C", "removeKeyNumber C", "setKeyInitial R", "removeKeyNumber R", "setKeyInitial A",
                   "removeKeyNumber A", "setKeyInitial N", "removeKeyNumber N", "disablePowerUpSlot 1",
                   "setKeyInitial E", "removeKeyNumber E", "disablePowerUpSlot 1", "setCursorVisible false",
                   "blockInputs", "enableSkip", "onStateChanged 13 950", "onWordRenderData 2", "onDoRender",
                   "enablePowerUpSlot 1", "enablePowerUpSlot 2",
                   "disableConfirm", "hideClueWord", "clearGrid", "disableConfirm", "moveCursor 1 1",
                   "setCursorVisible true", "updateScoreCursor 1 1", "resetKeyboardState", "enableSkip",
                   "onStateChanged 13 950", "setKeyInitial L", "removeKeyNumber L", "drawFreeLetter L 1 1",
                   "setKeyInitial L", "removeKeyNumber L", "drawFreeLetter L 5 1", "moveCursor 2 1",
                   "setCursorVisible true", "setScoreCursorVisible true", "unblockInputs"}));
  EXPECT_EQ(state->hunted(), "LEVEL");
}

// The parameter is noAnimations: both runs must reach the same game state, and differ in the
// render and ad calls.
class Misses : public LiveTurn, public ::testing::WithParamInterface<bool> {};

TEST_P(Misses, SixthMissShowsTheWordAndReportsIt) {
  noAnimations = GetParam();
  newMatch();
  addRound();
  me->hasAds = true;
  enterTurn();
  // Of these words only CHAIR turns a new column green, the A, worth 250 on the second try. CRIME
  // later adds the R on the sixth, which brings the total to the 300 expected below.
  const Lines wrong = {"CLOTH", "CHAIR", "CHOSE", "CAUSE", "CURVE"};
  for (const auto& w : wrong) {
    guess(w);
    settle();
  }
  // The warning comes once, when the sixth row opens, and not for the five rows before it.
  EXPECT_EQ(screen.only("onLastTry"), Lines{"onLastTry 6"});
  typeRow("CRIME");
  auto m = screen.mark();
  state->confirm();
  settle();
  const Lines render = {"setCursorVisible false", "blockInputs", "enableSkip", "onStateChanged 9 300",
                        "onWordRenderData 6", "onDoRender"};
  Lines expected = {"setKeyInitial C", "removeKeyNumber C", "setKeyInitial R", "removeKeyNumber R",
                    "setKeyInitial E", "removeKeyNumber E"};
  // Without animations the row is not rendered, so this block drops out while the calls around it
  // keep their order.
  if (!noAnimations) expected.insert(expected.end(), render.begin(), render.end());
  for (const char* line : {"enablePowerUpSlot 1", "enablePowerUpSlot 2", "disableConfirm", "hideClueWord", "clearGrid",
                           "disableConfirm", "moveCursor 1 1", "setCursorVisible true", "updateScoreCursor 1 1",
                           "resetKeyboardState", "enableSkip", "onStateChanged 9 300"})
    expected.push_back(line);
  auto after = screen.since(m);
  // Only the start of the list is compared, since drawing the next word follows it. The size is
  // checked first because resize would pad a list that is too short with empty strings.
  ASSERT_GE(after.size(), expected.size());
  after.resize(expected.size());
  EXPECT_EQ(after, expected);
  EXPECT_EQ(tapi.events.back(), "onWordMissed CRANE");
  EXPECT_EQ(state->hunted(), "LEVEL");
  EXPECT_EQ(state->attemptsLeft(), 9);
  // No record is rendered and no ad hook runs in this mode, so the checks after this branch apply
  // to the animated run alone.
  if (noAnimations) {
    EXPECT_FALSE(screen.has("onDoRender"));
    EXPECT_TRUE(ads.calls.empty());
    return;
  }
  const auto& rec = *screen.lastRecord;
  EXPECT_EQ(screen.lastRecordRow, 6);
  EXPECT_TRUE(rec.isWordMiss);
  EXPECT_FALSE(rec.isWordFound || rec.isWordSkipped);
  // A missed word is shown in full, unlike a found one, which has no huntedData.
  ASSERT_TRUE(rec.huntedData);
  std::string shown;
  for (const auto& l : rec.huntedData->letters) shown += l.letter;
  EXPECT_EQ(shown, "CRANE");
  EXPECT_EQ(ads.calls, (Lines{"afterAttempt 1", "afterAttempt 2", "afterAttempt 3", "afterAttempt 4", "afterAttempt 5",
                              "afterWord 1"}));
}

// The names stand in for the bare true and false in the test output.
INSTANTIATE_TEST_SUITE_P(Animations, Misses, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "noAnimations" : "animated"; });

// The end of the round waits for the server: the last attempt must be stored before the game is
// declared over, however long that takes.
TEST_F(Steps, FifteenthAttemptEndsTheRoundOnceItsSaveIsConfirmed) {
  newMatch(3);
  addRound(14, 0, 15);
  // Fourteen attempts on fourteen different words leave the fifteenth word and a single attempt of
  // the round, although the word itself would allow six.
  for (int a = 1; a <= 14; ++a) addAttempt(a, a, "");  // a skip of each earlier word
  me->hasAds = true;
  enterTurn();
  EXPECT_EQ(state->hunted(), "CRATE");
  EXPECT_EQ(state->attemptsLeft(), 1);
  // The last attempt cannot be skipped.
  EXPECT_TRUE(screen.has("disableSkip"));
  EXPECT_EQ(screen.only("onLastTry"), Lines{"onLastTry 1"});
  server.clearCalls();
  typeRow("CRANE");
  auto m = screen.mark();
  state->confirm();
  EXPECT_TRUE(screen.lastRecord->isRoundEnded);
  // The word was missed, so it is shown even though no further word follows.
  EXPECT_TRUE(screen.lastRecord->huntedData);
  settle();
  EXPECT_EQ(screen.since(m),
            (Lines{"clearDupTextGroup", "setKeyInitial C", "removeKeyNumber C", "setKeyInitial R", "removeKeyNumber R",
                   "setKeyInitial A", "removeKeyNumber A", "setKeyInitial E", "removeKeyNumber E",
                   "setCursorVisible false", "blockInputs", "disableSkip", "onStateChanged 0 90", "onWordRenderData 1",
                   "onDoRender", "setKeyNotInWord N", "disableSkip", "onStateChanged 0 90", "unblockInputs",
                   "disableKeyboard"}));
  EXPECT_TRUE(ads.calls.empty());  // no hook after the round's last row
  EXPECT_EQ(server.calls(), (Lines{"saveAttempt 15 CRATE CRANE", "getPlayerProfile"}));
  EXPECT_EQ(busy, 1);
  // The argument names the request to leave open: everything else is answered, and the rounds are
  // fetched while the save is still pending.
  server.answerAll({"saveAttempt"});
  EXPECT_EQ(server.calls(), (Lines{"saveAttempt 15 CRATE CRANE", "getPlayerProfile", "getMatchRounds"}));
  // Two seconds with no end of game prove that it hangs on the answer and not on a timer.
  te.runFor(2000);
  EXPECT_FALSE(screen.has("onEndGame"));
  EXPECT_EQ(busy, 1);
  server.answer("saveAttempt");
  te.runFor(500);
  // The keyboard, disabled when the row ended, is active again before the screen is told that the
  // game is over.
  EXPECT_EQ(Lines(screen.calls.end() - 2, screen.calls.end()), (Lines{"activateKeyboard", "onEndGame"}));
  EXPECT_EQ(busy, 0);
  EXPECT_EQ(nudgesReset, 1);
  // The missed word is reported first, then the round, then the game.
  EXPECT_EQ(Lines(tapi.events.end() - 3, tapi.events.end()), (Lines{"onWordMissed CRATE", "onRoundEnded", "onGameEnded"}));
}

}  // namespace

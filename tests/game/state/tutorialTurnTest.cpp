// The tutorial's turn: LATER with the clue FUTURE, six attempts, nothing sent anywhere.
#include "turnFixture.h"

using namespace turn_test;
using Lines = std::vector<std::string>;

namespace {

// The recorder's whole list is compared, so an extra, lost or reordered call fails. Cell arguments
// read column, then row: the free L stands at 1 1 and the free R at 5 1, which leaves column 2 as
// the first one to type in.
TEST_F(TutorialTurn, EnterSetsTheRoundUpAtOnce) {
  enterTurn();
  EXPECT_EQ(screen.calls,
            (Lines{"disableConfirm", "onPowerUpChosen 1 1 1", "disableSkip", "onStateChanged 6 0", "setKeyInitial L",
                   "removeKeyNumber L", "drawFreeLetter L 1 1", "setKeyInitial R", "removeKeyNumber R",
                   "drawFreeLetter R 5 1", "moveCursor 2 1", "moveCursor 2 1", "updateScoreCursor 2 1",
                   "setCursorVisible true", "setScoreCursorVisible true", "activateKeyboard"}));
  EXPECT_EQ(state->column(), 2);
}

TEST_F(TutorialTurn, LaterInRowOneScoresAThousand) {
  enterTurn();
  // Three letters are enough because L and R already stand in columns 1 and 5; A, T and E fill
  // columns 2 to 4.
  for (char c : std::string("ATE")) state->inputLetter(c);
  EXPECT_TRUE(screen.has("enableConfirm"));
  state->confirm();
  EXPECT_EQ(state->score(), 1000);  // 3 x 300 + 100, the word score once
  const auto& rec = *screen.lastRecord;
  EXPECT_TRUE(rec.isRoundEnded);
  EXPECT_TRUE(rec.isWordFound);
  EXPECT_FALSE(rec.huntedData);
  // Confirming settles the record and the score at once, while the end of the game waits for the
  // timers run below.
  EXPECT_FALSE(screen.has("onEndGame"));
  te.runFor(100);
  EXPECT_EQ(screen.count("onEndGame"), 1);
  EXPECT_TRUE(screen.has("onStateChanged 5 1000"));
  auto after = screen.calls;
  EXPECT_EQ(Lines(after.end() - 2, after.end()), (Lines{"unblockInputs", "onEndGame"}));
  EXPECT_EQ(sounds, (Lines{"TextInput", "TextInput", "TextInput", "WordSubmit"}));
}

TEST_F(TutorialTurn, SixMissesEndTheRoundShowingTheWord) {
  enterTurn();
  // No word here has T in third place, so no row can solve the round. Apart from the free L and R,
  // only A in column 2 and E in column 4 ever match.
  const Lines wrong = {"LASER", "LOSER", "LEVER", "LIVER", "LAKER", "LUGER"};
  for (const auto& w : wrong) {
    typeRow(w);
    state->confirm();
    te.runFor(100);
  }
  EXPECT_EQ(screen.only("onLastTry"), Lines{"onLastTry 6"});
  const auto& rec = *screen.lastRecord;
  EXPECT_EQ(screen.lastRecordRow, 6);
  EXPECT_TRUE(rec.isRoundEnded);
  EXPECT_FALSE(rec.isWordFound);
  // A lost round carries the hidden word in its record; the solved round above leaves huntedData
  // empty.
  ASSERT_TRUE(rec.huntedData);
  std::string shown;
  for (const auto& l : rec.huntedData->letters) shown += l.letter;
  EXPECT_EQ(shown, "LATER");
  EXPECT_EQ(screen.count("onEndGame"), 1);
  EXPECT_FALSE(screen.has("moveCursor 1 7"));
  EXPECT_EQ(state->score(), 600);  // A and E of row 1; later rows place nothing new
  for (const auto& op : {"enableSkip", "enablePowerUpSlot", "setKeyHint", "setKeyNumber", "setKeySmashed",
                         "onRoundStart", "onEndTurn", "clearGrid", "resetKeyboardState", "hideClueWord"})
    EXPECT_TRUE(screen.only(op).empty()) << op;
  EXPECT_EQ(screen.only("disableSkip").size(), screen.only("onStateChanged").size());
}

TEST_F(TutorialTurn, CarriedFreeLettersNeverScore) {
  enterTurn();
  typeRow("LASER");
  state->confirm();
  te.runFor(100);
  EXPECT_EQ(state->score(), 600);  // A and E in row 1; the free L and R never score
  EXPECT_TRUE(screen.has("drawAutoGreenLetter L 1 2"));
  EXPECT_TRUE(screen.has("drawAutoGreenLetter R 5 2"));
  typeRow("LATER");
  state->confirm();
  // T is the one new letter in row 2 and brings 250 where row 1 paid 300; with 100 for the word
  // the total is 950.
  EXPECT_EQ(state->score(), 600 + 250 + 100);
}

TEST_F(TutorialTurn, OverwrittenFreeLetterOnRowOne) {
  enterTurn();
  state->onTap(1, 1);
  // mark() notes the place in the call list and since(m) gives what came after it, so front() is
  // the first call the letter caused.
  auto m = screen.mark();
  state->inputLetter('M');
  EXPECT_EQ(screen.since(m).front(), "drawOverwrittenFreeLetter M 1 1");
  state->onTap(1, 1);
  m = screen.mark();
  // Typing the given letter back into its own cell brings back the free-letter drawing.
  state->inputLetter('L');
  EXPECT_EQ(screen.since(m).front(), "drawFreeLetter L 1 1");
}

TEST_F(TutorialTurn, ClueWorksOnce) {
  enterTurn();
  auto m = screen.mark();
  state->onPowerUpTap(1, 1);
  EXPECT_EQ(screen.since(m), (Lines{"disablePowerUpSlot 1", "showClueWord FUTURE 1", "onPowerUpUsed 1 0"}));
  EXPECT_EQ(sounds.back(), "PwrUp_Clue_Effect");
  m = screen.mark();
  state->onPowerUpTap(1, 1);
  state->onPowerUpTap(1, 2);  // no slot 2
  EXPECT_TRUE(screen.since(m).empty());
}

TEST_F(TutorialTurn, SkipIsNeverTaken) {
  enterTurn();
  auto m = screen.mark();
  EXPECT_FALSE(state->onSkipTap());
  EXPECT_TRUE(screen.since(m).empty());
  EXPECT_EQ(state->attemptsLeft(), 6);
}

TEST_F(TutorialTurn, SwitchesSkipRenderAndDictionary) {
  noAnimations = true;
  // Without this switch LQQQR would be refused as no word, as the next test shows.
  noDictValidation = true;
  enterTurn();
  for (char c : std::string("QQQ")) state->inputLetter(c);
  EXPECT_TRUE(screen.has("enableConfirm"));
  state->confirm();
  EXPECT_FALSE(screen.has("onDoRender"));
  // Row 2 is reached without running the timers, since no rendering step has to finish first.
  EXPECT_EQ(state->row(), 2);
  EXPECT_TRUE(screen.has("setKeyNotInWord Q"));
}

TEST_F(TutorialTurn, InvalidWordOnlySignals) {
  enterTurn();
  for (char c : std::string("QQQ")) state->inputLetter(c);
  EXPECT_TRUE(screen.has("onInvalidWord 1"));
  EXPECT_FALSE(screen.has("enableConfirm"));
}

TEST_F(TutorialTurn, ExitResetsAndALateContinuationDoesNothing) {
  // With automatic rendering off, the step that follows confirm stays in screen.pending, so the
  // test can run it after exit().
  screen.autoRender = false;
  enterTurn();
  for (char c : std::string("ATE")) state->inputLetter(c);
  state->confirm();
  auto cont = screen.pending;
  state->exit();
  EXPECT_EQ(state->attemptsLeft(), 6);
  auto m = screen.mark();
  cont();
  EXPECT_TRUE(screen.since(m).empty());
  // A second visit starts over.
  screen.autoRender = true;
  // init() comes before enter() again; row 1 and score 0 then show that nothing of the solved
  // first visit carries over.
  state->init(match, makePlayer("1"));
  state->enter();
  EXPECT_TRUE(screen.has("onPowerUpChosen 1 1 1"));
  EXPECT_EQ(state->row(), 1);
  EXPECT_EQ(state->score(), 0);
}

}  // namespace

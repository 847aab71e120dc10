// Composing a row under the cursor, and the round-2 yellow letter.
#include "turnFixture.h"

using namespace turn_test;
using Lines = std::vector<std::string>;

namespace {

// A type of its own gives these tests their own suite name on top of the shared LiveTurn set-up.
class Compose : public LiveTurn {};

TEST_F(Compose, TypingPastTheLastColumnOnlyPlacesTheCursor) {
  newMatch();
  addRound();
  enterTurn();
  // C and E of CRANE are free and already in the row, so typing starts at column 2. The N
  // completes the row at column 4, and the cursor then steps to the filled column 5 and stays
  // there.
  for (char c : std::string("RAN")) state->inputLetter(c);
  ASSERT_EQ(state->column(), 5);
  state->inputLetter('X');  // column 5 holds the free E: overwritten, the row stays complete
  ASSERT_EQ(state->column(), 6);
  auto m = screen.mark();
  // Column 6 is past the row, so the Q is dropped: no draw call appears, and the cursor is only
  // placed and hidden again.
  state->inputLetter('Q');
  EXPECT_EQ(screen.since(m), (Lines{"moveCursor 6 1", "setCursorVisible false"}));
  EXPECT_EQ(state->column(), 6);
}

TEST_F(Compose, ErasedCarriedGreenShowsFadedAndTypesBackAsAutoGreen) {
  newMatch();
  addRound();
  enterTurn();
  guess("CRATE");
  settle();
  auto m = screen.mark();
  // CRATE left C, R, A and E green, and row 2 starts with them filled in. The tap takes out the R,
  // which makes the row incomplete and so disables confirm.
  state->onTap(2, 2);
  EXPECT_EQ(screen.since(m), (Lines{"disableConfirm", "eraseAt 2 2 R false", "setCursorVisible true", "moveCursor 2 2"}));
  m = screen.mark();
  // The same letter in its green column is drawn as a carried green again, not as a new unchecked
  // letter.
  state->inputLetter('R');
  EXPECT_EQ(screen.since(m).front(), "drawAutoGreenLetter R 2 2");
  m = screen.mark();
  state->inputLetter('O');  // the cursor went on to the row's empty column
  EXPECT_EQ(screen.since(m).front(), "drawNotValidatedLetter O 4 2");
}

// The yellow list holds one column per word of the round. The empty attempt on the first word is a
// skip, so LEVEL is the second word and reads the second entry, 2. Only column 1 is free in this
// round.
TEST_F(Compose, RoundTwoHintsTheYellowLetterAndItScores) {
  newMatch(2);
  addRound(1, 0, 2)->_yellowLetters = std::vector<int>{3, 2};  // LEVEL: the E of column 2
  addAttempt(1, 1, "");
  enterTurn();
  EXPECT_EQ(screen.only("drawFreeLetter"), Lines{"drawFreeLetter L 1 1"});
  // The hint has to follow the free letter directly, so the comparison starts from that call and
  // takes the next five. The key shows 2 because LEVEL has two E.
  auto at = std::find(screen.calls.begin(), screen.calls.end(), "drawFreeLetter L 1 1");
  ASSERT_LE(at + 6, screen.calls.end());
  EXPECT_EQ(Lines(at + 1, at + 6),
            (Lines{"setKeyInitial E", "removeKeyNumber E", "setKeyNumber E 2", "setKeyHint E", "moveCursor 2 1"}));
  guess("LEVEL");
  EXPECT_TRUE(screen.lastRecord->at(2)->addedToScore);
  EXPECT_FALSE(screen.lastRecord->at(1)->addedToScore);
  // Column 1 is free and earns nothing; the other four, the hinted one included, bring 20 each and
  // the word 200, so 280.
  EXPECT_EQ(state->score(), 4 * 20 + 200);
}

// A position of 9 is outside the five columns. It is ignored and the word stays playable.
TEST_F(Compose, RoundTwoWordWithoutAYellowPositionHintsNothing) {
  newMatch(2);
  addRound(0, 0, 1)->_yellowLetters = std::vector<int>{9};
  enterTurn();
  EXPECT_TRUE(screen.only("setKeyHint").empty());
  EXPECT_EQ(state->hunted(), "CRANE");
}

}  // namespace

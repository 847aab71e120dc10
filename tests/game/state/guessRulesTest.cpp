/*
 * Checks the rules of a guess as plain functions, with no app, screen or server. markGuess turns a
 * guess and the hunted word into a row of marks, and scoreNewestRow then scores the last row of a
 * history against the rows before it. ComposedWord holds the row being typed, and autoMove and
 * backspaceColumn decide where the cursor goes in it. Columns run from 1 to 5 throughout, with 6
 * standing for the place past the end. The remaining cases cover chart lookups, checks of server
 * values and the letter lists for hints and smashes.
 */
#include <gtest/gtest.h>

#include "state/guessRules.h"

using namespace game;
using namespace game::guessRules;

namespace {

// Marks as one letter per column: G green, Y yellow, R red.
std::string marksOf(const GuessData& g) {
  std::string s;
  for (int c = 1; c <= 5; ++c) {
    const auto& e = *g.at(c);
    // Exactly one of the three flags must be set. Otherwise the text returned names the column and
    // the count, which matches no expected pattern and explains the failure.
    int n = int(e.isInPlace) + int(e.isNotInPlace) + int(e.isNotInWord);
    if (n != 1) return "column " + std::to_string(c) + " has " + std::to_string(n) + " marks";
    s += e.isInPlace ? 'G' : e.isNotInPlace ? 'Y' : 'R';
  }
  return s;
}

// Duplicate badges by column, '.' where none.
std::string badgesOf(const GuessData& g) {
  std::string s;
  // One digit is enough, since a letter can occur at most five times in a word.
  for (int c = 1; c <= 5; ++c) s += g.at(c)->duplicate ? char('0' + *g.at(c)->duplicate) : '.';
  return s;
}

struct MarkCase {
  const char* hunted;
  const char* guess;
  const char* marks;
  const char* badges;
};

// Found by the test library through the argument's namespace, so a failing case prints as words
// instead of raw bytes.
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.hunted << "/" << c.guess; }

class Marking : public ::testing::TestWithParam<MarkCase> {};

TEST_P(Marking, MarksAndBadges) {
  const auto& c = GetParam();
  GuessData g = markGuess(c.guess, c.hunted);
  EXPECT_EQ(marksOf(g), c.marks);
  EXPECT_EQ(badgesOf(g), c.badges);
  // Marking copies the letters but awards nothing; scoring is a separate step that needs the
  // earlier rows.
  for (int col = 1; col <= 5; ++col) {
    EXPECT_EQ(g.at(col)->letter, c.guess[col - 1]);
    EXPECT_FALSE(g.at(col)->addedToScore);
  }
}

// Greens claim their letters first, then yellows are given from left to right while copies remain.
// A badge shows how often the hunted word has a letter that was guessed fewer times: ROBOT has two
// O and TOTEM uses one, so that column gets 2. Test names join both words, so each pair may appear
// once.
INSTANTIATE_TEST_SUITE_P(
    Table, Marking,
    ::testing::Values(MarkCase{"APPLE", "PAPER", "YYGYR", "....."},  // both P guessed: no badge
                      MarkCase{"CRANE", "EERIE", "RRYRG", "....."},  // the one E goes to the green
                      MarkCase{"ROBOT", "TOTEM", "YGRRR", ".2..."},  // the one T goes to the first
                      MarkCase{"LEVEL", "LEMON", "GGRRR", "22..."},
                      MarkCase{"ALLOY", "LLAMA", "YGYRR", "....."},  // the second A is red
                      MarkCase{"SASSY", "SHOTS", "GRRRY", "3...3"},  // a triple guessed twice
                      MarkCase{"SASSY", "ASSES", "YYGRY", "....."},  // a triple guessed three times
                      MarkCase{"EERIE", "GEESE", "RGYRG", "....."}, MarkCase{"EERIE", "EMBER", "GRRYY", "3..3."},
                      MarkCase{"LATER", "LATER", "GGGGG", "....."}),
    [](const auto& info) { return std::string(info.param.hunted) + info.param.guess; });

// The marks are YGYRR: one L is yellow and one green, while neither A is green.
TEST(Marking, NumGreenInGuessCountsOnlyGreens) {
  GuessData g = markGuess("LLAMA", "ALLOY");
  EXPECT_EQ(g.numGreenInGuess('L'), 1);
  EXPECT_EQ(g.numGreenInGuess('A'), 0);
}

std::shared_ptr<GuessData> row(const std::string& guess, const std::string& hunted) {
  return std::make_shared<GuessData>(markGuess(guess, hunted));
}

// Builds the entry a history starts with, holding the free letters as greens: the first column,
// and also the last where lastToo is set. Columns that are not free stay empty, unlike in a
// guessed row, where all five are filled.
std::shared_ptr<GuessData> freeRecord(const std::string& hunted, bool lastToo) {
  auto r = std::make_shared<GuessData>();
  LetterMark m;
  m.isInPlace = true;
  m.letter = hunted[0];
  r->at(1) = m;
  if (lastToo) {
    m.letter = hunted[4];
    r->at(5) = m;
  }
  return r;
}

// The history grows by one row before each call, because only its last row is scored. A column
// pays when it is green there, is not free and was not green before. The last argument is what one
// letter is worth on that attempt, and both the award and its amount are written into the row
// itself.
TEST(Scoring, ColumnScoresOnceInTheRowItFirstTurnsGreen) {
  const std::string h = "CRANE";
  FreeColumns free{true, false, false, false, true};
  std::vector<std::shared_ptr<GuessData>> hst{freeRecord(h, true)};
  hst.push_back(row("CLOTH", h));  // row 1: only the free column 1 is green
  EXPECT_EQ(scoreNewestRow(hst, free, 300), 0);
  hst.push_back(row("CRATE", h));  // row 2: columns 2 and 3 new; 5 is free
  EXPECT_EQ(scoreNewestRow(hst, free, 250), 500);
  EXPECT_TRUE(hst.back()->at(2)->addedToScore);
  EXPECT_EQ(hst.back()->at(3)->score, 250);
  EXPECT_FALSE(hst.back()->at(5)->addedToScore);
  // A column that earns nothing has no score at all, not a score of zero.
  EXPECT_FALSE(hst.back()->at(5)->score);
  hst.push_back(row("CRANE", h));  // row 3: 2 and 3 already scored; 4 is new
  EXPECT_EQ(scoreNewestRow(hst, free, 200), 200);
  EXPECT_FALSE(hst.back()->at(2)->addedToScore);
  EXPECT_TRUE(hst.back()->at(4)->addedToScore);
}

TEST(Scoring, FreeColumnsNeverScoreAndYellowColumnOfRoundTwoDoes) {
  const std::string h = "LATER";
  // Round 1: the tutorial's opening guess scores three columns, not the free L and R.
  std::vector<std::shared_ptr<GuessData>> r1{freeRecord(h, true), row("LATER", h)};
  // Three columns at 300 each make 900.
  EXPECT_EQ(scoreNewestRow(r1, {true, false, false, false, true}, 300), 900);
  // Round 2: only column 1 is free; the hinted yellow letter's column scores when placed.
  std::vector<std::shared_ptr<GuessData>> r2{freeRecord(h, false), row("LATER", h)};
  // With the last column no longer free, four columns at 20 make 80.
  EXPECT_EQ(scoreNewestRow(r2, {true, false, false, false, false}, 20), 80);
  EXPECT_TRUE(r2.back()->at(5)->addedToScore);
}

// Both indexes count from 1: entry 4 of round 1 is 150. A missing entry, round or whole chart adds
// nothing to a score instead of failing.
TEST(Scoring, ChartLookupsReadMissingEntriesAsZero) {
  std::optional<std::vector<std::vector<std::int64_t>>> chart = std::vector<std::vector<std::int64_t>>{{300, 250, 200, 150}};
  EXPECT_EQ(letterScoreAt(chart, 1, 4), 150);
  EXPECT_EQ(letterScoreAt(chart, 1, 5), 0);  // a chart shorter than the row
  EXPECT_EQ(letterScoreAt(chart, 2, 1), 0);
  EXPECT_EQ(letterScoreAt(std::nullopt, 1, 1), 0);
  EXPECT_EQ(wordScoreAt(std::vector<std::int64_t>{100}, 1), 100);
  EXPECT_EQ(wordScoreAt(std::vector<std::int64_t>{100}, 3), 0);
}

// Reads exactly five characters, so a pattern must be at least that long.
ComposedWord composed(const char* pattern) {  // '.' for an empty slot
  ComposedWord w;
  for (int c = 1; c <= 5; ++c)
    if (pattern[c - 1] != '.') w.insert(pattern[c - 1], c);
  return w;
}

// Start and end columns may be 6, the place past the last letter.
struct CursorCase {
  const char* word;
  int col;
  int expectCol;
  CursorMove::Visibility vis;
};

void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.word << "@" << c.col; }

class Cursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(Cursor, AutoMove) {
  const auto& c = GetParam();
  auto m = autoMove(composed(c.word), c.col);
  EXPECT_EQ(m.col, c.expectCol) << c.word << " from " << c.col;
  EXPECT_EQ(m.visibility, c.vis) << c.word << " from " << c.col;
}

using V = CursorMove::Visibility;
// The search looks for an empty slot from the given column to the end, then from column 1. In
// "LAT.R" from 5 nothing is empty to the right, so it wraps and finds 4. A complete row leaves the
// column alone; the cursor is hidden past the end and otherwise keeps whatever visibility it had.
INSTANTIATE_TEST_SUITE_P(Table, Cursor,
                         ::testing::Values(CursorCase{"L...R", 2, 2, V::show},  // next empty from here
                                           CursorCase{"LA..R", 2, 3, V::show},
                                           CursorCase{"LAT.R", 5, 4, V::show},  // wraps to the first empty
                                           CursorCase{"LATE.", 6, 5, V::show},  // past the end: from 1
                                           CursorCase{"LATER", 6, 6, V::hide},  // complete, past the end
                                           CursorCase{"LATER", 4, 4, V::keep},  // complete, mid-row
                                           CursorCase{".....", 1, 1, V::show}));

// Only column 1 wraps. From 6, stepping back leads to 5 like any other step.
TEST(Cursor, BackspaceColumnWraps) {
  EXPECT_EQ(backspaceColumn(1), 5);
  EXPECT_EQ(backspaceColumn(3), 2);
  EXPECT_EQ(backspaceColumn(6), 5);
}

TEST(Cursor, ComposedWordSlots) {
  ComposedWord w = composed("L.T.R");
  // Empty slots are left out, so the text does not show at which columns the letters stand.
  EXPECT_EQ(w.text(), "LTR");
  EXPECT_FALSE(w.isComplete());
  EXPECT_EQ(w.findEmptyFrom(3), 4);
  w.insert('X', 0);  // outside the row: ignored
  w.insert('X', 6);
  EXPECT_EQ(w.text(), "LTR");
  EXPECT_FALSE(w.at(2));
  EXPECT_EQ(w.at(3), 'T');
}

// A word is exactly five capitals from A to Z. Lower case, a wrong length and a byte outside ASCII
// all fail, and columns outside 1 to 5 are refused before anything is indexed with them.
TEST(Letters, ServerValuesAreChecked) {
  EXPECT_TRUE(isWord("LATER"));
  EXPECT_FALSE(isWord("later"));
  EXPECT_FALSE(isWord("LATE"));
  EXPECT_FALSE(isWord("LATERS"));
  EXPECT_FALSE(isWord("LAT\xC9R"));
  EXPECT_TRUE(isColumn(5));
  EXPECT_FALSE(isColumn(0));
  EXPECT_FALSE(isColumn(6));
}

// The hint list keeps one entry per column, repeats included. The smash list is the alphabet
// without the word's letters: 26 less the five different letters of LATER leaves 21, starting at B
// because A is in the word.
TEST(Letters, HintAndSmashLists) {
  EXPECT_EQ(hintLettersOf("EERIE"), (std::vector<char>{'E', 'E', 'R', 'I', 'E'}));
  auto smash = smashLettersOf("LATER");
  EXPECT_EQ(smash.size(), 21u);
  EXPECT_EQ(smash.front(), 'B');
  std::vector<char> hints = hintLettersOf("EERIE");
  // Removal takes out every copy at once and reports whether there was one, so a second call
  // returns false.
  EXPECT_TRUE(removeLetterFromList('E', hints));
  EXPECT_EQ(hints, (std::vector<char>{'R', 'I'}));
  EXPECT_FALSE(removeLetterFromList('E', hints));
}

}  // namespace

// The clue, hint and smash power-ups on seeded random picks.
#include "turnFixture.h"

using namespace turn_test;
using Lines = std::vector<std::string>;

namespace {

class PowerUps : public LiveTurn {};

TEST_F(PowerUps, HintNeverGivesARevealedLetter) {
  std::set<std::string> firstHints;
  // Twenty-five seeds give the random pick room to land on E as well as on V. The set checked
  // after the loop proves that both happened, so both branches below really run.
  for (unsigned seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE(seed);
    rng.seed(seed);
    // A fresh server per seed drops the calls of the seed before. The screen keeps its lines
    // across seeds, which is why the checks below read from a mark.
    server = {};
    newMatch();
    addRound(0, 0, 2, {{2, 3}});  // LEVEL: both L free, E V E to find
    // enterTurn builds a state only when there is none, so without this call the second seed would
    // go on with the state of the first.
    make();
    enterTurn();
    auto m = screen.mark();
    state->onPowerUpTap(2, 1);
    auto hints = RecordingListener::filter(screen.since(m), "setKeyHint");
    ASSERT_EQ(hints.size(), 1u);
    const std::string first = hints[0];
    firstHints.insert(first);
    EXPECT_NE(first, "setKeyHint L");
    guess("LEMON");  // reveals E
    settle();
    m = screen.mark();
    state->onPowerUpTap(2, 1);
    hints = RecordingListener::filter(screen.since(m), "setKeyHint");
    if (first == "setKeyHint V") {
      // V hinted, E revealed since: nothing is left, and a tap costs nothing.
      EXPECT_TRUE(hints.empty());
      EXPECT_EQ(state->usesLeft(1), 2);
    } else {
      EXPECT_EQ(hints, Lines{"setKeyHint V"});
    }
    EXPECT_TRUE(state->hintLetters().empty());
  }
  EXPECT_EQ(firstHints, (std::set<std::string>{"setKeyHint E", "setKeyHint V"}));
}

// LEVEL holds E twice, in columns 2 and 4, so hinting it also puts the number 2 on its key. Two
// taps use up both hidden letters whatever the order of the picks, hence no check on which came
// first.
TEST_F(PowerUps, HintOfARepeatedLetterBadgesItsKey) {
  rng.seed(3);
  newMatch();
  addRound(0, 0, 2, {{2, 3}});
  enterTurn();
  for (int i = 0; i < 2; ++i) state->onPowerUpTap(2, 1);
  EXPECT_TRUE(screen.has("setKeyNumber E 2"));
  EXPECT_EQ(screen.only("setKeyHint").size(), 2u);  // E (both copies) and V
  EXPECT_TRUE(state->hintLetters().empty());
}

// CRANE leaves 26 - 5 = 21 absent letters, and the history below takes 5 + 5 + 5 + 3 = 18 of them.
// One tap then smashes the last three, and the slot is disabled although one of its two uses
// remains.
TEST_F(PowerUps, SmashWithThreeLettersLeftDimsTheSlot) {
  newMatch();
  addRound(0, 0, 1, {{3, 2}});
  // CRANE's absent letters less eighteen already smashed this word: X, Y and Z remain.
  addHistory(3, 1, "BDFGH");
  addHistory(3, 1, "IJKLM");
  addHistory(3, 1, "OPQST");
  addHistory(3, 1, "UVW");
  enterTurn();
  EXPECT_EQ(state->smashLetters(), (std::vector<char>{'X', 'Y', 'Z'}));
  EXPECT_EQ(screen.only("setKeySmashed").size(), 18u);
  auto m = screen.mark();
  state->onPowerUpTap(3, 1);
  // The list now has 18 restored lines and 3 new ones. The tail is compared up to the index alone
  // (14 characters of "setKeySmashed " and one digit), because the letter behind it depends on the
  // pick.
  auto smashed = screen.only("setKeySmashed");
  Lines last(smashed.end() - 3, smashed.end());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(last[i].substr(0, 15), "setKeySmashed " + std::to_string(i + 1));
  auto after = screen.since(m);
  EXPECT_EQ(after[3], "disablePowerUpSlot 1");
  EXPECT_EQ(after.back(), "onPowerUpUsed 1 1");
  auto reports = server.callsOf("powerUpSmashUsed");
  ASSERT_EQ(reports.size(), 1u);
  // X, Y and Z may be reported in whatever order they were picked, so the length is compared and
  // not the text.
  EXPECT_EQ(reports[0].size(), std::string("powerUpSmashUsed XYZ").size());
  EXPECT_TRUE(state->smashLetters().empty());
  m = screen.mark();
  state->onPowerUpTap(3, 1);
  EXPECT_TRUE(screen.since(m).empty());
}

TEST_F(PowerUps, SmashNeverTakesALetterAlreadyMarkedAbsent) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    rng.seed(seed);
    server = {};
    newMatch();
    addRound(0, 0, 1, {{3, 3}});
    make();
    enterTurn();
    guess("CLOTH");  // L, O, T and H are absent
    settle();
    state->onPowerUpTap(3, 1);
    auto reports = server.callsOf("powerUpSmashUsed");
    ASSERT_EQ(reports.size(), 1u);
    const std::string letters = reports[0].substr(std::string("powerUpSmashUsed ").size());
    EXPECT_EQ(letters.size(), 5u);
    // The search string joins the letters CLOTH showed to be absent with the letters of CRANE
    // itself; a smash may hold none of them.
    EXPECT_EQ(letters.find_first_of("LOTHCRANE"), std::string::npos) << letters;
    EXPECT_EQ(server.reportedAttempts.back(), 2) << "used while the second attempt is played";
  }
}

// Two uses are given so that the refused second tap can be told from an empty slot: the count goes
// 2, 1, still 1, and reaches 0 on the next word.
TEST_F(PowerUps, ClueIsGivenOncePerWord) {
  newMatch();
  addRound(0, 0, 1, {{1, 2}});
  enterTurn();
  auto m = screen.mark();
  state->onPowerUpTap(1, 1);
  EXPECT_EQ(screen.since(m), (Lines{"disablePowerUpSlot 1", "showClueWord clue of CRANE 1", "onPowerUpUsed 1 1"}));
  EXPECT_EQ(server.callsOf("powerUpClueUsed"), Lines{"powerUpClueUsed clue of CRANE"});
  m = screen.mark();
  state->onPowerUpTap(1, 1);  // the second clue answers false: nothing happens, no use counted
  EXPECT_TRUE(screen.since(m).empty());
  EXPECT_EQ(state->usesLeft(1), 1);
  // The next word brings the slot back.
  state->onSkipTap();
  settle();
  EXPECT_TRUE(screen.has("enablePowerUpSlot 1"));
  state->onPowerUpTap(1, 1);
  EXPECT_TRUE(screen.has("showClueWord clue of LEVEL 1"));
  EXPECT_EQ(state->usesLeft(1), 0);
}

TEST_F(PowerUps, TapsBeforeTheRoundIsLoadedOrOnAnEmptySlotDoNothing) {
  newMatch();
  addRound(0, 0, 1, {{1, 2}});
  make();
  // The steps of enterTurn are done by hand here, since it would answer the loading calls through
  // to the end and leave no moment between the rounds and the attempts.
  state->init(match, me);
  state->enter();
  server.answer("getGameAsActive");
  server.answer("getMatchRounds");  // slots announced, attempts not yet loaded
  auto m = screen.mark();
  state->onPowerUpTap(1, 1);
  state->onPowerUpTap(2, 2);
  EXPECT_TRUE(screen.since(m).empty());
  EXPECT_TRUE(server.callsOf("powerUpClueUsed").empty());
}

TEST_F(PowerUps, ServerSlotsBeyondTwoOrOfUnknownTypeAreDropped) {
  newMatch();
  // Type 9 is dropped without taking up a slot, so types 1 and 2 land in slots 1 and 2, and type 3
  // finds no slot left.
  addRound(0, 0, 1, {{9, 1}, {1, 1}, {2, 1}, {3, 1}});
  enterTurn();
  EXPECT_EQ(screen.only("onPowerUpChosen"), (Lines{"onPowerUpChosen 1 1 1", "onPowerUpChosen 2 2 1"}));
}

}  // namespace

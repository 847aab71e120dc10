// The render sequences on the virtual clock: every step lands on the first frame at or
// after its time from the call of onDoRender.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "lang/hal.h"
#include "screenFixture.h"
#include "state/guessData.h"

namespace {

using game::GuessData;
using game::LetterMark;
using screen_test::ScreenFixture;

// The frame time at or after `ms` from a start that lies on a frame.
double onFrame(double start, double ms, double frameMs) {
  const double at = start + ms;
  // Rounds up to a whole frame and gives the result relative to `start`. With a start of 100 and
  // frames of 25, 60 ms means 160, so frame 7 at 175, and the answer is 75. The 1e-9 keeps a time
  // that lies on a frame from slipping to the next through rounding error.
  return std::ceil(at / frameMs - 1e-9) * frameMs - start;
}

// Marks each letter by itself: in place, elsewhere in the hunted word, or absent. TAKEN against
// LATER gives elsewhere, in place, absent, in place, absent. Both words need five letters, and a
// repeated letter is marked each time without counting.
std::shared_ptr<GuessData> row(const std::string& guess, const std::string& hunted) {
  auto r = std::make_shared<GuessData>();
  for (int c = 1; c <= 5; ++c) {
    LetterMark m;
    m.letter = guess[c - 1];
    if (guess[c - 1] == hunted[c - 1]) {
      m.isInPlace = true;
      m.addedToScore = true;
      m.score = 300;
    } else if (hunted.find(guess[c - 1]) != std::string::npos) {
      m.isNotInPlace = true;
    } else {
      m.isNotInWord = true;
    }
    r->at(c) = m;
  }
  return r;
}

// Tests type a row, build a record with `row` and hand it to `play`, which notes when things first
// happen. `at` then turns a nominal time into the frame on which it must be seen. Each test starts
// on a cleared grid.
class RenderTest : public ::testing::Test {
 protected:
  RenderTest() {
    f.enter();
    f.s().clearGrid();
  }
  game::Hal& hal() { return f.app.app().hal(); }
  void typeRow(const std::string& word, int r) {
    for (int c = 1; c <= 5; ++c) f.s().drawNotValidatedLetter(word[c - 1], c, r);
    f.app.runFor(400);  // the typing bounces are over
  }
  // Starts the render and steps frames until `untilMs` past the call; gives the time (from
  // the call) of the first frame at which each probe held, and of the continuation.
  std::map<std::string, double> play(std::shared_ptr<GuessData> record, int r, double untilMs,
                                     std::map<std::string, std::function<bool()>> probes = {}) {
    std::map<std::string, double> seen;
    // Without a record onDoRender is still called, which is the "no record" case.
    if (record) f.s().onWordRenderData(record, r);
    start = f.rt().getTimer();
    // The callback writes into a local map, so wherever a continuation is due `untilMs` must lie
    // beyond it.
    f.s().onDoRender([&] { seen.emplace("continuation", f.rt().getTimer() - start); });
    while (f.rt().getTimer() - start < untilMs) {
      f.app.nextFrame();
      // Probes run after a frame, never at the call itself, so something already true at the call
      // is seen one frame late. The first time is kept even if the probe fails again later.
      for (auto& [name, probe] : probes)
        if (!seen.count(name) && probe()) seen.emplace(name, f.rt().getTimer() - start);
    }
    return seen;
  }
  // Measures from the start of the latest `play`, so it is meant to be called after it.
  double at(double ms) { return onFrame(start, ms, f.rt().frameMs()); }
  bool bigTextIs(const std::string& key) {
    // Visibility is checked as well as the text, since a hidden text may still hold its last
    // words.
    return f.s().bigText()->isVisible && f.s().bigText()->text() == hal().text(key);
  }
  ScreenFixture f;
  double start = 0;
};

TEST_F(RenderTest, ContinuationTimesPerRecordKind) {
  struct Case {
    const char* kind;
    std::function<std::shared_ptr<GuessData>()> make;
    double continuation;
  };
  // The last four rows share an ending: miss, skip and round over each continue 4773 ms after
  // their reveal (3834 to 8607, 833 to 5606, 3750 to 8523). The skipped round over ends 1500 ms
  // before the played one, as long as five marks of 300 ms, and its record has no marks.
  const std::vector<Case> cases = {
      {"no record", [] { return nullptr; }, 1000},
      {"next attempt", [] { return row("CRANE", "LATER"); }, 2500},
      {"word found", [] {
         auto r = row("LATER", "LATER");
         r->isWordFound = true;
         r->isRoundEnded = true;  // found with the round's last attempt: still the found sequence
         return r;
       }, 8330},
      {"word missed", [] {
         auto r = row("CRANE", "LATER");
         r->isWordMiss = true;
         r->huntedData = game::makeHuntedData("LATER");
         return r;
       }, 8607},
      {"word skipped", [] {
         auto r = std::make_shared<GuessData>();
         r->isWordSkipped = true;
         r->huntedData = game::makeHuntedData("LATER");
         return r;
       }, 5606},
      {"round over", [] {
         auto r = row("CRANE", "LATER");
         r->isRoundEnded = true;
         r->huntedData = game::makeHuntedData("LATER");
         return r;
       }, 8523},
      {"round over and skipped", [] {
         auto r = std::make_shared<GuessData>();
         r->isRoundEnded = true;
         r->isWordSkipped = true;
         r->huntedData = game::makeHuntedData("LATER");
         return r;
       }, 7023},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    f.s().clearGrid();
    typeRow("CRANE", 2);
    // Runs 500 ms past the expected time, so a late continuation is still caught and reported with
    // its time.
    auto seen = play(c.make(), 2, c.continuation + 500);
    ASSERT_TRUE(seen.count("continuation"));
    EXPECT_DOUBLE_EQ(seen["continuation"], at(c.continuation));
    f.app.runFor(300);
    // A timer left over would fire into the next turn's board.
    EXPECT_EQ(f.s().pendingSequenceTimers(), 0u);
  }
}

TEST_F(RenderTest, HighlightMarksOneColumnEveryThreeHundredMilliseconds) {
  typeRow("TAKEN", 1);
  auto record = row("TAKEN", "LATER");
  // Column 3 gets a duplicate count, so its badge has to appear together with its mark at 900 ms.
  record->at(3)->duplicate = 2;
  // Typing may have played sounds too, so the list is emptied before the render.
  f.engine().audio().clearPlays();
  // Letters not in the word keep the white tile, so columns 3 and 5 can be told from unmarked ones
  // by the letter's colour alone.
  const engine::Color black = f.colour(f.app.app().fonts().letterNotValidatedColor);
  auto seen = play(record, 1, 2600,
                   {{"col1", [&] { return f.s().tileAt(1, 1)->setName() == "tileOrange"; }},
                    {"col2", [&] { return f.s().tileAt(2, 1)->setName() == "tileGreen"; }},
                    {"col3", [&] { return f.s().letterAt(3, 1)->color->r != black.r; }},
                    {"badge", [&] { return f.s().duplicateLayer()->numChildren() > 0; }},
                    {"col5", [&] { return f.s().letterAt(5, 1)->color->r != black.r; }},
                    {"bigText", [&] { return f.s().bigText()->isVisible; }}});
  EXPECT_DOUBLE_EQ(seen["col1"], at(300));
  EXPECT_DOUBLE_EQ(seen["col2"], at(600));
  EXPECT_DOUBLE_EQ(seen["col3"], at(900));
  EXPECT_DOUBLE_EQ(seen["badge"], at(900));
  EXPECT_DOUBLE_EQ(seen["col5"], at(1500));
  EXPECT_FALSE(seen.count("bigText")) << "a plain next attempt shows no big text";
  EXPECT_EQ(f.s().tileAt(3, 1)->setName(), "tileWhite");
  EXPECT_EQ(f.s().letterAt(1, 1)->text(), "T") << "highlighting keeps the typed letters";
  // The colour word follows the mark and the number is the column. A letter elsewhere in the word
  // sounds yellow although its tile set is called "tileOrange".
  const std::vector<std::string> letterSounds = {"Letter_Yellow_1", "Letter_Green_2", "Letter_Red_3",
                                                 "Letter_Green_4", "Letter_Red_5"};
  std::vector<std::string> played;
  for (auto& n : f.engine().audio().playedNames())
    if (n.rfind("Letter_", 0) == 0) played.push_back(n);
  EXPECT_EQ(played, letterSounds);
}

TEST_F(RenderTest, WordFoundTimeline) {
  typeRow("CRANE", 1);
  typeRow("LATER", 2);
  auto record = row("LATER", "LATER");
  record->isWordFound = true;
  // A closing tile first grows, so a scale above the resting 0.5 shows that closing has begun. The
  // curtain probe waits until after 3000 ms, because an alpha of 0 early on would not mean that it
  // had come and gone.
  auto seen = play(record, 2, 8500,
                   {{"earlierRowClosing", [&] { return f.s().tileAt(1, 1)->xScale > 0.5; }},
                    {"shine", [&] { return f.s().tileAt(1, 2)->setName() == "greenTileWipe"; }},
                    {"shine5", [&] { return f.s().tileAt(5, 2)->setName() == "greenTileWipe"; }},
                    {"bigText", [&] { return bigTextIs("Animation_Success2"); }},
                    {"closed", [&] { return !f.s().tileAt(5, 2)->isVisible; }},
                    {"curtainGone", [&] { return f.s().darkCurtain()->alpha == 0 && f.rt().getTimer() - start > 3000; }}});
  // The closing starts on the frame for 2500 ms, and its first change of scale shows one frame
  // later.
  EXPECT_DOUBLE_EQ(seen["earlierRowClosing"], at(2500) + f.rt().frameMs());
  EXPECT_DOUBLE_EQ(seen["bigText"], at(4790));
  EXPECT_DOUBLE_EQ(seen["shine"], at(4874));
  // The shine moves by 84 ms a column: 4874 + 4 * 84 = 5210.
  EXPECT_DOUBLE_EQ(seen["shine5"], at(5210));
  EXPECT_GT(seen["closed"], at(6670));
  EXPECT_LT(seen["closed"], at(6670 + 291 + 50));
  EXPECT_GE(seen["curtainGone"], at(8330));
  EXPECT_DOUBLE_EQ(seen["continuation"], at(8330));
}

TEST_F(RenderTest, MissFallsTheGridRevealsTheWordAndClosesRowSix) {
  typeRow("CRANE", 1);
  auto record = row("CRANE", "LATER");
  record->isWordMiss = true;
  record->huntedData = game::makeHuntedData("LATER");
  // Row 6 is empty until the reveal, so the probes check for null before they look at a tile or a
  // letter.
  auto seen = play(record, 1, 8800,
                   {{"grey", [&] { auto t = f.s().tileAt(2, 1); return t && t->setName() == "tileGrey"; }},
                    {"fail", [&] { return bigTextIs("Animation_Fail"); }},
                    {"rightWord", [&] { return f.s().rightWordText()->isVisible; }},
                    {"hunted1", [&] { auto l = f.s().letterAt(1, 6); return l && l->text() == "L"; }},
                    {"hunted5", [&] { auto l = f.s().letterAt(5, 6); return l && l->text() == "R"; }},
                    {"row6Closed", [&] { auto t = f.s().tileAt(5, 6); return t && !t->isVisible; }}});
  EXPECT_DOUBLE_EQ(seen["grey"], at(2917));
  // The text comes 84 ms after the first grey tile, and the reveal 833 ms after the text: 3001 +
  // 833 = 3834.
  EXPECT_DOUBLE_EQ(seen["fail"], at(3001));
  EXPECT_DOUBLE_EQ(seen["rightWord"], at(3834));
  EXPECT_DOUBLE_EQ(seen["hunted1"], at(3834) + f.rt().frameMs()) << "one letter per frame";
  EXPECT_DOUBLE_EQ(seen["hunted5"], at(3834) + 5 * f.rt().frameMs());
  EXPECT_GT(seen["row6Closed"], at(6752));
  EXPECT_DOUBLE_EQ(seen["continuation"], at(8607));
  EXPECT_FALSE(f.s().rightWordText()->isVisible);
}

TEST_F(RenderTest, SkipAndRoundOverStartTheirCascadesOnTime) {
  auto skip = std::make_shared<GuessData>();
  skip->isWordSkipped = true;
  skip->huntedData = game::makeHuntedData("LATER");
  auto seen = play(skip, 1, 5800, {{"text", [&] { return bigTextIs("Animation_Skip"); }},
                                   {"reveal", [&] { return f.s().rightWordText()->isVisible; }}});
  // A skip has no marks to wait for, so its text is up from the start and is seen on the first
  // frame.
  EXPECT_DOUBLE_EQ(seen["text"], at(0) + f.rt().frameMs());
  EXPECT_DOUBLE_EQ(seen["reveal"], at(833));
  EXPECT_DOUBLE_EQ(seen["continuation"], at(5606));

  typeRow("CRANE", 3);
  auto over = row("CRANE", "LATER");
  over->isRoundEnded = true;
  over->huntedData = game::makeHuntedData("LATER");
  // A second render on the same screen. `start` is set anew, so the times below count from this
  // call.
  seen = play(over, 3, 8700, {{"text", [&] { return bigTextIs("Animation_RoundOver"); }},
                              {"reveal", [&] { return f.s().rightWordText()->isVisible; }}});
  // Both endings keep 833 ms between the text and the reveal: 0 to 833 for the skip, 2917 to 3750
  // here.
  EXPECT_DOUBLE_EQ(seen["text"], at(2917));
  EXPECT_DOUBLE_EQ(seen["reveal"], at(3750));
  EXPECT_DOUBLE_EQ(seen["continuation"], at(8523));
}

TEST_F(RenderTest, OnExitThreeSecondsIntoAMissCancelsTheRestAndTheContinuation) {
  typeRow("CRANE", 1);
  auto record = row("CRANE", "LATER");
  record->isWordMiss = true;
  record->huntedData = game::makeHuntedData("LATER");
  f.s().onWordRenderData(record, 1);
  bool continued = false;
  f.s().onDoRender([&] { continued = true; });
  // At 3000 ms the fall has begun (2917) but the reveal (3834) has not, so the exit lands in the
  // middle of the sequence.
  f.app.runFor(3000);
  f.s().onExit();
  // Reaches 10000 ms in all, well past 8607, when the continuation would have come.
  f.app.runFor(7000);
  EXPECT_FALSE(continued);
  EXPECT_FALSE(f.s().rightWordText()->isVisible) << "the reveal never ran";
  EXPECT_EQ(f.s().tileAt(1, 6), nullptr);
  EXPECT_EQ(f.s().pendingSequenceTimers(), 0u);
}

TEST_F(RenderTest, UnknownLetterStateIsAnError) {
  auto record = std::make_shared<GuessData>();
  // None of the three flags is set, a state that `row` never produces. The screen must report it
  // and not pick a colour.
  LetterMark blank;
  blank.letter = 'A';
  record->at(1) = blank;
  std::string crash;
  f.rt().setCrashHook([&](const std::string& what) { crash = what; });
  // The first column is marked at 300 ms, so 400 ms are enough to reach the error.
  play(record, 1, 400);
  EXPECT_NE(crash.find("GameState: Unknown letter state; Cannot render word."), std::string::npos);
}

TEST_F(RenderTest, InvalidWordShakesTheRowAndASecondOneRestartsIt) {
  typeRow("XQZPT", 2);
  const auto& g = f.s().geometry();
  const double rest = g.centre(1, 2).y;
  f.s().onInvalidWord(2);
  EXPECT_TRUE(bigTextIs("Animation_InvalidWord"));
  f.app.runFor(100);
  EXPECT_NE(f.s().tileAt(1, 2)->y, rest) << "shaking";
  // Called while the row is displaced. The new shake must start from the resting place, or the row
  // would settle at the wrong height.
  f.s().onInvalidWord(2);
  EXPECT_DOUBLE_EQ(f.s().tileAt(1, 2)->y, rest) << "the first shake went back to rest at once";
  EXPECT_DOUBLE_EQ(f.s().letterAt(1, 2)->y, rest);
  f.app.runFor(1000);
  EXPECT_DOUBLE_EQ(f.s().tileAt(5, 2)->y, rest);
  EXPECT_EQ(f.engine().audio().playedNames().back(), "InvalidWord");
}

TEST_F(RenderTest, LastTryTurnsTheRowRedUntilTheGridIsClearedAndTheTextVanishes) {
  f.s().onLastTry(6);
  // Cells are numbered from 1, five to a row, so row 6 is 26 to 30 and cell 25 ends row 5. The
  // second argument picks the red cell or the plain one; exactly one of the two is shown.
  for (int i = 26; i <= 30; ++i) {
    EXPECT_FALSE(f.s().gridCell(i, false)->isVisible);
    EXPECT_TRUE(f.s().gridCell(i, true)->isVisible);
  }
  EXPECT_TRUE(f.s().gridCell(25, false)->isVisible);
  EXPECT_TRUE(f.s().infoText()->isVisible);
  EXPECT_EQ(f.s().infoText()->text(), hal().text("Animation_LastTry"));
  // The text goes by itself, but the red row is state of the grid and lasts until clearGrid.
  f.app.runFor(700);
  EXPECT_FALSE(f.s().infoText()->isVisible);
  EXPECT_TRUE(f.s().gridCell(30, true)->isVisible) << "the row stays red";
  f.s().clearGrid();
  EXPECT_TRUE(f.s().gridCell(30, false)->isVisible);
  EXPECT_FALSE(f.s().gridCell(30, true)->isVisible);
}

}  // namespace

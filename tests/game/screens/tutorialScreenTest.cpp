/*
 * Drives the tutorial scene in a test app by taps and keys, in its three forms: page 1 alone, page
 * 2 alone, and a full pass over both when no page is given. The shared fixture enters the scene
 * with an exit command that counts its runs, while a fake collects the funnel events, so a case
 * can tell which ending ran and how often. A recorded scene entered beforehand gives the back key,
 * or a pass without an exit command, a place to return to. The layout cases skip the scene: they
 * build the screen directly on the stage or compare the layout files of the two screen shapes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "game/modules/screenModsRig.h"
#include "lang/hal.h"
#include "scenes/tutorial.h"
#include "startup/boot.h"
#include "startup/settings.h"
#include "state/gameStateModule.h"
#include "state/guessRules.h"
#include "storyboard/storyboard.h"
#include "support/turnFakes.h"

namespace {

using game::TutorialScene;
using game::TutorialScreen;
using screen_mods_rig::Rig;

testing_support::TestApp::Options onScreen(int w, int h) {
  testing_support::TestApp::Options o;
  o.profile.pixelWidth = w;
  o.profile.pixelHeight = h;
  return o;
}

class Tutorial : public ::testing::Test {
 protected:
  // The link to the fake must be made before a case enters the tutorial, because the funnel steps
  // are read from the fake's event list.
  explicit Tutorial(testing_support::TestApp::Options o = {}) : r({"scenes.before", "scenes.after"}, o) {
    game::GameStateModule::Links links;
    links.tapi = &tapi;
    r.t.app().gameState().link(links);
  }
  game::Storyboard& board() { return r.t.app().storyboard(); }
  // Lets 600 ms of virtual time pass after the change, so a case sees the scene settled and not
  // half way through its entry.
  void go(const std::string& scene, game::SceneParams p = {}, const char* effect = "instant") {
    game::SceneChangeOptions o;
    o.effect = effect;
    o.params = std::move(p);
    board().gotoScene(scene, o);
    r.t.runFor(600);
  }
  // Enters the tutorial with the page given; the exit command counts its runs.
  void enter(std::optional<int> page, bool withExit = true) {
    game::SceneParams p;
    p.page = page;
    if (withExit) p.exitSceneCmd = [this] { ++exits; };
    go("scenes.tutorial", p);
  }
  // Null when the current tutorial scene does not exist or is of another type; the tap helpers
  // below dereference the result, so they need the scene to be entered first.
  std::shared_ptr<TutorialScreen> screen() {
    auto s = std::dynamic_pointer_cast<TutorialScene>(board().getScene("scenes.tutorial"));
    return s ? s->screen() : nullptr;
  }
  void tapDone() { r.tapOn(screen()->doneArea()); }
  void tapSkip() { r.tapOn(screen()->skipArea()); }
  std::vector<std::string> funnel() {
    std::vector<std::string> out;
    // The event name has 19 characters and one separator follows it, so the step starts at index
    // 20: "onFunnelProgression 2" gives "2". An event of the bare name would make substr throw.
    for (auto& e : tapi.events)
      if (e.rfind("onFunnelProgression", 0) == 0) out.push_back(e.substr(20));
    return out;
  }

  // Declared before the rig, so it is built first and destroyed last: the game state is given a
  // plain pointer to it.
  testing_support::FakeTapi tapi;
  Rig r;
  int exits = 0;
};

// Takes the three forms through one fixture, so each round also shows that nothing of the form
// before it is left over.
TEST_F(Tutorial, EachModeSetsItsLabelSkipPageAndFunnelStep) {
  struct Case {
    std::optional<int> page;
    const char* label;
    bool skip;
    int index;
    double x;
    const char* step;
  } cases[] = {
      {std::nullopt, "NEXT", false, 1, 0, "2"},
      {1, "TRY IT", true, 1, 0, "2"},
      {2, "DONE", false, 2, -320, "6"},
  };
  for (const auto& c : cases) {
    // Without this the last funnel step could be one that an earlier case sent.
    tapi.events.clear();
    // Leaving for another scene makes the next step a real entry; going to the scene already shown
    // would be a reload.
    go("scenes.before");
    enter(c.page);
    auto s = screen();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->doneLabel()->text(), c.label);
    EXPECT_EQ(s->skipLabel()->isVisible, c.skip);
    EXPECT_EQ(s->skipArea()->isHitTestable, c.skip);
    EXPECT_EQ(s->currentPage(), c.index);
    EXPECT_DOUBLE_EQ(s->container()->x, c.x);
    // A page shown alone hides its neighbour, which would otherwise ride along beside it over
    // the screen the scene slides in over (or out to); a full pass shows both.
    EXPECT_EQ(s->panels()[0]->isVisible, !c.page || *c.page == 1);
    EXPECT_EQ(s->panels()[1]->isVisible, !c.page || *c.page == 2);
    ASSERT_FALSE(funnel().empty());
    EXPECT_EQ(funnel().back(), c.step);
    // Entering alone must not run the exit command, so the count stays 0 through all the cases.
    EXPECT_EQ(exits, 0);
  }
}

// The first tap starts the slide to page 2 and the second one ends the tutorial, even when it
// comes before the slide is over.
TEST_F(Tutorial, FullPassSlidesAndASecondTapDuringTheSlideEndsItOnce) {
  go("scenes.before");
  enter(std::nullopt);
  auto s = screen();
  // Page 2 waits one stride to the right.
  EXPECT_DOUBLE_EQ(s->panels()[1]->x, 320);
  tapDone();
  EXPECT_EQ(s->currentPage(), 2);  // at once, when the slide starts
  EXPECT_EQ(s->doneLabel()->text(), "DONE");
  // 200 ms is inside the slide: the container has left 0 and has not reached -320, so the next tap
  // really falls into the movement.
  r.t.runFor(200);
  EXPECT_GT(s->container()->x, -320);
  EXPECT_LT(s->container()->x, 0);
  tapDone();  // during the slide
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(s->panels()[0]->isVisible || s->panels()[1]->isVisible);
  // Once the tutorial has ended, more taps and the rest of the slide time must not run the command
  // again.
  for (int i = 0; i < 3; ++i) tapDone();
  r.t.runFor(600);
  EXPECT_EQ(exits, 1);
  // One step for each page shown: the tap that ends the pass adds no step here.
  EXPECT_EQ(funnel(), (std::vector<std::string>{"2", "6"}));
}

// The first pass leaves the container one stride to the left and the label on "DONE"; a second
// entry has to put both back.
TEST_F(Tutorial, AFullPassEnteredAgainStartsOnPageOne) {
  go("scenes.before");
  enter(std::nullopt);
  tapDone();
  r.t.runFor(600);
  tapDone();
  go("scenes.before");
  enter(std::nullopt);
  auto s = screen();
  EXPECT_EQ(s->currentPage(), 1);
  EXPECT_DOUBLE_EQ(s->container()->x, 0);
  EXPECT_EQ(s->doneLabel()->text(), "NEXT");
  tapDone();
  r.t.runFor(600);
  tapDone();
  // One run for each finished pass: the lock that stops a double ending must open again on the
  // next entry.
  EXPECT_EQ(exits, 2);
}

// Whichever ending comes first shuts out the others: here the command runs once, and the later
// skip must neither end the onboarding nor set the played flag.
TEST_F(Tutorial, PageOneAloneRunsItsCommandOnceAndSkipCannotFollow) {
  enter(1);
  tapDone();
  tapDone();
  tapSkip();
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(r.t.app().boot().onboardingEnded());
  EXPECT_FALSE(r.t.app().settings().get("tutorialPlayed"));
}

// The skip goes through the boot object, not through the scene's command, so the count stays 0
// while the login flow starts. The tap on the done area afterwards must not add the command.
TEST_F(Tutorial, SkipEndsTheOnboardingWithoutTheExitCommand) {
  enter(1);
  tapSkip();
  tapSkip();
  tapDone();
  r.t.runFor(100);
  EXPECT_EQ(exits, 0);
  EXPECT_TRUE(r.t.app().boot().onboardingEnded());
  EXPECT_TRUE(r.t.app().boot().loginFlowStarted());
  // Reads the file itself, since a flag held in memory alone would be lost at the next start.
  EXPECT_NE(r.settingsFile().find("\"tutorialPlayed\":true"), std::string::npos) << r.settingsFile();
  EXPECT_EQ(funnel().back(), "3");
  EXPECT_FALSE(screen()->panels()[0]->isVisible);
}

TEST_F(Tutorial, PageTwoAloneEndsOnDone) {
  enter(2);
  tapDone();
  tapDone();
  EXPECT_EQ(exits, 1);
}

TEST_F(Tutorial, BackKeys) {
  // The first scene at launch: nothing to go back to, so the app quits.
  enter(1);
  EXPECT_TRUE(r.t.engine().pressKey("back"));
  EXPECT_TRUE(r.t.rt().exitRequested());
}

// The key acts on release, and the change of scene comes slightly after it, which is why the
// tutorial is still current right after the "up".
TEST_F(Tutorial, BackKeyGoesToThePreviousScenePausedOnRelease) {
  go("scenes.before");
  enter(std::nullopt);
  r.t.rt().dispatchKey({"back", "down"});
  r.t.runFor(10);
  EXPECT_TRUE(r.arrivals->size() == 1);  // the press does nothing
  r.t.rt().dispatchKey({"back", "up"});
  EXPECT_EQ(board().getCurrentSceneName(), "scenes.tutorial");  // 1 ms later
  r.t.runFor(600);
  // The first arrival is the entry before the tutorial, the second is the return, which carries
  // the paused flag in its params.
  ASSERT_EQ(r.arrivals->size(), 2u);
  EXPECT_EQ(r.arrivals->back().scene, "scenes.before");
  EXPECT_EQ(r.arrivals->back().params.paused, true);
  EXPECT_EQ(exits, 0);
  EXPECT_FALSE(r.t.rt().exitRequested());
}

// Unlike the full pass, page 2 alone neither returns to the scene before it nor quits the app: one
// arrival remains the only one.
TEST_F(Tutorial, BackKeyOnPageTwoAloneIsSwallowed) {
  go("scenes.before");
  enter(2);
  r.t.engine().pressKey("back");
  r.t.runFor(600);
  EXPECT_EQ(board().getCurrentSceneName(), "scenes.tutorial");
  EXPECT_EQ(r.arrivals->size(), 1u);
  EXPECT_FALSE(r.t.rt().exitRequested());
}

// The reload drops both the page and the command, so page 2 alone turns into a full pass. It then
// takes two taps, one to slide and one to end, and the end falls back to the previous scene.
TEST_F(Tutorial, AReloadWithoutCommandGoesBackOnDone) {
  go("scenes.before");
  enter(2);
  board().reloadScene();  // empty params: a full pass without a command
  r.t.runFor(100);
  EXPECT_TRUE(screen()->fullPass());
  tapDone();
  r.t.runFor(600);
  tapDone();
  r.t.runFor(600);
  ASSERT_EQ(r.arrivals->size(), 2u);
  EXPECT_EQ(r.arrivals->back().scene, "scenes.before");
  EXPECT_EQ(exits, 0);
}

// Page 1 shows the guess marked against the hunted word with fixed marks by position: the
// words of the string table must give exactly those marks by the game's own rule.
TEST_F(Tutorial, PageOneWordsGiveItsFixedMarks) {
  auto& hal = r.t.app().hal();
  auto marks = game::guessRules::markGuess(hal.text("Tutorial_Screen_GuessWord"), hal.text("Tutorial_Screen_SearchedWord"));
  // The marks are counted from 1, not from 0, so 1 to 5 are the five letters in reading order.
  EXPECT_TRUE(marks.at(1)->isInPlace);
  EXPECT_TRUE(marks.at(2)->isNotInWord);
  EXPECT_TRUE(marks.at(3)->isNotInPlace);
  EXPECT_TRUE(marks.at(4)->isNotInWord);
  EXPECT_TRUE(marks.at(5)->isInPlace);
}

// The pair is the width and height of the window in pixels.
class TutorialLayouts : public ::testing::TestWithParam<std::pair<int, int>> {};

// Every placeholder of both pages holds its text, which fits its box and lies on screen.
TEST_P(TutorialLayouts, EveryPlaceholderFilledAndInside) {
  auto [w, h] = GetParam();
  Rig r({}, onScreen(w, h));
  // Built without the storyboard and put on the stage by hand, so the case has to remove it itself
  // at the end.
  auto s = TutorialScreen::create({{r.t.rt().stage()}, {}});
  // Page 1 has a layout of its own for the taller shape, and exactly one piece may be loaded for
  // it: the tall one instead of the plain one, not on top of it.
  const bool tall = w == 640 && h == 1136;
  const std::vector<std::string> pieces1 = {tall ? "content.layouts.tutorialPage01Layout-640x1136"
                                                 : "content.layouts.tutorialPage01Layout"};
  EXPECT_EQ(s->pages()[0]->loadedPieces(), pieces1);
  EXPECT_EQ(s->footer()->loadedPieces(), std::vector<std::string>{"content.layouts.tutorial-bottom"});
  EXPECT_TRUE(s->footer()->button("inst_buttonDone"));
  EXPECT_TRUE(s->footer()->button("inst_ButtonStore"));
  auto& screen = r.t.rt().screen();
  std::size_t placeholders = 0;
  for (std::size_t page = 0; page < 2; ++page) {
    auto& layout = *s->pages()[page];
    std::vector<std::shared_ptr<engine::Text>> texts;
    for (auto& c : layout.group()->children())
      if (auto t = std::dynamic_pointer_cast<engine::Text>(c)) texts.push_back(t);
    // 19 texts on page 1 and 9 on page 2 make the 28 checked below. The exact count catches a
    // placeholder that was left without a text, which the loop over the texts could not notice.
    std::size_t expected = page == 0 ? 19 : 9;
    ASSERT_EQ(texts.size(), expected);
    placeholders += expected;
    for (auto& t : texts) {
      EXPECT_FALSE(t->text().empty());
      auto b = t->contentBounds();
      double dx = page == 0 ? 0 : -s->pageStride();  // page 2 sits one stride right
      EXPECT_GE(b.xMin + dx, screen.screenOriginX) << t->text();
      EXPECT_LE(b.xMax + dx, screen.screenOriginX + screen.viewableContentWidth) << t->text();
      EXPECT_GE(b.yMin, screen.screenOriginY) << t->text();
      EXPECT_LE(b.yMax, screen.screenOriginY + screen.viewableContentHeight) << t->text();
      // A box width of 0 means the text has no box to wrap in, so its whole width is held to a
      // fixed limit instead.
      if (t->options().boxWidth == 0) {
        EXPECT_LE(t->width(), 283) << t->text();
      }
      // For a text without a box the limit is 1e9, which switches this check off; the width check
      // above covers it.
      for (double lw : t->lineWidths()) EXPECT_LE(lw, t->options().boxWidth > 0 ? t->options().boxWidth : 1e9);
    }
  }
  EXPECT_EQ(placeholders, 28u);
  // The letters go by position into their tiles.
  auto& hal = r.t.app().hal();
  const std::string guess = hal.text("Tutorial_Screen_GuessWord");
  auto b = s->pages()[0]->getBounds("inst_textTileYellow", true);
  bool found = false;
  // Index 2 is the third letter, the one marked as not in place. It must sit on the centre of the
  // yellow tile, so both the letter and its x are compared, as the same letter could stand
  // elsewhere.
  for (auto& c : s->pages()[0]->group()->children())
    if (auto t = std::dynamic_pointer_cast<engine::Text>(c))
      if (t->text() == guess.substr(2, 1) && std::abs(t->x - (b.x + b.w / 2)) < 1e-9) found = true;
  EXPECT_TRUE(found);
  s->removeSelf();
}

INSTANTIATE_TEST_SUITE_P(Screens, TutorialLayouts,
                         ::testing::Values(std::make_pair(640, 960), std::make_pair(640, 1136)));

// The code finds elements by name, so the plain and the tall form of a page must offer the same
// ones, whatever their positions.
TEST(TutorialLayoutFiles, BothFormsHoldTheSameNamedElements) {
  Rig r;
  auto load = [&](const std::string& piece) {
    return game::LayoutFile::fromFile(piece, r.t.rt().files().path("content/layouts/" + piece + ".json",
                                                                   engine::BaseDir::resource));
  };
  struct Case {
    const char* plain;
    std::size_t count;
  } cases[] = {{"tutorialPage01Layout", 41}, {"tutorialPage02Layout", 34}};
  for (const auto& c : cases) {
    auto plain = load(c.plain);
    auto tall = load(std::string(c.plain) + "-640x1136");
    ASSERT_TRUE(plain && tall) << c.plain;
    // The lists keep the order of the layers and instances, so the comparison also fails when the
    // same elements are stacked differently. Only the plain list is counted; equality carries the
    // count over to the tall one.
    std::vector<std::string> a, b;
    for (auto& l : plain->layers())
      for (auto& i : l.instances) a.push_back(i.name + "/" + i.library);
    for (auto& l : tall->layers())
      for (auto& i : l.instances) b.push_back(i.name + "/" + i.library);
    EXPECT_EQ(a.size(), c.count);
    EXPECT_EQ(a, b);
  }
  auto p1 = load("tutorialPage01Layout");
  std::vector<std::string> names;
  for (auto& l : p1->layers())
    for (auto& i : l.instances) names.push_back(i.name);
  // The doubled prefix is part of the names in the layout file, and a lookup needs them spelled
  // exactly so.
  for (const char* n : {"inst_inst_textBrownHeader04", "inst_inst_textBrownHeader05", "inst_textTileYellow"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

}  // namespace

/*
 * Checks the power-ups help popup: showing it records a setting, blocks input to what lies beneath
 * and raises it above its siblings, and its close area hides it again. The fixture puts a
 * full-screen rectangle under the popup and counts the input that gets through. It hides the popup
 * and lets a frame pass, so each test starts from a hidden popup.
 */
#include <gtest/gtest.h>

#include "modules/powerUpsAboutModule.h"
#include "screenModsRig.h"
#include "startup/settings.h"

namespace {

using game::PowerUpsAboutModule;
using screen_mods_rig::Rig;

class PowerUpsAbout : public ::testing::Test {
 protected:
  PowerUpsAbout() {
    parent = engine::Group::create(&r.rt().stage());
    beneath = r.rt().newRect(parent.get(), 0, 0, 320, 480);
    beneath->addTapListener([this](engine::TapEvent&) { return ++reached, true; });
    beneath->addTouchListener([this](engine::TouchEvent&) { return ++reached, true; });
    help = PowerUpsAboutModule::create({parent});
    help->hide();
    r.t.nextFrame();
  }
  Rig r;
  engine::GroupPtr parent;
  std::shared_ptr<engine::Rect> beneath;
  // Counts touches and taps together, so one tap may add more than one; tests compare it with
  // zero, not with an exact number.
  int reached = 0;
  std::shared_ptr<PowerUpsAboutModule> help;
};

TEST_F(PowerUpsAbout, EveryShowRecordsThatItWasSeen) {
  EXPECT_FALSE(r.t.app().settings().isOn(game::Settings::ppAboutShown));
  help->show();
  EXPECT_TRUE(r.t.app().settings().isOn(game::Settings::ppAboutShown));
  EXPECT_EQ(parent->child(parent->numChildren() - 1), help->group());
  // Clearing the setting shows that the second show writes it again, not just the first.
  r.t.app().settings().set(game::Settings::ppAboutShown, std::nullopt);
  help->hide();
  help->show();
  EXPECT_TRUE(r.t.app().settings().isOn(game::Settings::ppAboutShown));
}

TEST_F(PowerUpsAbout, WhileShownNothingBeneathTakesInputAndCloseHidesIt) {
  help->show();
  r.t.engine().tap(10, 10);
  r.t.engine().tap(160, 240);
  EXPECT_EQ(reached, 0);
  EXPECT_TRUE(help->isVisible());
  r.clearSounds();
  r.tapOn(help->closeArea());
  EXPECT_FALSE(help->isVisible());
  EXPECT_EQ(r.sounds(), std::vector<std::string>{"Softkey"});
  r.t.nextFrame();
  r.t.engine().tap(10, 10);
  EXPECT_GT(reached, 0);
}

TEST_F(PowerUpsAbout, TextsArePlacedFromTheLayoutElements) {
  auto title = r.t.engine().findText("ABOUT POWER-UPS");
  ASSERT_TRUE(title);
  // Layout positions and sizes are halved into content units: 2 + 15.9 = 17.9, floored to 17.
  EXPECT_EQ(title->x, std::floor(2 + 0.05 * 318));  // header (4, 76), frame 636 x 101
  EXPECT_EQ(title->y, 38);
  auto clue = r.t.engine().findText("Clue: shows a word that points the way to the hidden word.");
  ASSERT_TRUE(clue);
  // Half of 123 is taken as 61, so x is 37 + 64.05 = 101.05, floored to 101.
  EXPECT_EQ(clue->x, std::floor(37 + 1.05 * 61));  // clue icon (74, 239), frame 123 x 130
  EXPECT_EQ(clue->y, 120);
  EXPECT_DOUBLE_EQ(clue->options().boxWidth, 306 - 1.05 * 61 - 46);
  EXPECT_DOUBLE_EQ(clue->options().boxHeight, 65);
  auto close = r.t.engine().findText("CLOSE");
  ASSERT_TRUE(close);
  // The label sits at the button's middle: half of 180, plus a quarter of 284.
  EXPECT_DOUBLE_EQ(close->x, 90 + 71);  // Close (180, 751), frame 284 x 90
  EXPECT_EQ(close->options().font, r.t.app().fonts().hvnFontBold);
  auto note = r.t.engine().findText("Power-ups cost tokens. Earn them by playing, or get more in the store.");
  ASSERT_TRUE(note);
  EXPECT_EQ(note->referencePoint(), engine::ReferencePoint::TopCenter);
  EXPECT_EQ(note->y, std::floor(362 - 0.25 * 70));  // bottom piece (16, 724), frame 612 x 141
}

}  // namespace

/*
 * Checks the pause menu: its labels, its four buttons, and the sound switch that mirrors the
 * stored "sounds" setting. The fixture stores that setting before it creates the menu, then puts
 * the menu on the stage above a rectangle that counts what reaches it. Closing takes effect a
 * frame late, which keeps the closing tap from the board, but the settings file is written by the
 * time hide() returns. Scene changes are followed through the arrivals the rig records, after
 * running the app long enough for the slide to end.
 */
#include <gtest/gtest.h>

#include "modules/pauseModule.h"
#include "screenModsRig.h"
#include "startup/settings.h"

namespace {

using game::PauseModule;
using screen_mods_rig::Rig;

class PauseMenu : public ::testing::Test {
 protected:
  // An empty optional clears the setting, which stands for a player who has never touched the
  // switch. This is a constructor argument because the value has to be in place before
  // PauseModule::create() runs.
  explicit PauseMenu(std::optional<bool> sounds = true)
      : r({"scenes.mainMenu", "scenes.tutorial", "scenes.game"}) {
    r.t.app().settings().set("sounds", sounds ? std::optional<engine::Json>(*sounds) : std::nullopt);
    // Counts touches and taps in one number, so a single tap can add more than 1. The tests
    // therefore compare it with zero only.
    below = r.rt().newRect(nullptr, 0, 0, 320, 480);
    below->addTouchListener([this](engine::TouchEvent&) { return ++reachedBelow, true; });
    below->addTapListener([this](engine::TapEvent&) { return ++reachedBelow, true; });
    menu = PauseModule::create();
    r.rt().stage().insert(menu->group());
    r.t.nextFrame();
  }
  // Numbers the buttons from 1 in the menu's order: resume, main menu, how to play, sound effects.
  // at() throws for a number out of range.
  engine::ButtonWidgetPtr area(int n) { return menu->buttonAreas().at(static_cast<std::size_t>(n - 1)); }
  Rig r;
  std::shared_ptr<engine::Rect> below;
  int reachedBelow = 0;
  std::shared_ptr<PauseModule> menu;
};

TEST_F(PauseMenu, BuiltHiddenTitledWithItsLabelsOverTheButtons) {
  EXPECT_FALSE(menu->isVisible());
  EXPECT_FALSE(menu->curtainSwallows());
  auto title = r.t.engine().findText("PAUSED");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->referencePoint(), engine::ReferencePoint::CenterLeft);
  // Half of 4 plus 2% of the halved width: 2 + 6.36 = 8.36. Below, y 113 halves to 57 and the
  // height 101 to 50, giving 57 + 10 = 67.
  EXPECT_DOUBLE_EQ(title->x, 2 + 0.02 * 318);  // header (4, 113), frame 636 x 101
  EXPECT_DOUBLE_EQ(title->y, 57 + 0.2 * 50);
  for (const char* label : {"RESUME", "MAIN MENU", "HOW TO PLAY", "SOUND EFFECTS"})
    EXPECT_TRUE(r.t.engine().findText(label)) << label;
  // Icons moved into the labels keep their place on screen.
  auto icon = menu->element("inst_iconResume");
  // The icon has left its own layer group, so the position check after this proves that the move
  // made up for the new parent's offset.
  EXPECT_NE(icon->parent(), menu->groupNamed("iconResume").get());
  EXPECT_NEAR(icon->contentBounds().xMin, (128 - 2) / 2.0, 1e-9);
  EXPECT_EQ(menu->buttonAreas().size(), 4u);
  // The curtain lies behind the layout.
  EXPECT_EQ(menu->group()->child(0), menu->curtain());
}

TEST_F(PauseMenu, TheSoundLabelEndsBeforeTheSwitch) {
  auto label = r.t.engine().findText("SOUND EFFECTS");
  auto onOff = menu->sprite("inst_iconOnGreen01");
  ASSERT_TRUE(label && onOff);
  EXPECT_LT(label->contentBounds().xMax, onOff->contentBounds().xMin);
  // The label may shrink to make room, but to no less than two thirds of 32, about 21.3.
  EXPECT_GE(label->options().fontSize, 32 * 2 / 3.0);
  // The other labels keep their size.
  EXPECT_DOUBLE_EQ(r.t.engine().findText("RESUME")->options().fontSize, 32);
}

TEST_F(PauseMenu, ResumeHidesOneFrameLaterAndTheTapGoesNoFurther) {
  menu->show();
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(menu->curtainSwallows());
  r.t.engine().tap(5, 5);  // on the curtain only
  r.tapOn(area(1));
  // Still showing, because the hide waits a frame. Until then the curtain takes whatever is left
  // of this tap.
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(r.sounds(), std::vector<std::string>{"Softkey"});
  r.t.nextFrame();
  EXPECT_FALSE(menu->isVisible());
  EXPECT_FALSE(menu->curtain()->isVisible);
  EXPECT_FALSE(menu->curtainSwallows());
  EXPECT_EQ(reachedBelow, 0);
  r.t.engine().tap(5, 5);
  EXPECT_GT(reachedBelow, 0);  // closed: touches reach the board again
}

TEST_F(PauseMenu, CreatingAndEveryCloseWriteTheSettingsFile) {
  EXPECT_NE(r.settingsFile().find("\"sounds\""), std::string::npos);
  // A key stored after the menu was made, so finding it in the file shows that hide() wrote the
  // file again.
  r.t.app().settings().set("marker", 7);
  menu->hide();  // not shown: still written
  EXPECT_NE(r.settingsFile().find("\"marker\""), std::string::npos);
}

TEST_F(PauseMenu, MainMenuAndHelpChangeTheSceneWithTheMenuStillShowing) {
  menu->show();
  r.tapOn(area(2));
  auto lobby = r.t.app().storyboard().getScene("scenes.mainMenu");
  ASSERT_TRUE(lobby);
  // Read straight after the tap, while the view is still on its way in. Once the slide has ended
  // this would no longer hold.
  EXPECT_LT(lobby->view->x, 0);  // slides in from the left
  r.t.runFor(600);
  ASSERT_EQ(r.arrivals->size(), 1u);
  EXPECT_EQ(r.arrivals->back().scene, "scenes.mainMenu");
  EXPECT_TRUE(menu->isVisible());

  r.tapOn(area(3));
  r.t.runFor(600);
  ASSERT_EQ(r.arrivals->size(), 2u);
  EXPECT_EQ(r.arrivals->back().scene, "scenes.tutorial");
  ASSERT_TRUE(r.arrivals->back().params.exitSceneCmd);
  EXPECT_GT(r.t.app().storyboard().getScene("scenes.tutorial")->view->x, -1);
  // The test calls the command in the tutorial's place. It must lead back to the game with paused
  // set, so that the player returns to a paused board.
  r.arrivals->back().params.exitSceneCmd();
  r.t.runFor(600);
  ASSERT_EQ(r.arrivals->size(), 3u);
  EXPECT_EQ(r.arrivals->back().scene, "scenes.game");
  EXPECT_EQ(r.arrivals->back().params.paused, true);
}

TEST_F(PauseMenu, ShowRefreshesTheSwitchFromTheStoredSettingEachTime) {
  menu->show();
  EXPECT_TRUE(menu->soundSwitchOn());
  r.t.app().settings().set("sounds", false);  // another screen changed it
  menu->show();
  EXPECT_TRUE(menu->isVisible());
  EXPECT_FALSE(menu->soundSwitchOn());
  // The sprite keeps its instance name while its set changes, so inst_iconOnGreen01 can show
  // iconOff.
  EXPECT_EQ(menu->sprite("inst_iconOnGreen01")->setName(), "iconOff");
  // A hide still pending does not close a menu shown again meanwhile.
  menu->hide();
  menu->show();
  r.t.runFor(100);
  EXPECT_TRUE(menu->isVisible());
}

struct SwitchCase {
  const char* name;
  std::optional<bool> stored;
  bool shown;
};

// Without this, GoogleTest would print a failing parameter as raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

// Uses WithParamInterface, not TestWithParam, because PauseMenu already derives from
// ::testing::Test and a second such base would be ambiguous.
class SoundSwitch : public PauseMenu, public ::testing::WithParamInterface<SwitchCase> {
 protected:
  // GetParam() is static, so it can be called here before the base classes are built.
  SoundSwitch() : PauseMenu(GetParam().stored) {}
};

TEST_P(SoundSwitch, ShowsTheStoredSettingFlipsOnTapAndSavesOnClose) {
  const auto& c = GetParam();
  menu->show();
  auto image = menu->sprite("inst_iconOnGreen01");
  auto button = menu->button("inst_buttonGreen04");
  EXPECT_EQ(menu->soundSwitchOn(), c.shown);
  EXPECT_EQ(image->setName(), c.shown ? "iconOnGreen" : "iconOff");
  EXPECT_EQ(button->upSet(), c.shown ? "buttonGreen" : "buttonGrey");
  EXPECT_EQ(button->downSet(), c.shown ? "buttonGreenPressed" : "buttonGreyPressed");
  EXPECT_EQ(r.t.app().settings().get("sounds"), engine::Json(c.shown));  // absent becomes true

  r.clearSounds();
  r.tapOn(area(4));
  EXPECT_EQ(menu->soundSwitchOn(), !c.shown);
  EXPECT_EQ(image->setName(), c.shown ? "iconOff" : "iconOnGreen");
  EXPECT_EQ(button->upSet(), c.shown ? "buttonGrey" : "buttonGreen");
  // Turning the sound on clicks at once; turning it off is silent.
  EXPECT_EQ(r.sounds(), c.shown ? std::vector<std::string>{} : std::vector<std::string>{"Softkey"});
  menu->hide();
  // Parsed with no frame in between, so the save cannot be part of the delayed hide.
  auto saved = engine::Json::parse(r.settingsFile());
  EXPECT_EQ(saved["sounds"], engine::Json(!c.shown));
}

// An absent setting and a stored true must look alike, both on. Only a stored false starts off.
INSTANTIATE_TEST_SUITE_P(PauseMenu, SoundSwitch,
                         ::testing::Values(SwitchCase{"absent", std::nullopt, true}, SwitchCase{"on", true, true},
                                           SwitchCase{"off", false, false}));

}  // namespace

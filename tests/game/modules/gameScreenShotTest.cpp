// The keyboard, and the power-up picker and its help over the board, drawn in a real window
// (Xvfb in the test script) and checked at a few pixels. Skips without a display.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "app.h"
#include "data/playerData.h"
#include "engine/backends/sdl/sdlBackend.h"
#include "modules/layoutModule.h"
#include "modules/pauseModule.h"
#include "modules/powerUpsAboutModule.h"
#include "modules/powerUpsModule.h"
#include "modules/vaneKeyboardModule.h"
#include "spriteVane/atlasManager.h"
#include "startup/settings.h"
#include "sdk/nativeExtension.h"
#include "support/pngShot.h"
#include "support/testEngine.h"
#include "support/windowMouse.h"
#include "support/windowRuntime.h"

namespace {

using testing_support::TempDir;

using Rgb = testing_support::Rgba;
using testing_support::Png;
using testing_support::str;

int brightness(Rgb c) { return c.r + c.g + c.b; }

class GameScreenShots : public ::testing::Test {
 protected:
  void SetUp() override { open({}); }
  void open(const engine::DeviceProfile& profile) {
    std::string why;
    rt = testing_support::makeWindowRuntime(dir.path(), why, TINDRAL_RESOURCE_DIR, &backend, profile);
    if (!rt) GTEST_SKIP() << why;
    game::AppOptions o;
    o.makeNativeExtension = [](engine::Runtime&) -> std::unique_ptr<sdk::NativeExtension> { return nullptr; };
    app = std::make_unique<game::App>(*rt, o);
    app->start();
    app->settings().set(game::Settings::ppAboutShown, true);
    buildBoard();
  }
  void TearDown() override {
    app.reset();
    rt.reset();
  }
  // The board as the game screen makes it: the layout, the keyboard over it, the popup layer.
  void buildBoard() {
    screen = engine::Group::create(&rt->stage());
    auto factory = app->atlasManager().get("content.atlasses.pallixSheet");
    if (auto bg = app->atlasManager().get("content.atlasses.pallixBackgroundSheet")->newSpriteGroup("background", true))
      screen->insert(bg);
    game::LayoutParams lp;
    lp.group = screen;
    lp.layoutFile = "content.layouts.gameSceneLayout";
    board = game::LayoutModule::create(lp);
    board->groupNamed("tileGrid")->isVisible = false;
    game::VaneKeyboardParams kp;
    kp.group = screen;
    kp.ind = factory->newSpriteGroup("buttonKBoardLarge", true);
    kp.keyGroup.push_back(board->button("inst_buttonKBoard"));
    for (int i = 1; i <= 25; ++i) kp.keyGroup.push_back(board->button("_element" + std::to_string(i)));
    keyboard = game::VaneKeyboardModule::create(kp);
    popupLayer = engine::Group::create(screen.get());
    game::PowerUpsParams pp;
    pp.group = popupLayer;
    picker = game::PowerUpsModule::create(pp);
    picker->hide();
    pause = game::PauseModule::create();
    popupLayer->insert(pause->group());
  }
  std::string shoot(const std::string& name) {
    std::string path = dir.path() + "/" + name, err;
    EXPECT_TRUE(rt->backend().screenshot(*rt, path, &err)) << err;
    testing_support::keepShot(path);
    return path;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt->step();
  }

  TempDir dir;
  std::unique_ptr<engine::Runtime> rt;
  engine::SdlBackend* backend = nullptr;
  std::unique_ptr<game::App> app;
  engine::GroupPtr screen, popupLayer;
  std::shared_ptr<game::LayoutModule> board;
  std::shared_ptr<game::VaneKeyboardModule> keyboard;
  std::shared_ptr<game::PowerUpsModule> picker;
  std::shared_ptr<game::PauseModule> pause;
};

TEST_F(GameScreenShots, KeyboardWithHintedAndAbsentLetters) {
  keyboard->setKeyOrange('E');
  keyboard->setKeyNumber('E', 2);
  keyboard->setKeyNotInWord('R');
  keyboard->setKeyNotInWord('Z');
  frames(3);
  Png shot(shoot("keyboard.png"));
  ASSERT_TRUE(shot.ok());
  EXPECT_EQ(shot.width(), 640);
  EXPECT_EQ(shot.height(), 960);
  const auto* w = keyboard->key('W');
  const auto* e = keyboard->key('E');
  const auto* r = keyboard->key('R');
  // A plain key's body against the hinted one's: the orange skin is redder than it is blue.
  Rgb plain = shot.content(w->bnds.x - 10, w->bnds.y + 15);
  Rgb orange = shot.content(e->bnds.x - 10, e->bnds.y + 15);
  EXPECT_GT(orange.r - orange.b, plain.r - plain.b + 40) << "plain " << str(plain) << " orange " << str(orange);
  // The red letter of an absent key, and the white letter of a plain one.
  int redInk = 0, whiteInk = 0;
  for (double dy = -6; dy <= 6; dy += 0.5)
    for (double dx = -5; dx <= 5; dx += 0.5) {
      Rgb c = shot.content(r->bnds.x + dx, r->bnds.y + dy);
      if (c.r > 150 && c.g < 90 && c.b < 90) ++redInk;
      Rgb d = shot.content(w->bnds.x + dx, w->bnds.y + dy);
      if (d.r > 230 && d.g > 230 && d.b > 230) ++whiteInk;
    }
  EXPECT_GT(redInk, 10);
  EXPECT_GT(whiteInk, 10);
}

TEST_F(GameScreenShots, PickerOverTheBoard) {
  frames(2);
  Png before(shoot("board.png"));
  app->playerData().localPlayer1()->kavoData.tokens = 12;
  picker->show(std::vector<std::int64_t>{3, 5, 8});
  frames(3);
  Png shot(shoot("picker.png"));
  ASSERT_TRUE(before.ok() && shot.ok());
  // Outside the panel the curtain dims the board; the keyboard shows through darker.
  const auto* m = keyboard->key('M');
  EXPECT_LT(brightness(shot.content(m->bnds.x - 10, m->bnds.y + 15)), brightness(before.content(m->bnds.x - 10, m->bnds.y + 15)) * 0.7);
  // The panel stands in the middle: its body differs from the board there.
  auto done = game::Utils::getVaneBounds(*picker->layout()->element("inst_buttonDone"));
  Rgb playButton = shot.content(done.x + 10, done.y + done.h / 2);
  Rgb boardThere = before.content(done.x + 10, done.y + done.h / 2);
  EXPECT_NE(str(playButton), str(boardThere));

  // Two picks: clue into slot 1, smash into slot 2, each with its delete mark.
  for (const char* choice : {"inst_powerupClue", "inst_powerupSmash"}) {
    auto b = picker->layout()->element(choice)->contentBounds();
    rt->injectTouch(0, engine::TouchPhase::began, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    rt->injectTouch(0, engine::TouchPhase::ended, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  ASSERT_EQ(picker->numSelected(), 2);
  frames(2);
  Png picked(shoot("picker-picks.png"));
  ASSERT_TRUE(picked.ok());
  for (int slot = 1; slot <= 2; ++slot) {
    auto b = picker->slotFrame(slot)->contentBounds();
    double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
    EXPECT_NE(str(picked.content(cx, cy)), str(shot.content(cx, cy))) << "slot " << slot;
  }
}

class PickerHelpShot : public GameScreenShots, public ::testing::WithParamInterface<testing_support::ShotDevice> {
 protected:
  void SetUp() override { open(GetParam().profile()); }
  // A click on the middle of the bounds, with the desktop's pointer taken there first.
  void click(const engine::Bounds& b) {
    testing_support::WindowMouse mouse(*rt, *backend);
    mouse.pointTo(b);
    frames(2);
    mouse.click(b);
    frames(3);
  }
};

// The help opens from the picker's Help button and closes by its grey CLOSE button, both
// clicked in the window; every text on it reads, the CLOSE label too (large from 14 units).
TEST_P(PickerHelpShot, OpensAndClosesByClicksAndReads) {
  app->playerData().localPlayer1()->kavoData.tokens = 12;
  picker->show(std::vector<std::int64_t>{3, 5, 8});
  frames(3);
  click(picker->layout()->button("inst_buttonHelp")->contentBounds());
  auto help = picker->helpPopup();
  ASSERT_TRUE(help && help->isVisible());
  Png shot(shoot("picker-help-" + GetParam().name() + ".png"));
  ASSERT_TRUE(shot.ok());
  EXPECT_EQ(shot.height(), GetParam().height);
  testing_support::ReadingCheck check;
  testing_support::expectTextsRead(*rt, shot, *help->group(), "power-up help", check);
  click(help->closeArea()->contentBounds());
  EXPECT_FALSE(help->isVisible());
  EXPECT_TRUE(picker->isVisible()) << "back on the picker";
}

INSTANTIATE_TEST_SUITE_P(Screens, PickerHelpShot, ::testing::ValuesIn(testing_support::shotDevices()),
                         [](const auto& info) { return info.param.name(); });

}  // namespace

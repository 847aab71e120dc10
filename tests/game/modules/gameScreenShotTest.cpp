// The keyboard, and the power-up picker over the board, drawn in a real window (Xvfb in the
// test script) and checked at a few pixels. Skips without a display.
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
#include "modules/powerUpsModule.h"
#include "modules/vaneKeyboardModule.h"
#include "spriteVane/atlasManager.h"
#include "startup/settings.h"
#include "sdk/nativeExtension.h"
#include "support/testEngine.h"

namespace {

using testing_support::TempDir;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// The pixels of a PNG, read back.
class Shot {
 public:
  explicit Shot(const std::string& path) {
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
      s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Shot() {
    if (s_) SDL_FreeSurface(s_);
  }
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;
  bool ok() const { return s_ != nullptr; }
  int width() const { return s_ ? s_->w : 0; }
  int height() const { return s_ ? s_->h : 0; }
  // At a content point (2 pixels per unit on the 640 x 960 window).
  Rgb at(double cx, double cy) const {
    int x = static_cast<int>(cx * 2), y = static_cast<int>(cy * 2);
    const auto* p = static_cast<const Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }
  int brightness(double cx, double cy) const {
    Rgb c = at(cx, cy);
    return c.r + c.g + c.b;
  }

 private:
  SDL_Surface* s_ = nullptr;
};

std::string str(Rgb c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Keeps a copy for a person to look at when TINDRAL_SHOT_DIR is set.
void keep(const std::string& path) {
  if (const char* d = std::getenv("TINDRAL_SHOT_DIR")) {
    std::error_code ec;
    std::filesystem::copy_file(path, std::string(d) + "/" + std::filesystem::path(path).filename().string(),
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
}

class GameScreenShots : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    engine::RuntimeConfig cfg;
    cfg.resourceDir = TINDRAL_RESOURCE_DIR;
    cfg.documentsDir = dir.path() + "/documents";
    cfg.tempDir = dir.path() + "/tmp";
    try {
      rt = std::make_unique<engine::Runtime>(cfg, std::make_unique<engine::VirtualClock>(),
                                             std::make_unique<engine::SdlBackend>());
    } catch (const std::exception& e) {
      GTEST_SKIP() << "no window: " << e.what();
    }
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
    keep(path);
    return path;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt->step();
  }

  TempDir dir;
  std::unique_ptr<engine::Runtime> rt;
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
  Shot shot(shoot("keyboard.png"));
  ASSERT_TRUE(shot.ok());
  EXPECT_EQ(shot.width(), 640);
  EXPECT_EQ(shot.height(), 960);
  const auto* w = keyboard->key('W');
  const auto* e = keyboard->key('E');
  const auto* r = keyboard->key('R');
  // A plain key's body against the hinted one's: the orange skin is redder than it is blue.
  Rgb plain = shot.at(w->bnds.x - 10, w->bnds.y + 15);
  Rgb orange = shot.at(e->bnds.x - 10, e->bnds.y + 15);
  EXPECT_GT(orange.r - orange.b, plain.r - plain.b + 40) << "plain " << str(plain) << " orange " << str(orange);
  // The red letter of an absent key, and the white letter of a plain one.
  int redInk = 0, whiteInk = 0;
  for (double dy = -6; dy <= 6; dy += 0.5)
    for (double dx = -5; dx <= 5; dx += 0.5) {
      Rgb c = shot.at(r->bnds.x + dx, r->bnds.y + dy);
      if (c.r > 150 && c.g < 90 && c.b < 90) ++redInk;
      Rgb d = shot.at(w->bnds.x + dx, w->bnds.y + dy);
      if (d.r > 230 && d.g > 230 && d.b > 230) ++whiteInk;
    }
  EXPECT_GT(redInk, 10);
  EXPECT_GT(whiteInk, 10);
}

TEST_F(GameScreenShots, PickerOverTheBoard) {
  frames(2);
  Shot before(shoot("board.png"));
  app->playerData().localPlayer1()->kavoData.tokens = 12;
  picker->show(std::vector<std::int64_t>{3, 5, 8});
  frames(3);
  Shot shot(shoot("picker.png"));
  ASSERT_TRUE(before.ok() && shot.ok());
  // Outside the panel the curtain dims the board; the keyboard shows through darker.
  const auto* m = keyboard->key('M');
  EXPECT_LT(shot.brightness(m->bnds.x - 10, m->bnds.y + 15), before.brightness(m->bnds.x - 10, m->bnds.y + 15) * 0.7);
  // The panel stands in the middle: its body differs from the board there.
  auto done = game::Utils::getVaneBounds(*picker->layout()->element("inst_buttonDone"));
  Rgb playButton = shot.at(done.x + 10, done.y + done.h / 2);
  Rgb boardThere = before.at(done.x + 10, done.y + done.h / 2);
  EXPECT_NE(str(playButton), str(boardThere));

  // Two picks: clue into slot 1, smash into slot 2, each with its delete mark.
  for (const char* choice : {"inst_powerupClue", "inst_powerupSmash"}) {
    auto b = picker->layout()->element(choice)->contentBounds();
    rt->injectTouch(0, engine::TouchPhase::began, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    rt->injectTouch(0, engine::TouchPhase::ended, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  ASSERT_EQ(picker->numSelected(), 2);
  frames(2);
  Shot picked(shoot("picker-picks.png"));
  ASSERT_TRUE(picked.ok());
  for (int slot = 1; slot <= 2; ++slot) {
    auto b = picker->slotFrame(slot)->contentBounds();
    double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
    EXPECT_NE(str(picked.at(cx, cy)), str(shot.at(cx, cy))) << "slot " << slot;
  }
}

}  // namespace

// Real frames of the tutorial match in a window (under Xvfb): the board mid-turn and the
// found-word sequence. With TINDRAL_SHOT_DIR set, the pictures are kept there.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <filesystem>

#include "app.h"
#include "data/dictionarySingleton.h"
#include "engine/backends/sdl/sdlBackend.h"
#include "modules/vaneKeyboardModule.h"
#include "scenes/game.h"
#include "spriteVane/atlasManager.h"
#include "startup/boot.h"
#include "storyboard/storyboard.h"
#include "support/pngShot.h"
#include "support/testEngine.h"
#include "support/windowRuntime.h"

namespace {

using Rgb = testing_support::Rgba;
using Picture = testing_support::Png;

int brightness(Rgb c) { return (c.r + c.g + c.b) / 3; }

using testing_support::contrast;

// The share of the pixels of a box (content units) that stand out from `face` by 3:1: a
// letter reads on its tile or key when a fair part of its box does (its strokes or ring).
double readableShare(const Picture& p, Rgb face, double cx, double cy, double halfW, double halfH) {
  int all = 0, clear = 0;
  for (double y = cy - halfH; y <= cy + halfH; y += 0.5)
    for (double x = cx - halfW; x <= cx + halfW; x += 0.5) {
      ++all;
      if (contrast(p.content(x, y), face) >= 3) ++clear;
    }
  return all ? static_cast<double>(clear) / all : 0;
}

class GameScreenShot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    rt = testing_support::makeWindowRuntime(dir.path(), why);
    if (!rt) GTEST_SKIP() << why;
    app = std::make_unique<game::App>(*rt);
    app->start();
    app->dictionarySingleton().loadTutorialDictionary();
    app->storyboard().init();
    game::SceneChangeOptions o;
    o.params.isTutorialMatch = true;
    o.params.exitSceneCmd = [] {};
    app->storyboard().gotoScene("scenes.game", o);
    run(1000);
    auto scene = std::dynamic_pointer_cast<game::GameScene>(app->storyboard().getScene("scenes.game"));
    ASSERT_TRUE(scene && scene->screen());
    screen = scene->screen();
  }
  void TearDown() override {
    screen.reset();
    app.reset();
    rt.reset();
  }
  void run(double ms) {
    const double end = rt->getTimer() + ms;
    while (rt->getTimer() < end) rt->step();
  }
  void tap(const std::string& button) {
    auto b = screen->layout()->button(button);
    ASSERT_TRUE(b) << button;
    const engine::Bounds cb = b->contentBounds();
    const double x = (cb.xMin + cb.xMax) / 2, y = (cb.yMin + cb.yMax) / 2;
    rt->injectTouch(0, engine::TouchPhase::began, x, y);
    rt->injectTouch(0, engine::TouchPhase::ended, x, y);
    run(50);
  }
  std::string shoot(const std::string& name) {
    const std::string path = dir.path() + "/" + name, err;
    std::string error;
    EXPECT_TRUE(rt->backend().screenshot(*rt, path, &error)) << error;
    testing_support::keepShot(path);
    return path;
  }

  testing_support::TempDir dir;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<game::App> app;
  std::shared_ptr<game::GameScreen> screen;
};

TEST_F(GameScreenShot, BoardMidTurnAndTheFoundWordSequence) {
  tap("_element10");  // A
  tap("_element4");   // T
  run(400);
  Picture mid(shoot("game-mid-turn.png"));
  ASSERT_TRUE(mid.ok());
  EXPECT_EQ(mid.width(), 640);
  const auto& g = screen->geometry();
  const engine::Point typed = g.centre(2, 1), empty = g.centre(3, 2);
  EXPECT_GT(brightness(mid.content(typed.x - g.w / 3, typed.y - g.h / 3)), 200) << "a white tile under the typed A";
  EXPECT_LT(brightness(mid.content(empty.x, empty.y)), 140) << "an empty grid cell";

  tap("_element2");  // E
  tap("inst_buttonKBoardAccept");
  run(4900);  // the row shines and the big text rises
  Picture found(shoot("game-word-found.png"));
  ASSERT_TRUE(found.ok());
  const engine::Point lit = g.centre(1, 1);
  const Rgb tile = found.content(lit.x - g.w / 3, lit.y + g.h / 3);
  EXPECT_GT(tile.g, tile.r) << "a green tile in the found row";
  EXPECT_LT(brightness(found.content(empty.x, empty.y)), brightness(mid.content(empty.x, empty.y)))
      << "the dark curtain dims the rest of the board";
}

// Every letter state on a tile and on a key, and the last-try row, read at 3:1 or more.
TEST_F(GameScreenShot, EveryTileAndKeyStateReadsOnItsBackground) {
  app->boot().showBackground();  // the game's lifelong background behind the board
  screen->setCursorVisible(false);
  screen->drawInPlaceLetter('G', 1, 4, false);     // white on green
  screen->drawNotInPlaceLetter('O', 2, 4, false);  // brown on orange
  screen->drawNotInWordLetter('R', 3, 4, false);   // red on cream
  screen->drawNotValidatedLetter('B', 4, 4);       // black on cream
  screen->drawAutoGreenLetter('E', 5, 4);          // green on cream
  screen->onLastTry(6);
  auto& keys = *screen->keyboard();
  keys.setKeyNotInWord('Q');
  keys.setKeyOrange('W');
  run(1500);  // the last-try text has vanished
  Picture shot(shoot("game-every-state.png"));
  ASSERT_TRUE(shot.ok());
  const auto& g = screen->geometry();
  for (int col = 1; col <= 5; ++col) {
    const engine::Point c = g.centre(col, 4);
    const Rgb face = shot.content(c.x - 0.36 * g.w, c.y - 0.3 * g.h);
    EXPECT_GT(readableShare(shot, face, c.x, c.y, 0.22 * g.w, 0.3 * g.h), 0.08) << "the letter of tile " << col;
  }
  const engine::Point red = g.centre(3, 6), plain = g.centre(3, 5);
  EXPECT_GE(contrast(shot.content(red.x, red.y), shot.content(plain.x, plain.y)), 3) << "the last-try row";
  for (char letter : {'E', 'Q', 'W'}) {  // plain, not in the word, hinted
    const auto& k = keys.keys()[std::string(game::VaneKeyboardModule::alphabet).find(letter)];
    const Rgb face = shot.content(k.bnds.x - 0.3 * k.bnds.w, k.bnds.y + 0.3 * k.bnds.h);
    EXPECT_GT(readableShare(shot, face, k.bnds.x, k.bnds.y, 0.25 * k.bnds.w, 0.3 * k.bnds.h), 0.08)
        << "the letter of key " << letter;
  }
}

}  // namespace

// The clue reads in its bubble under its row, a long one shrunk to fit inside it. (The bubble
// hangs into the row below, which under the cursor is always still empty.)
TEST_F(GameScreenShot, TheClueFitsItsBubbleUnderItsRow) {
  const auto& g = screen->geometry();
  for (const char* clue : {"FUTURE", "TRANSPORTATION"}) {
    screen->showClueWord(clue, 1);
    run(100);
    const engine::Bounds bubble = screen->clueBubble()->contentBounds();
    const engine::Bounds text = screen->clueText()->contentBounds();
    EXPECT_NEAR((text.xMin + text.xMax) / 2, (bubble.xMin + bubble.xMax) / 2, 1) << clue;
    EXPECT_GE(text.xMin, bubble.xMin + 6) << clue;
    EXPECT_LE(text.xMax, bubble.xMax - 6) << clue;
    EXPECT_GE(bubble.yMin, g.centre(3, 1).y) << "under its own row's letters: " << clue;
  }
  Picture shot(shoot("game-clue.png"));
  ASSERT_TRUE(shot.ok());
  const engine::Bounds bubble = screen->clueBubble()->contentBounds();
  const Rgb face = shot.content(bubble.xMin + 10, (bubble.yMin + bubble.yMax) / 2 + 3);
  EXPECT_GT(readableShare(shot, face, (bubble.xMin + bubble.xMax) / 2, (bubble.yMin + bubble.yMax) / 2 + 2, 40, 4), 0.08)
      << "the clue's letters stand out from the bubble";
}

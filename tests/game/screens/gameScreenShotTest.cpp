// Real frames of the tutorial match in a window (under Xvfb): the board mid-turn and the
// found-word sequence. With TINDRAL_SHOT_DIR set, the pictures are kept there.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "app.h"
#include "data/dictionarySingleton.h"
#include "engine/backends/sdl/sdlBackend.h"
#include "scenes/game.h"
#include "storyboard/storyboard.h"
#include "support/pngShot.h"
#include "support/testEngine.h"
#include "support/windowRuntime.h"

namespace {

using Rgb = testing_support::Rgba;
using Picture = testing_support::Png;

int brightness(Rgb c) { return (c.r + c.g + c.b) / 3; }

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

}  // namespace

// One frame of the game screen during the found-word sequence: the tutorial board full of
// tiles that all bounce, the sequence's own curtain, stars, shine and closings, and 25
// falling letters over it; headless update and a renderer's traversal of the tree.
#include <benchmark/benchmark.h>

#include "animations/primitives.h"
#include "app.h"
#include "data/dictionarySingleton.h"
#include "engine/runtime.h"
#include "particles/letterFall.h"
#include "scenes/game.h"
#include "startup/constants.h"
#include "state/guessData.h"
#include "storyboard/storyboard.h"
#include "support/traverse.h"

namespace {


// Builds the result of a guess with all five letters in place, each worth 50 points and already
// added to the score. Columns count from 1 and the string from 0, hence word[c - 1].
std::shared_ptr<game::GuessData> foundRow() {
  auto r = std::make_shared<game::GuessData>();
  const std::string word = "LATER";
  for (int c = 1; c <= 5; ++c) {
    game::LetterMark m;
    m.letter = word[c - 1];
    m.isInPlace = true;
    m.addedToScore = true;
    m.score = 50;
    r->at(c) = m;
  }
  r->isWordFound = true;
  return r;
}

void BM_GameFrameWordFound(benchmark::State& state) {
  engine::RuntimeConfig cfg;
  cfg.resourceDir = TINDRAL_RESOURCE_DIR;
  cfg.documentsDir = "/tmp/tindral-bench/documents";
  cfg.tempDir = "/tmp/tindral-bench/tmp";
  engine::Runtime rt(cfg, std::make_unique<engine::VirtualClock>(), std::make_unique<engine::HeadlessBackend>());
  game::App app(rt);
  app.start();
  app.dictionarySingleton().loadTutorialDictionary();
  app.storyboard().init();
  game::SceneChangeOptions o;
  o.params.isTutorialMatch = true;
  o.params.exitSceneCmd = [] {};
  app.storyboard().gotoScene("scenes.game", o);
  // Gives the scene change 40 frames to finish before the screen is looked up; without a screen
  // the benchmark stops with an error.
  for (int i = 0; i < 40; ++i) rt.step();
  auto scene = std::dynamic_pointer_cast<game::GameScene>(app.storyboard().getScene("scenes.game"));
  if (!scene || !scene->screen()) {
    state.SkipWithError("no game screen");
    return;
  }
  game::GameScreen& screen = *scene->screen();

  auto params = std::make_shared<game::Particle::Params>();
  params->group = screen.group();
  params->enabled = true;
  auto letters = game::LetterFall::create(app, params);
  letters->addParticle();
  // Lets the letters fall for 120 untimed frames, so the timed loop does not begin with an empty
  // sky.
  for (int i = 0; i < 120; ++i) rt.step();

  // Starts as true so that the first timed frame launches the sequence. Each later launch waits
  // for the onDoRender callback to set it again.
  bool renderOver = true;
  auto startRender = [&] {
    // Cleared before the callback is handed over, so a callback that ran at once would not have
    // its result overwritten.
    renderOver = false;
    screen.clearGrid();
    for (int row = 1; row <= 6; ++row)
      for (int col = 1; col <= 5; ++col) screen.drawNotValidatedLetter("LATER"[col - 1], col, row);
    // Row 6 is the found word; the loop above has already put letters in all 30 cells, this row
    // included.
    screen.onWordRenderData(foundRow(), 6);
    screen.onDoRender([&] { renderOver = true; });
  };
  // Every tile on the board bounces again as soon as its last bounce is over.
  auto bounces = rt.performWithDelay(
      app.constants().tileTotalAnimTime,
      [&] {
        for (int row = 1; row <= 6; ++row)
          for (int col = 1; col <= 5; ++col) {
            // Tiles are fetched anew on every round because startRender clears and redraws the
            // grid between rounds. Cells without a tile or letter, and hidden tiles, are skipped.
            auto tile = screen.tileAt(col, row);
            auto text = screen.letterAt(col, row);
            if (tile && text && tile->isVisible) app.primitives().animateTileBounce(tile, text);
          }
      },
      0);

  std::size_t objects = 0;
  for (auto _ : state) {
    // The relaunch falls inside the timed frame, so its cost is part of the average.
    if (renderOver) startRender();
    rt.step();
    objects = bench_support::traverse(rt.stage(), engine::Affine{}, 1.0);
    benchmark::DoNotOptimize(objects);
  }
  // The timer's function refers to locals of this benchmark, so it is stopped before they go out
  // of scope.
  bounces.cancel();
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["particles"] = letters->count();
  state.counters["animations"] = static_cast<double>(app.primitives().runningCount());
  letters->removeSelf();
}
BENCHMARK(BM_GameFrameWordFound)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

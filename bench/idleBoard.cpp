// The tutorial board left alone in a real window (run it under Xvfb or on a desktop):
// - a frame in which nothing changed (the cursor's pulse stopped): the main thread's work;
// - ten seconds of real time with the cursor pulsing, as a player leaves it: the process's
//   CPU time (cpuSeconds) and the frames actually drawn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "app.h"
#include "data/dictionarySingleton.h"
#include "engine/backends/sdl/sdlBackend.h"
#include "engine/runtime.h"
#include "scenes/game.h"
#include "storyboard/storyboard.h"

namespace {

struct Board {
  engine::SdlBackend* window = nullptr;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<game::App> app;
  std::shared_ptr<game::GameScreen> screen;

  explicit Board(std::unique_ptr<engine::Clock> clock) {
    if (!std::getenv("DISPLAY")) return;
    engine::RuntimeConfig cfg;
    cfg.resourceDir = TINDRAL_RESOURCE_DIR;
    cfg.documentsDir = "/tmp/tindral-bench/documents";
    cfg.tempDir = "/tmp/tindral-bench/tmp";
    auto b = std::make_unique<engine::SdlBackend>();
    window = b.get();
    try {
      rt = std::make_unique<engine::Runtime>(cfg, std::move(clock), std::move(b));
    } catch (const std::exception&) {
      return;
    }
    app = std::make_unique<game::App>(*rt);
    app->start();
    app->dictionarySingleton().loadTutorialDictionary();
    app->storyboard().init();
    game::SceneChangeOptions o;
    o.params.isTutorialMatch = true;
    o.params.exitSceneCmd = [] {};
    app->storyboard().gotoScene("scenes.game", o);
    for (int i = 0; i < 60; ++i) rt->step();
    auto scene = std::dynamic_pointer_cast<game::GameScene>(app->storyboard().getScene("scenes.game"));
    if (scene) screen = scene->screen();
  }
  ~Board() {
    screen.reset();
    app.reset();
    rt.reset();
  }
};

double cpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void BM_IdleBoardFrameWithNothingChanged(benchmark::State& state) {
  Board b(std::make_unique<engine::VirtualClock>());
  if (!b.screen) {
    state.SkipWithError("no window or no game screen");
    return;
  }
  b.screen->setCursorVisible(false);
  for (int i = 0; i < 10; ++i) b.rt->step();
  const long drawn = b.window->framesDrawn();
  for (auto _ : state) b.rt->step();
  state.counters["framesDrawn"] = static_cast<double>(b.window->framesDrawn() - drawn);
}
BENCHMARK(BM_IdleBoardFrameWithNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_IdleBoardTenSeconds(benchmark::State& state) {
  Board b(std::make_unique<engine::RealClock>());
  if (!b.screen) {
    state.SkipWithError("no window or no game screen");
    return;
  }
  for (auto _ : state) {
    const long drawn = b.window->framesDrawn();
    const double cpu = cpuSeconds();
    for (int i = 0; i < 300; ++i) b.rt->step();  // 10 s at 30 frames a second
    state.counters["cpuSeconds"] = cpuSeconds() - cpu;
    state.counters["framesDrawn"] = static_cast<double>(b.window->framesDrawn() - drawn);
    state.counters["renderer"] = b.window->rendererName() == "software" ? 1 : 0;
  }
}
BENCHMARK(BM_IdleBoardTenSeconds)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

// The tutorial board left alone in a real window (run it under Xvfb or on a desktop), as a
// player reaches it: over the start-up background that lies behind every scene.
// - a frame in which nothing changed (the cursor's pulse stopped): the main thread's work;
// - ten seconds of real time with the cursor pulsing, as a player leaves it: the process's
//   CPU time (cpuSeconds; goal under 0.3 s), the frames actually drawn and the share of the
//   view's pixels a drawn frame drew over.
// bench/idleGame.sh measures the same in the real game.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "app.h"
#include "data/dictionarySingleton.h"
#include "engine/backends/sdl/sdlBackend.h"
#include "engine/runtime.h"
#include "engine/render/renderer.h"
#include "scenes/game.h"
#include "startup/boot.h"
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
    app->boot().showBackground();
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
    double pixels = 0;
    for (int i = 0; i < 300; ++i) {  // 10 s at 30 frames a second
      const long before = b.window->framesDrawn();
      b.rt->step();
      if (b.window->framesDrawn() != before) pixels += static_cast<double>(b.window->renderer()->stats().pixelsDrawn);
    }
    const double frames = static_cast<double>(b.window->framesDrawn() - drawn);
    const auto& s = b.rt->screen();
    state.counters["cpuSeconds"] = cpuSeconds() - cpu;
    state.counters["goalCpuSeconds"] = 0.3;
    state.counters["framesDrawn"] = frames;
    state.counters["drawnShare"] = frames > 0 ? pixels / frames / (static_cast<double>(s.pixelWidth) * s.pixelHeight) : 0;
    state.counters["renderer"] = b.window->rendererName() == "software" ? 1 : 0;
  }
}
BENCHMARK(BM_IdleBoardTenSeconds)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

// Start-up, as a first-run player meets it. A new App on a cold engine (fresh folders, an empty
// image cache) to the first drawn frame of the tutorial's page 1: the boot, the sheets and the
// three layouts the page needs, drawn offscreen by SDL's software renderer. Goal: under 120 ms.
// Then page 1's button to the first key the tutorial match takes: the 500 ms slide runs on the
// virtual clock, so the time measured is the work alone. Goal: under 20 ms.
// The game server's address is a closed loopback port: nothing waits on the network.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app.h"
#include "engine/overlays/overlayView.h"
#include "engine/render/frame.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "modules/layoutModule.h"
#include "scenes/game.h"
#include "scenes/tutorial.h"
#include "screens/gameScreen.h"
#include "screens/tutorialScreen.h"
#include "startup/boot.h"
#include "storyboard/storyboard.h"

namespace {

namespace fs = std::filesystem;

int closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

const fs::path root = fs::temp_directory_path() / "tindral-bench-startup";

// One first run: folders wiped, a new engine and App, nothing loaded yet.
struct FirstRun {
  static engine::RuntimeConfig config() {
    fs::remove_all(root);
    fs::create_directories(root / "documents");
    fs::create_directories(root / "tmp");
    engine::RuntimeConfig cfg;
    cfg.resourceDir = TINDRAL_RESOURCE_DIR;
    cfg.documentsDir = (root / "documents").string();
    cfg.tempDir = (root / "tmp").string();
    return cfg;
  }
  static game::AppOptions options() {
    game::AppOptions o;
    o.serverHost = "127.0.0.1:" + std::to_string(closedPort());
    o.watchReachability = false;
    return o;
  }
  FirstRun()
      : rt(config(), std::make_unique<engine::VirtualClock>(), std::make_unique<engine::HeadlessBackend>()),
        app(rt, options()) {}

  std::shared_ptr<game::TutorialScreen> tutorial() {
    auto s = std::dynamic_pointer_cast<game::TutorialScene>(app.storyboard().getScene("scenes.tutorial"));
    return s ? s->screen() : nullptr;
  }
  std::shared_ptr<game::GameScreen> gameScreen() {
    auto s = std::dynamic_pointer_cast<game::GameScene>(app.storyboard().getScene("scenes.game"));
    return s ? s->screen() : nullptr;
  }
  // Frames until page 1 is the current scene; false after 100 frames.
  bool toPageOne() {
    app.start();
    app.boot().boot();
    for (int i = 0; i < 100; ++i) {
      if (app.storyboard().getCurrentSceneName() == "scenes.tutorial" && tutorial()) return true;
      rt.step();
    }
    return false;
  }

  engine::Runtime rt;
  game::App app;
};

// An offscreen 640 x 960 target with its own renderer over the run's (cold) image cache.
struct Offscreen {
  explicit Offscreen(engine::Runtime& rt)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888)),
        soft(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr),
        renderer(soft ? std::make_unique<engine::render::Renderer>(soft, rt.images(), rt.fonts()) : nullptr),
        overlays(rt) {}
  ~Offscreen() {
    renderer.reset();
    if (soft) SDL_DestroyRenderer(soft);
    if (surface) SDL_FreeSurface(surface);
  }
  void draw(engine::Runtime& rt) {
    engine::render::drawFrame(rt, *renderer, overlays);
    SDL_RenderFlush(soft);
  }
  SDL_Surface* surface;
  SDL_Renderer* soft;
  std::unique_ptr<engine::render::Renderer> renderer;
  engine::OverlayView overlays;
};

void BM_NewAppToFirstFrameOfPageOne(benchmark::State& state) {
  long objects = 0;
  double decodedMB = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<FirstRun>();
    Offscreen out(run->rt);
    if (!out.renderer) {
      state.SkipWithError(SDL_GetError());
      return;
    }
    state.ResumeTiming();
    if (!run->toPageOne()) {
      state.SkipWithError("page 1 never came");
      return;
    }
    out.draw(run->rt);
    state.PauseTiming();
    objects = out.renderer->stats().objectsDrawn;
    decodedMB = static_cast<double>(run->rt.images().bytes()) / (1024.0 * 1024.0);
    run.reset();
    state.ResumeTiming();
  }
  state.counters["objectsDrawn"] = static_cast<double>(objects);
  state.counters["decodedMB"] = decodedMB;
}
BENCHMARK(BM_NewAppToFirstFrameOfPageOne)->Unit(benchmark::kMillisecond);

// Taps the object's middle on the run's engine.
void tapObject(engine::Runtime& rt, const engine::DisplayObjectPtr& o) {
  const engine::Bounds b = o->contentBounds();
  const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  rt.injectTouch(0, engine::TouchPhase::began, x, y);
  rt.injectTouch(0, engine::TouchPhase::ended, x, y);
}

void BM_PageOneButtonToTheMatchsFirstKey(benchmark::State& state) {
  double slideMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<FirstRun>();
    if (!run->toPageOne()) {
      state.SkipWithError("page 1 never came");
      return;
    }
    for (int i = 0; i < 10; ++i) run->rt.step();
    auto done = run->tutorial()->doneArea();
    state.ResumeTiming();
    const double start = run->rt.getTimer();
    tapObject(run->rt, done);
    // The first key the match takes: the keyboard's Q typed into the first open cell (the
    // first row gives its first letter).
    bool taken = false;
    for (int i = 0; i < 200 && !taken; ++i) {
      run->rt.step();
      auto screen = run->gameScreen();
      if (!screen || run->app.storyboard().getCurrentSceneName() != "scenes.game" || screen->isInputBlocked()) continue;
      tapObject(run->rt, screen->layout()->button("inst_buttonKBoard"));
      run->rt.step();
      auto letter = screen->letterAt(2, 1);
      taken = letter && letter->text() == "Q";
    }
    state.PauseTiming();
    slideMs = run->rt.getTimer() - start;
    if (!taken) {
      state.SkipWithError("the match took no key");
      return;
    }
    run.reset();
    state.ResumeTiming();
  }
  state.counters["virtualMs"] = slideMs;
}
BENCHMARK(BM_PageOneButtonToTheMatchsFirstKey)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

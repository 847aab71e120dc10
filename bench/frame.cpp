// One engine frame over a 2,000-object tree with 200 running transitions: timers,
// transitions, a tap (its touch's start and end, each hit tested) and a full transform
// traversal. Goal: under 0.2 ms (goalUs).
#include <benchmark/benchmark.h>

#include <functional>

#include "engine/runtime.h"
#include "support/traverse.h"

namespace {


void BM_Frame(benchmark::State& state) {
  engine::RuntimeConfig cfg;
  cfg.documentsDir = "/tmp/tindral-bench/documents";
  cfg.tempDir = "/tmp/tindral-bench/tmp";
  auto clock = std::make_unique<engine::VirtualClock>();
  engine::Runtime rt(cfg, std::move(clock), std::make_unique<engine::HeadlessBackend>());
  std::vector<std::shared_ptr<engine::Rect>> rects;
  // 40 groups of 49 rects: 2,000 objects with the stage's groups.
  for (int g = 0; g < 40; ++g) {
    auto group = rt.newGroup();
    group->x = (g % 8) * 40;
    group->y = (g / 8) * 90;
    for (int i = 0; i < 49; ++i) {
      auto r = rt.newRect(group.get(), (i % 7) * 5, (i / 7) * 12, 4, 10);
      r->addTouchListener([](engine::TouchEvent&) { return false; });
      rects.push_back(r);
    }
  }
  std::function<void(std::size_t)> animate = [&](std::size_t i) {
    engine::TransitionParams p;
    p.props.x = rects[i]->x + 1;
    p.props.alpha = rects[i]->alpha > 0.5 ? 0.3 : 1.0;
    p.time = 300 + static_cast<double>(i % 7) * 50;
    p.easing = "inOutQuad";
    p.onComplete = [&animate, i] { animate(i); };
    rt.to(rects[i], p);
  };
  for (std::size_t i = 0; i < 200; ++i) animate(i * 9);
  for (int i = 0; i < 50; ++i) rt.performWithDelay(100 + i, [] {}, 0);
  double y = 0;
  for (auto _ : state) {
    rt.step();
    rt.injectTouch(0, engine::TouchPhase::began, 160, y);
    rt.injectTouch(0, engine::TouchPhase::ended, 160, y);
    y = y > 470 ? 0 : y + 7;
    benchmark::DoNotOptimize(bench_support::traverse(rt.stage(), engine::Affine{}, 1.0));
  }
  state.counters["transitions"] = static_cast<double>(rt.transitions().activeCount());
  state.counters["goalUs"] = 200;
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

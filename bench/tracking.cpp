// 1,000 tracking events through the telemetry facade, the platform SDK bridge (name and
// key lookups, the secret mask) and the stand-in's outbox append: one write per event, no
// sync. The outbox is emptied between rounds so it never reaches its bound.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app.h"
#include "engine/runtime.h"
#include "plugins/tovaWrapper.h"
#include "sdk/platformSdk.h"
#include "startup/tapi.h"

namespace {

void BM_TrackingEvents(benchmark::State& state) {
  std::filesystem::remove_all("/tmp/tindral-bench/tracking");
  engine::RuntimeConfig cfg;
  cfg.resourceDir = TINDRAL_RESOURCE_DIR;
  cfg.documentsDir = "/tmp/tindral-bench/tracking/documents";
  cfg.tempDir = "/tmp/tindral-bench/tracking/tmp";
  std::filesystem::create_directories(cfg.documentsDir);
  std::filesystem::create_directories(cfg.tempDir);
  engine::Runtime rt(cfg, std::make_unique<engine::VirtualClock>(), std::make_unique<engine::HeadlessBackend>());
  game::App app(rt);
  app.start();
  app.tovaWrapper().init();
  auto* sdk = app.tovaWrapper().sdk();
  if (!sdk || !app.tovaWrapper().hasHandler()) {
    state.SkipWithError("no platform SDK");
    return;
  }
  auto& tapi = app.tapi();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      if (i % 2) tapi.onWordFound("CRANE", i % 6 + 1);
      else tapi.onInvalidWordWarning("LATER", "ABCDE");
    }
    state.PauseTiming();
    sdk->outbox().dropThrough(sdk->outbox().nextSeq());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TrackingEvents)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

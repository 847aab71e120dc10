// The scrolling table view, headless: 1,000 rows of mixed heights, each drawn as a sprite and
// two texts. Goals: the first frame under 1 ms and at most a tenth of drawing every row at
// once; a fling from top to bottom at a mean frame under 0.2 ms and a worst under 1 ms;
// replacing all rows with 10 changed draws only those 10 that are drawn (loaded).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/runtime.h"
#include "engine/widgets/tableView.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 1000;

std::unique_ptr<engine::Runtime> makeRuntime() {
  engine::RuntimeConfig cfg;
  cfg.resourceDir = TINDRAL_RESOURCE_DIR;
  cfg.documentsDir = "/tmp/tindral-bench/documents";
  cfg.tempDir = "/tmp/tindral-bench/tmp";
  return std::make_unique<engine::Runtime>(cfg, std::make_unique<engine::VirtualClock>(),
                                           std::make_unique<engine::HeadlessBackend>());
}

engine::TableRowSpec rowSpec(engine::Runtime& rt, int i, const std::string& stamp = "1") {
  engine::TableRowSpec s;
  s.height = 40 + (i * 37) % 50;  // 40 to 89
  s.id = i;
  s.key = std::to_string(i);
  s.stamp = stamp;
  s.rowColor = {0, 0, 0, 0};
  s.lineColor = {0, 0, 0, 0};
  s.onRender = [&rt, i](engine::TableRenderEvent& e) {
    engine::Image::SourceRect src{(i % 8) * 32, 0, 32, 32};
    auto icon = engine::Image::createFrame(e.view.get(), "/nonexistent/sheet.png", src, 40, 40);
    icon->x = 30;
    icon->y = e.height / 2;
    engine::Text::Options title;
    title.text = "Opponent " + std::to_string(i);
    title.fontSize = 15;
    rt.newText(e.view.get(), title, 60, 6);
    engine::Text::Options sub;
    sub.text = "Round " + std::to_string(i % 3 + 1) + " - your turn";
    sub.fontSize = 10;
    rt.newText(e.view.get(), sub, 60, e.height * 0.6);
  };
  return s;
}

engine::TableViewPtr makeList(engine::Runtime& rt, double renderDistance) {
  engine::TableView::Options o;
  o.top = 30;
  o.height = 450;
  o.hideBackground = true;
  o.renderDistance = renderDistance;
  auto tv = engine::TableView::create(rt, o, &rt.stage());
  for (int i = 0; i < kRows; ++i) tv->insertRow(rowSpec(rt, i));
  return tv;
}

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The first frame of a fresh list: lazily (rows within 250 of the view), and drawing every row.
void BM_TableFirstFrame(benchmark::State& state) {
  auto rt = makeRuntime();
  rt->step();  // fonts and the first frame's own set-up out of the way
  double lazy = 0, all = 0;
  long n = 0;
  for (auto _ : state) {
    auto tv = makeList(*rt, 250);
    auto t0 = Clock::now();
    rt->step();
    double ms = msSince(t0);
    lazy += ms;
    tv->removeSelf();
    auto every = makeList(*rt, 1e9);
    t0 = Clock::now();
    rt->step();
    all += msSince(t0);
    every->removeSelf();
    ++n;
    state.SetIterationTime(ms / 1000);
  }
  state.counters["lazy_ms"] = lazy / static_cast<double>(n);
  state.counters["every_row_ms"] = all / static_cast<double>(n);
  state.counters["ratio"] = lazy / all;
}
BENCHMARK(BM_TableFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Flings from the top until the end is reached: every frame of the drags and glides.
void BM_TableFling(benchmark::State& state) {
  auto rt = makeRuntime();
  auto tv = makeList(*rt, 250);
  rt->step();
  double worst = 0, total = 0;
  long frames = 0, flings = 0;
  int dragFrame = -1;
  for (auto _ : state) {
    if (!tv->isMoving() && dragFrame < 0) {
      if (tv->scrollY() >= tv->maxScrollY()) tv->scrollToY(0);  // back to the top at once
      else dragFrame = 0;
    }
    if (dragFrame == 0) rt->injectTouch(0, engine::TouchPhase::began, 160, 400);
    auto t0 = Clock::now();
    rt->step();
    if (dragFrame >= 0) {
      ++dragFrame;
      rt->injectTouch(0, dragFrame < 4 ? engine::TouchPhase::moved : engine::TouchPhase::ended, 160,
                      400 - 120.0 * dragFrame);
      if (dragFrame == 4) {
        dragFrame = -1;
        ++flings;
      }
    }
    double ms = msSince(t0);
    worst = std::max(worst, ms);
    total += ms;
    ++frames;
    state.SetIterationTime(ms / 1000);
  }
  state.counters["mean_ms"] = total / static_cast<double>(frames);
  state.counters["worst_ms"] = worst;
  state.counters["flings"] = static_cast<double>(flings);
}
BENCHMARK(BM_TableFling)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

// Replacing all 1,000 rows, 10 of them changed (3 of those drawn): the replacement and the
// next frame.
void BM_TableReplaceTenChanged(benchmark::State& state) {
  auto rt = makeRuntime();
  auto tv = makeList(*rt, 250);
  tv->scrollToY(3000);
  rt->step();
  // Rows drawn now: a few of them change, the rest of the changes lie far off.
  std::vector<int> changed;
  for (std::size_t i = 0; i < tv->getNumRows() && changed.size() < 3; ++i)
    if (tv->getRow(i)->isLoaded() && i % 2 == 0) changed.push_back(static_cast<int>(i));
  for (int i : {5, 100, 400, 600, 700, 800, 999}) changed.push_back(i);
  long drawn = 0, n = 0;
  int revision = 1;
  for (auto _ : state) {
    ++revision;
    std::vector<engine::TableRowSpec> specs;
    specs.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
      bool isChanged = std::find(changed.begin(), changed.end(), i) != changed.end();
      specs.push_back(rowSpec(*rt, i, isChanged ? std::to_string(revision) : "1"));
    }
    long before = tv->renderCount();
    auto t0 = Clock::now();
    tv->replaceRows(std::move(specs));
    rt->step();
    state.SetIterationTime(msSince(t0) / 1000);
    drawn += tv->renderCount() - before;
    ++n;
  }
  state.counters["rows_drawn"] = static_cast<double>(drawn) / static_cast<double>(n);
}
BENCHMARK(BM_TableReplaceTenChanged)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Building a game-screen-sized layout (top, plain and bottom pieces, 50 elements: sprites,
// buttons and placeholders) from its JSON files to display objects, as a scene change does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app.h"
#include "engine/runtime.h"
#include "modules/layoutModule.h"

namespace {

namespace fs = std::filesystem;

// Parent folders are created first because ofstream does not make them. The stream is a temporary,
// so it is flushed and closed by the end of the statement and the file can be read straight after.
void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// A sheet of 20 still sets, 92 x 91 each, and a layout of 50 elements over three pieces.
std::string makeResources() {
  fs::path root = fs::temp_directory_path() / "tindral-bench-layout";
  // Clears what an earlier run left, so the layout is built only from the files written below.
  fs::remove_all(root);
  engine::Json frames = engine::Json::array(), sets = engine::Json::array();
  for (int i = 0; i < 20; ++i) {
    std::string name = "set" + std::to_string(i);
    // Ten frames to a row: i = 13 lands at x = 276, y = 91.
    frames.push_back({{"name", name + "-1"},
                      {"textureRect", {{"x", (i % 10) * 92}, {"y", (i / 10) * 91}, {"width", 92}, {"height", 91}}},
                      {"spriteColorRect", {{"x", 0}, {"y", 0}}},
                      {"spriteSourceSize", {{"width", 92}, {"height", 91}}},
                      {"spriteTrimmed", false}});
    // startFrame counts from 1, so "set13" starts at frame 14.
    sets.push_back({{"name", name}, {"startFrame", i + 1}, {"frameCount", 1}, {"frameRate", 30},
                    {"xReference", -44}, {"yReference", -43.5}});
  }
  writeFile(root / "content/atlasses/benchSheet01.json",
            engine::Json{{"image", "content/atlasses/benchSheet01.png"}, {"durationScale", 1000}, {"frames", frames}, {"sets", sets}}
                .dump());
  // Runs on across the three pieces (0 to 11, 12 to 41, 42 to 49), which keeps element names
  // unique over the whole layout.
  int n = 0;
  auto piece = [&](int count, int layers) {
    engine::Json ls = engine::Json::array();
    for (int l = 0; l < layers; ++l) {
      engine::Json inst = engine::Json::array();
      // The division must come out even or elements are lost. The calls below give 3 x 4, 6 x 5
      // and 2 x 4, which makes 50.
      for (int i = 0; i < count / layers; ++i, ++n) {
        std::string set = "set" + std::to_string(n % 20);
        engine::Json e = {{"x", (n * 37) % 600}, {"y", (n * 53) % 900}, {"width", 88}, {"height", 87}};
        // Of the 50 elements, 5 are placeholders, 10 are buttons and 35 are sprites. Multiples of
        // 20 pass the button test too, but this branch takes them first.
        if (n % 10 == 0) {
          e["kind"] = "placeholder";
          e["name"] = "inst_text" + std::to_string(n);
        } else {
          e["kind"] = n % 4 == 0 ? "button" : "sprite";
          e["set"] = set;
          e["down"] = set;
          // Every third element stays unnamed. Element 1 gets "inst_" + "set1" + "1", the
          // "inst_set11" that both benchmarks look up, so changing this pattern means changing
          // them too.
          if (n % 3) e["name"] = "inst_" + set + std::to_string(n);
          if (n % 7 == 0) e["xScale"] = -1;
        }
        inst.push_back(e);
      }
      ls.push_back({{"name", "layer" + std::to_string(l)}, {"instances", inst}});
    }
    return engine::Json{{"layers", ls}}.dump();
  };
  writeFile(root / "content/variables.json", "{}");
  writeFile(root / "content/layouts/benchLayout-top.json", piece(12, 3));
  writeFile(root / "content/layouts/benchLayout.json", piece(30, 6));
  writeFile(root / "content/layouts/benchLayout-bottom.json", piece(8, 2));
  return root.string();
}

// Member order matters: res writes the files and must exist before the function that configures rt
// reads it, and app needs rt.
struct World {
  std::string res = makeResources();
  engine::Runtime rt{[this] {
                       engine::RuntimeConfig c;
                       c.resourceDir = res;
                       c.documentsDir = res + "/documents";
                       c.tempDir = res + "/tmp";
                       return c;
                     }(),
                     std::make_unique<engine::VirtualClock>(), std::make_unique<engine::HeadlessBackend>()};
  game::App app{rt};
  game::LayoutParams params() {
    game::LayoutParams p;
    p.group = rt.stage();
    p.layoutFile = "content.layouts.benchLayout";
    p.atlasFile = "content.atlasses.benchSheet";
    return p;
  }
};

// From the files: nothing keeps the pieces, so each build reads and parses them again.
void BM_LayoutFromJson(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    auto l = game::LayoutModule::create(w.params());
    benchmark::DoNotOptimize(l->element("inst_set11"));
    // The layout and its group are taken down inside the timed loop, so teardown is part of the
    // figure and the stage does not grow from one iteration to the next.
    l->removeSelf();
    l->group()->removeSelf();
  }
}
BENCHMARK(BM_LayoutFromJson)->Unit(benchmark::kMicrosecond);

// With the pieces cached by a layout that stays (two screens of one layout).
void BM_LayoutFromCachedPieces(benchmark::State& state) {
  World w;
  // Held until the benchmark returns, so the pieces stay in use throughout the loop. Its own build
  // is not timed.
  auto keep = game::LayoutModule::create(w.params());
  for (auto _ : state) {
    auto l = game::LayoutModule::create(w.params());
    benchmark::DoNotOptimize(l->element("inst_set11"));
    l->group()->removeSelf();
  }
}
BENCHMARK(BM_LayoutFromCachedPieces)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "state/guessRules.h"

namespace {

// Marking a guess: the work the turn does for every confirmed row.
void BM_markGuess(benchmark::State& state) {
  const std::array<std::pair<const char*, const char*>, 6> pairs{
      {{"APPLE", "PAPER"}, {"CRANE", "EERIE"}, {"ROBOT", "TOTEM"}, {"LEVEL", "LEMON"}, {"ALLOY", "LLAMA"},
       {"SASSY", "SHOTS"}}};
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& p = pairs[i++ % pairs.size()];
    auto g = game::guessRules::markGuess(p.second, p.first);
    benchmark::DoNotOptimize(g);
  }
}
BENCHMARK(BM_markGuess);

}  // namespace

BENCHMARK_MAIN();

// The dictionary: loading a 12,000-word list into the trie against building an
// unordered_set from the same file, looking words up in both, and the trie's memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/trie.h"
#include "engine/files.h"

namespace {

// The constructor fills both lists and writes the file; list() keeps a single instance, so the
// trie and the set load the same file and answer the same probes.
struct WordList {
  std::string path;
  std::vector<std::string> words;
  std::vector<std::string> probes;  // half words, half non-words

  WordList() {
    // The fixed seed gives the same words on each run with the same standard library, so timings
    // stay comparable.
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> letter(0, 25);
    auto randomWord = [&] {
      std::string w(5, 'A');
      for (auto& c : w) c = static_cast<char>('A' + letter(rng));
      return w;
    };
    std::unordered_set<std::string> seen;
    // Repeated draws are dropped. Out of 26^5 = 11,881,376 possible words they are rare, so the
    // loop ends soon.
    while (words.size() < 12000) {
      auto w = randomWord();
      if (seen.insert(w).second) words.push_back(w);
    }
    while (probes.size() < 4000) {
      // A pass adds two probes, so the size is even here and the index steps by 6: 0, 6, 12, up to
      // 3998 * 3 = 11994, still inside the 12,000 words.
      probes.push_back(words[probes.size() * 3]);
      std::string other;
      // Draws again while the word is in the list, so this probe is a sure miss.
      do other = randomWord();
      while (seen.count(other));
      probes.push_back(other);
    }
    auto dir = std::filesystem::temp_directory_path() / "tindral-bench";
    std::filesystem::create_directories(dir);
    path = (dir / "words12000.txt").string();
    // The stream closes as the constructor ends, so the text is written out before list() hands
    // over the path.
    std::ofstream out(path, std::ios::binary);
    for (auto& w : words) out << w << '\n';
  }
};

const WordList& list() {
  static WordList l;
  return l;
}

std::unordered_set<std::string> buildSet(const std::string& path) {
  std::unordered_set<std::string> set;
  auto text = engine::readFile(path);
  std::size_t pos = 0;
  while (pos < text->size()) {
    auto end = text->find('\n', pos);
    // A last line without a newline runs to the end of the text; pos then passes the size and the
    // loop stops.
    if (end == std::string::npos) end = text->size();
    set.emplace(text->substr(pos, end - pos));
    pos = end + 1;
  }
  return set;
}

void BM_LoadTrie(benchmark::State& state) {
  const auto& l = list();
  for (auto _ : state) {
    auto trie = game::data::Trie::create(l.path);
    benchmark::DoNotOptimize(trie);
  }
  // One more trie is built outside the timing, since the loop's variable is gone by now.
  auto trie = game::data::Trie::create(l.path);
  state.counters["bytes"] = static_cast<double>(trie->memoryBytes());
  state.counters["bytesGoal"] = 2.0 * 1024 * 1024;
}
BENCHMARK(BM_LoadTrie)->Unit(benchmark::kMicrosecond);

void BM_LoadSetBaseline(benchmark::State& state) {
  const auto& l = list();
  for (auto _ : state) {
    auto set = buildSet(l.path);
    benchmark::DoNotOptimize(set);
  }
}
BENCHMARK(BM_LoadSetBaseline)->Unit(benchmark::kMicrosecond);

void BM_IsWordTrie(benchmark::State& state) {
  const auto& l = list();
  auto trie = game::data::Trie::create(l.path);
  for (auto _ : state)
    for (const auto& w : l.probes) benchmark::DoNotOptimize(trie->isWord(w));
  // One iteration looks up all 4,000 probes, so the reported rate is in lookups, not passes.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * l.probes.size()));
}
BENCHMARK(BM_IsWordTrie);

void BM_ContainsSetBaseline(benchmark::State& state) {
  const auto& l = list();
  auto set = buildSet(l.path);
  for (auto _ : state)
    for (const auto& w : l.probes) benchmark::DoNotOptimize(set.contains(w));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * l.probes.size()));
}
BENCHMARK(BM_ContainsSetBaseline);

}  // namespace

BENCHMARK_MAIN();

// Building 200 matches with their rounds from a JSON answer, beside decoding the answer: by
// the fast parser as the list handlers decode it, and by the DOM parser for scale.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>

#include "data/matchDataModule.h"
#include "engine/clock.h"
#include "network/answerDecoder.h"

namespace {

using game::data::Json;

Json roundObject(int qvid, int round) {
  return Json{{"roundid", round},
              {"qvid", qvid},
              {"score", 120 * round},
              {"attemptcounter", 2},
              {"currentattempt", 7},
              {"huntedwordindex", 1},
              {"words", Json::array({{{"word", "LATER"}, {"hint", "not now"}},
                                     {{"word", "CRANE"}, {"hint", "a tall bird"}},
                                     {{"word", "PIANO"}, {"hint", "keys"}}})},
              {"poweruplist", Json::array({{{"typeid", 0}, {"charge", 1}}, {{"typeid", 2}, {"charge", 3}}})},
              {"yellowletter", Json::array({1, 3, 4})}};
}

// 200 game objects, each with the six round objects of two players over three rounds.
const std::string& answer() {
  static const std::string text = [] {
    Json games = Json::array();
    for (int i = 0; i < 200; ++i) {
      Json chart = Json::array();
      for (int r = 0; r < 3; ++r)
        chart.push_back({{"turnindex", r}, {"attempt1", 300}, {"attempt2", 250}, {"attempt3", 200},
                         {"attempt4", 150}, {"attempt5", 100}, {"attempt6", 50}, {"word", 100}});
      Json rounds = Json::array();
      for (int r = 0; r < 3; ++r)
        for (int p : {1, 1000 + i}) rounds.push_back(roundObject(p, r));
      games.push_back({{"gameid", 5000 + i}, {"qvid", 1}, {"fqvid", 1000 + i}, {"nextqvid", i % 2 ? 1 : 1000 + i},
                       {"currentround", i % 3}, {"name", "match " + std::to_string(i)}, {"forfeit", false},
                       {"forfeitqvid", 0}, {"lastupdate", 1700000000000.0 + i * 1000}, {"randompopup", false},
                       {"israndom", i % 2 == 0}, {"facebookid", "fb1"}, {"friendfacebookid", "fb" + std::to_string(i)},
                       {"scoreqvid", 0}, {"scorefqvid", 0}, {"scoringchart", chart}, {"onepowerupcost", 10},
                       {"twopowerupcost", 20}, {"threepowerupcost", 30}, {"rounds", rounds}});
    }
    return Json{{"games", games}}.dump();
  }();
  return text;
}

// What the model does with an answer the request layer has decoded (a view of either parser's).
void buildAll(const game::data::JsonView& parsed, engine::Clock& clock) {
  game::data::PlayerDataModule players;
  game::data::MatchDataModule matches([&]() -> game::data::PlayerDataModule& { return players; }, clock);
  static constexpr std::array<std::string_view, 1> roundsKey{"rounds"};
  game::data::memberOf(parsed, "games").forEachElement([&](const game::data::JsonView& game) {
    auto m = matches.createFromTable(game);
    std::vector<game::data::RoundPtr> rounds;
    game::data::membersOf(game, roundsKey)[0].forEachElement([&](const game::data::JsonView& r) {
      rounds.push_back(game::data::RoundData::createFromServerData(m->id, r));
    });
    m->setRounds(rounds);
    matches.insertActiveMatch(m);
  });
  matches.sortActives(*players.localPlayer1());
  benchmark::DoNotOptimize(matches.activeMatchesLength());
}

// The goal: under 3 ms for 200 matches with their rounds, from the fast decode (1 ms at best).
void BM_BuildMatchesFromAnswer(benchmark::State& state) {
  engine::VirtualClock clock;
  game::AnswerDocument doc;
  auto parsed = doc.decodeObject(answer());
  for (auto _ : state) buildAll(parsed, clock);
  state.counters["goalMs"] = 3;
}
BENCHMARK(BM_BuildMatchesFromAnswer)->Unit(benchmark::kMillisecond);

// The same from the DOM parser's tree (the small answers and the tests read that one).
void BM_BuildMatchesFromDom(benchmark::State& state) {
  engine::VirtualClock clock;
  Json parsed = Json::parse(answer());
  for (auto _ : state) buildAll(parsed, clock);
}
BENCHMARK(BM_BuildMatchesFromDom)->Unit(benchmark::kMillisecond);

// The guarded decode the list handlers run (size, depth, a top-level object). The goal:
// under 3 ms for the 492 KB answer (0.5 ms at best).
void BM_DecodeAnswer(benchmark::State& state) {
  game::AnswerDocument doc;
  for (auto _ : state) benchmark::DoNotOptimize(doc.decodeObject(answer()));
  state.counters["answerBytes"] = static_cast<double>(answer().size());
  state.counters["goalMs"] = 3;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answer().size()));
}
BENCHMARK(BM_DecodeAnswer)->Unit(benchmark::kMillisecond);

// The DOM parser's decode of the same text, for scale.
void BM_DecodeAnswerBaseline(benchmark::State& state) {
  for (auto _ : state) {
    Json parsed = Json::parse(answer());
    benchmark::DoNotOptimize(parsed);
  }
  state.counters["answerBytes"] = static_cast<double>(answer().size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answer().size()));
}
BENCHMARK(BM_DecodeAnswerBaseline)->Unit(benchmark::kMillisecond);

void BM_DecodeAndBuild(benchmark::State& state) {
  engine::VirtualClock clock;
  game::AnswerDocument doc;
  for (auto _ : state) buildAll(doc.decodeObject(answer()), clock);
  state.counters["goalMs"] = 3;
}
BENCHMARK(BM_DecodeAndBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

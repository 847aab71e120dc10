// Building 200 matches with their rounds from a JSON answer, beside decoding the answer.
#include <benchmark/benchmark.h>

#include <string>

#include "data/matchDataModule.h"
#include "engine/clock.h"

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

// What the model does with an answer the request layer has decoded.
void buildAll(const Json& parsed, engine::Clock& clock) {
  game::data::PlayerDataModule players;
  game::data::MatchDataModule matches([&]() -> game::data::PlayerDataModule& { return players; }, clock);
  for (const auto& game : parsed["games"]) {
    auto m = matches.createFromTable(game);
    std::vector<game::data::RoundPtr> rounds;
    for (const auto& r : game["rounds"]) rounds.push_back(game::data::RoundData::createFromServerData(m->id, r));
    m->setRounds(rounds);
    matches.insertActiveMatch(m);
  }
  matches.sortActives(*players.localPlayer1());
  benchmark::DoNotOptimize(matches.activeMatchesLength());
}

// The goal: under 5 ms for 200 matches with their rounds.
void BM_BuildMatchesFromAnswer(benchmark::State& state) {
  engine::VirtualClock clock;
  Json parsed = Json::parse(answer());
  for (auto _ : state) buildAll(parsed, clock);
  state.counters["goalMs"] = 5;
}
BENCHMARK(BM_BuildMatchesFromAnswer)->Unit(benchmark::kMillisecond);

// The request layer's decoding of the same answer text, for scale.
void BM_DecodeAnswerBaseline(benchmark::State& state) {
  for (auto _ : state) {
    Json parsed = Json::parse(answer());
    benchmark::DoNotOptimize(parsed);
  }
  state.counters["answerBytes"] = static_cast<double>(answer().size());
}
BENCHMARK(BM_DecodeAnswerBaseline)->Unit(benchmark::kMillisecond);

void BM_DecodeAndBuild(benchmark::State& state) {
  engine::VirtualClock clock;
  for (auto _ : state) buildAll(Json::parse(answer()), clock);
}
BENCHMARK(BM_DecodeAndBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

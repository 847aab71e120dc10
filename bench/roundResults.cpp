// The per-word round results of 2 x 15 attempts with power-ups, beside the two attempt walks
// they read; and the summary's sheet (cells and totals) of a finished match.
#include <benchmark/benchmark.h>

#include "data/matchDataModule.h"
#include "engine/clock.h"
#include "screens/buildRoundResults.h"
#include "screens/summaryRules.h"

namespace {

using game::data::Json;

// Holds one match in memory with both players' words, attempts and power-up history filled in from
// server-shaped JSON. The member order matters: `matches` takes `clock` and a lambda that reads
// `players`, so both are declared, and therefore constructed, before it.
struct Model {
  engine::VirtualClock clock;
  game::data::PlayerDataModule players{[](const std::string& k, const std::vector<std::string>&) { return k; }};
  game::data::MatchDataModule matches{[this]() -> game::data::PlayerDataModule& { return players; }, clock};
  game::data::MatchPtr match;

  Model() {
    players.localPlayer1()->updateServerData(Json{{"qvid", 1}});
    Json g = {{"gameid", 7}, {"qvid", 1}, {"fqvid", 2}, {"nextqvid", 1}, {"currentround", 3}, {"name", "m"},
              {"forfeit", false}, {"forfeitqvid", 0}, {"lastupdate", 1}, {"randompopup", false}, {"israndom", true}};
    match = matches.createFromTable(g);
    // Nine guesses serve fifteen attempts through `n % 9`, so attempts 9 to 14 repeat the first
    // six words, CRANE to GHOST.
    const char* guesses[] = {"CRANE", "LATER", "MOUSE", "PLANT", "BRICK", "GHOST", "TABLE", "CHAIR", "SOUND"};
    for (int qvid : {1, 2}) {
      Json words = Json::array();
      for (const char* w : {"LATER", "PLANT", "CHAIR", "SOUND", "MOUSE", "GHOST", "BRICK", "TABLE"})
        words.push_back({{"word", w}, {"hint", "h"}});
      // The JSON carries round id 0, while the calls on `match` below and in the benchmarks ask
      // for round 1.
      Json r = {{"roundid", 0}, {"qvid", qvid}, {"score", 100}, {"attemptcounter", 0}, {"currentattempt", 15},
                {"huntedwordindex", 0}, {"words", words}, {"poweruplist", Json::array()}, {"yellowletter", Json::array()}};
      match->setRounds({game::data::RoundData::createFromServerData(match->id, r)});
      auto p = match->getPlayerEntry(game::data::Id(qvid));
      std::vector<game::data::AttemptData> atts;
      std::vector<game::data::PowerUpHistoryData> hist;
      for (int n = 0; n < 15; ++n) {
        // `specialaction` is 0 for attempts 4, 9 and 14 and 1 for the rest.
        atts.push_back(game::data::AttemptData::createFromServerData(
            match->id, p->kavoData.qvId,
            {{"roundid", 0}, {"attemptid", n}, {"score", 10}, {"specialaction", n % 5 == 4 ? 0 : 1},
             {"wordattempt", guesses[n % 9]}}));
        // Three entries share each word index and take the types 0, 1 and 2 in turn: n = 7 gives
        // type 1 on word 2, and the last, n = 14, type 2 on word 4.
        hist.push_back(game::data::PowerUpHistoryData::createFromServerData(
            {{"typeid", n % 3}, {"qvid", qvid}, {"turnindex", 0}, {"currentattempt", n}, {"huntedwordindex", n / 3}}));
      }
      match->setAttempts(1, *p, atts);
      match->setPowerUpHistory(1, *p, hist);
    }
  }
};

// Built on the first call and then shared by the benchmarks here. They call it before their timing
// loop, so the set-up is not measured, and a benchmark that changed the match would change the
// input of those after it.
Model& model() {
  static Model m;
  return m;
}

void BM_BuildRoundResults(benchmark::State& state) {
  auto& m = model();
  for (auto _ : state) benchmark::DoNotOptimize(game::buildRoundResults(*m.match, 1));
}
BENCHMARK(BM_BuildRoundResults);

// What buildRoundResults reads: both players' attempt walks.
void BM_TwoAttemptWalks(benchmark::State& state) {
  auto& m = model();
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.match->getRoundAttemptIter(1, *m.match->getPlayerEntry(m.match->player1)));
    benchmark::DoNotOptimize(m.match->getRoundAttemptIter(1, *m.match->getPlayerEntry(m.match->player2)));
  }
}
BENCHMARK(BM_TwoAttemptWalks);

// One iteration covers six cells (two players, three rounds) and two totals, with local player 1
// as the viewer throughout. The fixture sets attempts for round 1 only.
void BM_SummarySheet(benchmark::State& state) {
  auto& m = model();
  auto local = m.players.localPlayer1();
  for (auto _ : state)
    for (const auto& id : {m.match->player1, m.match->player2}) {
      auto p = m.match->getPlayerEntry(id);
      for (int r = 1; r <= 3; ++r) benchmark::DoNotOptimize(game::summary::getRoundCellText(*m.match, *p, *local, r));
      benchmark::DoNotOptimize(game::summary::getTotalText(*m.match, *p, *local));
    }
}
BENCHMARK(BM_SummarySheet);

}  // namespace

BENCHMARK_MAIN();

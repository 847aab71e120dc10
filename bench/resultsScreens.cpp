// The round results and the game summary on the whole app, headless, logging off: the round
// results from the last answer of their chain (results built, header and 15-row list filled)
// to the first frame drawn, and one list row drawn; the summary's refresh (action rule over
// 200 active matches, players panel, rounds and outcome) with its first frame, and a frame of
// the won show with 25 letters falling and three bursts playing.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "engine/runtime.h"
#include "modules/scrollers/roundResultsScroller.h"
#include "screens/roundResultsScreen.h"
#include "screens/summaryScreen.h"
#include "storyboard/storyboard.h"
#include "support/traverse.h"

namespace {

using game::data::Id;
using game::data::Json;

Json gameJson(int id, int fqvid, int next, int round) {
  Json g = Json::parse(R"({"gameid": 1, "qvid": 1, "fqvid": 2, "nextqvid": 1, "currentround": 0, "name": "Duel",
    "forfeit": false, "forfeitqvid": 0, "lastupdate": 1700000000500, "randompopup": false, "israndom": true,
    "scoreqvid": 0, "scorefqvid": 0, "onepowerupcost": 10, "twopowerupcost": 20, "threepowerupcost": 30,
    "scoringchart": [{"turnindex": 0, "attempt1": 30, "attempt2": 25, "attempt3": 20, "attempt4": 15, "attempt5": 10, "attempt6": 5, "word": 100},
                     {"turnindex": 1, "attempt1": 30, "attempt2": 25, "attempt3": 20, "attempt4": 15, "attempt5": 10, "attempt6": 5, "word": 100},
                     {"turnindex": 2, "attempt1": 30, "attempt2": 25, "attempt3": 20, "attempt4": 15, "attempt5": 10, "attempt6": 5, "word": 100}]})");
  g["gameid"] = id;
  g["fqvid"] = fqvid;
  g["nextqvid"] = next;
  g["currentround"] = round - 1;
  return g;
}

const char* const kWords[] = {"LATER", "PLANT", "CHAIR", "SOUND", "MOUSE", "GHOST", "BRICK", "TABLE",
                              "CRANE", "SLATE", "WORLD", "PIANO", "RIVER", "STONE", "LIGHT"};

struct Rig {
  engine::Runtime rt;
  game::App app;
  game::data::MatchPtr match;

  static engine::RuntimeConfig config() {
    engine::RuntimeConfig cfg;
    cfg.resourceDir = TINDRAL_RESOURCE_DIR;
    cfg.documentsDir = "/tmp/tindral-bench-results/documents";
    cfg.tempDir = "/tmp/tindral-bench-results/tmp";
    std::filesystem::create_directories(cfg.documentsDir);
    std::filesystem::create_directories(cfg.tempDir);
    return cfg;
  }
  Rig() : rt(config(), std::make_unique<engine::VirtualClock>(), std::make_unique<engine::HeadlessBackend>()), app(rt) {
    app.start();
    app.storyboard().init();
    app.playerData().localPlayer1()->updateServerData(Json{{"qvid", 1}, {"tokens", 40}, {"name", "Ann Lee"}});
  }

  // The active match between the local player (1) and player 2: `rounds` rounds of 15
  // attempts each played by both, with power-ups on every third attempt; `next` has the turn.
  void makeMatch(int rounds, int next, int currentRound, std::optional<std::pair<int, int>> finalScores = {}) {
    auto& md = app.matchData();
    for (int id = 7; id <= 300; ++id) md.removeActiveMatch(Id(id));
    match = md.createFromTable(gameJson(7, 2, next, currentRound));
    if (auto p2 = match->getPlayerEntry(Id(2))) p2->updateServerData(Json{{"qvid", 2}, {"name", "Bob Stone"}});
    std::vector<game::data::RoundPtr> records;
    for (int qvid : {1, 2})
      for (int r = 1; r <= rounds; ++r) {
        Json words = Json::array();
        for (const char* w : kWords) words.push_back({{"word", w}, {"hint", "a clue"}});
        records.push_back(game::data::RoundData::createFromServerData(
            match->id, Json{{"roundid", r - 1}, {"qvid", qvid}, {"score", 100 * qvid + r}, {"attemptcounter", 0},
                            {"currentattempt", 15}, {"huntedwordindex", 0}, {"words", words},
                            {"poweruplist", Json::array()}, {"yellowletter", Json::array()}}));
      }
    match->setRounds(records);
    // Every attempt finds its word: 15 words, 15 rows.
    for (int qvid : {1, 2}) {
      auto p = match->getPlayerEntry(Id(qvid));
      for (int r = 1; r <= rounds; ++r) {
        std::vector<game::data::AttemptData> atts;
        std::vector<game::data::PowerUpHistoryData> hist;
        for (int n = 0; n < 15; ++n) {
          atts.push_back(game::data::AttemptData::createFromServerData(
              match->id, p->kavoData.qvId,
              {{"roundid", r - 1}, {"attemptid", n}, {"score", 10}, {"specialaction", n % 5 == 4 ? 0 : 1},
               {"wordattempt", kWords[n]}}));
          hist.push_back(game::data::PowerUpHistoryData::createFromServerData(
              {{"typeid", n % 3}, {"qvid", qvid}, {"turnindex", r - 1}, {"currentattempt", n}, {"huntedwordindex", n}}));
        }
        match->setAttempts(r, *p, atts);
        match->setPowerUpHistory(r, *p, hist);
      }
    }
    if (finalScores)
      match->finalScores = std::map<Id, std::int64_t>{{Id(1), finalScores->first}, {Id(2), finalScores->second}};
    md.insertActiveMatch(match);
    md.setActiveMatch(match);
  }
  // 200 other active matches, none on the local player's turn: the next-game search reads all.
  void fillActiveList() {
    for (int i = 1; i <= 200; ++i)
      if (!app.matchData().getActiveMatch(Id(100 + i))) app.matchData().insertActiveMatch(app.matchData().createFromTable(gameJson(100 + i, 1000 + i, 1000 + i, 2)));
  }
  std::size_t frame() {
    rt.step();
    return bench_support::traverse(rt.stage(), engine::Affine{}, 1.0);
  }
};

Rig& rig() {
  static Rig r;
  return r;
}

std::shared_ptr<game::RoundResultsScreen> roundResults(Rig& r) {
  r.makeMatch(1, 2, 2);
  game::ScreenParams p;
  p.group = r.rt.stage();
  auto s = game::RoundResultsScreen::create(p);
  s->onEnter(1, false);  // no request facade linked: the chain waits, the title is set
  return s;
}

// From the last answer of the chain to the first frame: results built, header and list
// filled, the list's visible rows drawn in the frame.
void BM_RoundResultsLastAnswerToFirstFrame(benchmark::State& state) {
  auto& r = rig();
  auto s = roundResults(r);
  for (auto _ : state) {
    s->onGetAttempts(false);
    benchmark::DoNotOptimize(r.frame());
  }
  state.counters["rows"] = static_cast<double>(s->scroller()->rows().size());
  state.counters["drawnRows"] = static_cast<double>(s->scroller()->tableView()->loadedCount());
  s->removeSelf();
}
BENCHMARK(BM_RoundResultsLastAnswerToFirstFrame)->Unit(benchmark::kMillisecond);

// One list row drawn into a row view of its own (as the table view does when it shows it).
void BM_RoundResultsOneRow(benchmark::State& state) {
  auto& r = rig();
  auto s = roundResults(r);
  s->onGetAttempts(false);
  const auto row = s->scroller()->rows().at(3);
  for (auto _ : state) {
    auto view = engine::Group::create(&r.rt.stage());
    s->scroller()->drawRow(*view, row);
    benchmark::DoNotOptimize(view->numChildren());
    state.PauseTiming();
    view->removeSelf();
    state.ResumeTiming();
  }
  s->removeSelf();
}
BENCHMARK(BM_RoundResultsOneRow)->Unit(benchmark::kMicrosecond);

std::shared_ptr<game::SummaryScreen> summary(Rig& r) {
  game::ScreenParams p;
  p.group = r.rt.stage();
  return game::SummaryScreen::create(p);
}

void refresh(game::SummaryScreen& s) {
  s.updateActionModule();
  s.updatePlayerModule();
  s.updateSummaryModule();
}

// A match in play on the opponent's turn among 200 others that are not the local player's:
// the action rule searches them all (and offers the menu), then the panels and the frame.
void BM_SummaryRefreshFirstFrame(benchmark::State& state) {
  auto& r = rig();
  r.makeMatch(2, 2, 2);
  r.fillActiveList();
  auto s = summary(r);
  for (auto _ : state) {
    refresh(*s);
    benchmark::DoNotOptimize(r.frame());
  }
  state.counters["actives"] = static_cast<double>(r.app.matchData().activeMatchesLength());
  state.counters["action"] = static_cast<double>(s->actionKind());
  s->removeSelf();
}
BENCHMARK(BM_SummaryRefreshFirstFrame)->Unit(benchmark::kMicrosecond);

// A frame of the won show once 25 letters fall and the three bursts play.
void BM_SummaryWonShowFrame(benchmark::State& state) {
  auto& r = rig();
  r.makeMatch(3, 1, 4, std::pair{620, 410});
  auto s = summary(r);
  refresh(*s);
  auto fill = [&] {
    while (s->letters()->count() < 25) s->letters()->addParticle();
  };
  for (int i = 0; i < 60; ++i) r.frame();
  fill();
  int letters = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The bursts play 34 frames once: the show starts again before they end.
    if (++frames % 30 == 0) s->updateSummaryModule();
    fill();
    state.ResumeTiming();
    letters = s->letters()->count();
    benchmark::DoNotOptimize(r.frame());
  }
  state.counters["letters"] = letters;
  int bursts = 0;
  for (int n = 1; n <= 6; ++n) bursts += s->starBurst(n) && s->starBurst(n)->isVisible;
  state.counters["bursts"] = bursts;
  s->removeSelf();
}
BENCHMARK(BM_SummaryWonShowFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

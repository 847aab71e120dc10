// The online core's costs. BM_EngineClientAlone and BM_QueueAndClient send 200 GETs of a
// 2 KB answer to the in-process HTTPS server, each completed by runtime frames: the
// difference per request is what the queue and the client add (goal: under 20 us, logging
// off). BM_ActiveGames* run a 200-game active list (about 150 KB) through its handler
// (decode, merge, sort, badge), new and then known (goal: under 6 ms each);
// BM_GuardedDecode against BM_PlainParse is the guard's share (goal: at most 1.2 times).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "app.h"
#include "startup/bootLinks.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "devserver/devServer.h"
#include "engine/net/httpClient.h"
#include "engine/runtime.h"
#include "network/answerDecoder.h"
#include "network/client.h"
#include "network/connectivityMonitor.h"
#include "network/requests.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRequests = 200;

// The 2,000 padding characters and 30 of JSON around them make a body of 2,030 bytes.
std::string profileBody() {
  std::string json = R"({"qvid":5,"tokens":3,"pad":")";
  json.append(2000, 'x');
  return json + "\"}";
}

// Runs the server over a directory of its own for the whole process. The process id in the
// directory's name keeps two runs at the same time apart.
struct Fixture {
  fs::path root;
  std::unique_ptr<devserver::DevServer> server;
  Fixture() {
    root = fs::temp_directory_path() / ("tindral-bench-online-" + std::to_string(::getpid()));
    fs::create_directories(root / "content");
    devserver::Options o;
    o.stateDir = (root / "state").string();
    o.contentDir = (root / "content").string();
    server = std::make_unique<devserver::DevServer>(o);
    std::string body = profileBody();
    // The handler keeps its own copy of the body, because the constructor's local is gone by the
    // time requests arrive.
    server->route("GET", "/rest/game/profile", [body](const devserver::Request&, devserver::Response& r) {
      r.body = body;
      r.contentType = "application/json";
    });
    server->start();
  }
  ~Fixture() {
    // The server goes first, so its state and content directories are not removed under it. The
    // error_code form of remove_all reports a failure there instead of throwing out of the
    // destructor.
    server.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// Made on the first call and shared by the benchmarks after it; it is destroyed at exit, when
// their local runtimes are already gone.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// Besides filling in the paths, this creates the directories and rewrites the word file on each
// call, so it has to run before the runtime that reads them. All callers pass the fixture's root
// and so share these directories.
engine::RuntimeConfig config(const fs::path& root) {
  engine::RuntimeConfig cfg;
  cfg.resourceDir = TINDRAL_RESOURCE_DIR;
  cfg.documentsDir = (root / "documents").string();
  cfg.tempDir = (root / "tmp").string();
  fs::create_directories(cfg.documentsDir);
  fs::create_directories(cfg.tempDir);
  // The dictionary is on disk already: the first reachable update loads it, downloads nothing.
  std::ofstream(fs::path(cfg.tempDir) / "trie") << "CRANE\nLATER\n";
  return cfg;
}

// The baseline: the same GET straight through the engine's HTTP client, with no app around it. One
// request is in flight at a time, so an iteration is 200 round trips in a row.
void BM_EngineClientAlone(benchmark::State& state) {
  Fixture& f = fixture();
  engine::Runtime rt(config(f.root), std::make_unique<engine::VirtualClock>(), std::make_unique<engine::HeadlessBackend>());
  engine::net::HttpClient client(rt, {f.server->caFile()});
  engine::net::HttpRequest req;
  req.url = f.server->baseUrl() + "rest/game/profile";
  for (auto _ : state) {
    for (int i = 0; i < kRequests; ++i) {
      std::optional<engine::net::HttpCompletion> got;
      // The callback writes to a local by reference; stepping frames until it is set keeps that
      // local alive for the callback.
      client.request(req, [&](const engine::net::HttpCompletion& c) { got = c; });
      while (!got) rt.step();
      if (got->status != 200) state.SkipWithError("request failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
}
// Much of a request is spent waiting, which CPU time would miss, so wall time sets the iteration
// count and the rate.
BENCHMARK(BM_EngineClientAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 200 requests in a row through the app's client. Subtract BM_EngineClientAlone's time
// and divide by 200 for the added cost per request: 2 ms more per iteration is 10 us each.
void BM_QueueAndClient(benchmark::State& state) {
  Fixture& f = fixture();
  engine::Runtime rt(config(f.root), std::make_unique<engine::VirtualClock>(), std::make_unique<engine::HeadlessBackend>());
  game::AppOptions o;
  o.serverHost = "127.0.0.1:" + std::to_string(f.server->port());
  o.caFile = f.server->caFile();
  o.watchReachability = false;
  game::App app(rt, o);
  app.start();
  app.bootLinks().network().initRequestQueue();  // the boot's step, without the boot
  // The watcher is switched off above, so the online state is reported by hand. It comes after the
  // queue is made and before the first request.
  app.connectivityMonitor()._reachabilityUpdate(true);
  // Called for its effect alone, ahead of the loop, so that whatever it sets up is not timed.
  app.http();
  for (auto _ : state) {
    for (int i = 0; i < kRequests; ++i) {
      bool done = false;
      app.client().getPlayerProfile([&](const game::ServerAnswer&) { done = true; },
                                    [&](const game::ServerAnswer&) { state.SkipWithError("request failed"); });
      while (!done) rt.step();
    }
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_QueueAndClient)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 games of about 750 bytes each, half of them the local player's turn.
std::string activeList() {
  engine::Json games = engine::Json::array();
  for (int i = 0; i < 200; ++i) {
    engine::Json chart = engine::Json::array();
    for (int r = 0; r < 3; ++r)
      chart.push_back({{"turnindex", r}, {"attempt1", 300}, {"attempt2", 250}, {"attempt3", 200}, {"attempt4", 150},
                       {"attempt5", 100}, {"attempt6", 50}, {"word", 100}});
    // Odd i puts the turn on player 5, even i on the opponent: game 1001 has nextqvid 5, game 1002
    // has 102. The gameids run from 1000 to 1199 without repeats, so the answer holds 200
    // different matches.
    games.push_back({{"gameid", 1000 + i}, {"qvid", 5}, {"fqvid", 100 + i}, {"nextqvid", i % 2 ? 5 : 100 + i},
                     {"currentround", i % 3}, {"name", "Match number " + std::to_string(i)}, {"forfeit", false},
                     {"forfeitqvid", 0}, {"lastupdate", 1700000000000LL + i * 1000}, {"randompopup", false},
                     {"israndom", i % 4 == 0}, {"facebookid", "fb5"}, {"friendfacebookid", "fb" + std::to_string(100 + i)},
                     {"scoreqvid", 10 * i}, {"scorefqvid", 20 * i}, {"scoringchart", chart},
                     {"onepowerupcost", 10}, {"twopowerupcost", 20}, {"threepowerupcost", 30}});
  }
  return engine::Json{{"games", games}, {"pendingids", {1, 2, 3}}}.dump();
}

// An app for the model alone: no queue is started and no request is sent. The runtime is declared
// before the app that refers to it, so it is built first and destroyed last.
struct ModelApp {
  engine::Runtime rt;
  game::App app;
  ModelApp()
      : rt(config(fixture().root), std::make_unique<engine::VirtualClock>(), std::make_unique<engine::HeadlessBackend>()),
        app(rt, [] {
          game::AppOptions o;
          o.watchReachability = false;
          return o;
        }()) {
    app.start();
    // This id must equal the qvid in activeList(), so that the games belong to the local player
    // and half of them are on that player's turn.
    app.playerData().localPlayer1()->kavoData.qvId = game::data::Id("5");
  }
};

// The answer through the list handler's decode and merge. The goal: under 3 ms (1 ms at best).
void runActiveList(benchmark::State& state, bool known) {
  // Both cases time the same decode and merge and differ in what the match data holds before a
  // pass: nothing, or the 200 matches of an earlier merge.
  ModelApp m;
  std::string body = activeList();
  auto player = m.app.playerData().localPlayer1();
  auto& rq = m.app.requests();
  game::AnswerDocument doc;
  // An untimed first merge, so that the first timed pass already meets known matches.
  if (known) rq.mergeActiveGames(doc.decodeObject(body), player);
  for (auto _ : state) {
    if (!known) {
      state.PauseTiming();
      // Emptied with the clock stopped; without this, passes after the first would measure known
      // matches.
      m.app.matchData().clean();
      state.ResumeTiming();
    }
    rq.mergeActiveGames(doc.decodeObject(body), player);
  }
  state.counters["bytes"] = static_cast<double>(body.size());
  // The text lists 200 games, so another count here means that the merge dropped or doubled some.
  state.counters["matches"] = m.app.matchData().activeMatchesLength();
  state.counters["goalMs"] = 3;
}
void BM_ActiveGamesNew(benchmark::State& state) { runActiveList(state, false); }
void BM_ActiveGamesKnown(benchmark::State& state) { runActiveList(state, true); }
BENCHMARK(BM_ActiveGamesNew)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActiveGamesKnown)->Unit(benchmark::kMillisecond);

// The yardstick for the two decodes below. The text is built before the loop, and the parsed tree
// is freed within the timed pass.
void BM_PlainParse(benchmark::State& state) {
  std::string body = activeList();
  for (auto _ : state) benchmark::DoNotOptimize(engine::Json::parse(body));
}
void BM_GuardedDecode(benchmark::State& state) {
  std::string body = activeList();
  for (auto _ : state) benchmark::DoNotOptimize(game::AnswerDecoder::decodeObject(body));
}
// The list handlers' decode of the same answer.
void BM_GuardedFastDecode(benchmark::State& state) {
  // One document serves all passes, as in runActiveList, so its construction is not timed.
  std::string body = activeList();
  game::AnswerDocument doc;
  for (auto _ : state) benchmark::DoNotOptimize(doc.decodeObject(body));
}
BENCHMARK(BM_PlainParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuardedDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuardedFastDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

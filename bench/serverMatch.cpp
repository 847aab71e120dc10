// A whole match against the bot through the game's own client, request queue and request
// facade, over TLS to the in-process game-server double: a guest connects, asks for a random
// match, the bot joins, and the guest plays three rounds as the turn does (the match, its
// rounds, history and attempts, the start of the turn with its power-ups, a clue, a hint, a
// skip and every save, then the profile), every request committed to SQLite before it
// answers; the bot plays its turns in between. Goal: under 3 s of real time a match.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app.h"
#include "startup/bootLinks.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "devserver/server.h"
#include "engine/runtime.h"
#include "network/client.h"
#include "network/connectivityMonitor.h"
#include "network/requestManager.h"
#include "network/requests.h"
#include "startup/constants.h"

namespace {

namespace fs = std::filesystem;

std::string otherWord(const std::string& hunted) { return hunted == "ABBEY" ? "ABBOT" : "ABBEY"; }

struct Session {
  fs::path root = fs::temp_directory_path() / ("tindral-bench-match-" + std::to_string(::getpid()));
  std::unique_ptr<devserver::GameServer> server;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<game::App> app;
  int done = 0, failures = 0;
  long requests = 0;

  Session() {
    devserver::ServerOptions o;
    o.http.stateDir = (root / "state").string();
    o.game.botJoinMs = 0;
    o.game.botDelayMs = 0;
    o.botThread = false;
    server = std::make_unique<devserver::GameServer>(o);
    server->start();
    engine::RuntimeConfig cfg;
    cfg.resourceDir = TINDRAL_RESOURCE_DIR;
    cfg.documentsDir = (root / "documents").string();
    cfg.tempDir = (root / "tmp").string();
    fs::create_directories(cfg.documentsDir);
    fs::create_directories(cfg.tempDir);
    // The dictionary is on disk already: the reachable update loads it, downloads nothing.
    std::ofstream(fs::path(cfg.tempDir) / "trie") << "CRANE\nLATER\n";
    rt = std::make_unique<engine::Runtime>(cfg, std::make_unique<engine::VirtualClock>(),
                                           std::make_unique<engine::HeadlessBackend>());
    game::AppOptions ao;
    ao.serverHost = "127.0.0.1:" + std::to_string(server->http().port());
    ao.caFile = server->http().caFile();
    ao.watchReachability = false;
    app = std::make_unique<game::App>(*rt, ao);
    app->start();
    // The boot's network steps, without the boot.
    auto& net = app->bootLinks().network();
    net.initRequestQueue();
    net.initDictionary();
    net.startConnectivity();
    app->connectivityMonitor()._reachabilityUpdate(true);
  }
  ~Session() {
    app.reset();
    rt.reset();
    server.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  game::data::PlayerPtr me() { return app->playerData().localPlayer1(); }
  game::Command next() {
    return [this] { ++done; };
  }
  game::AnswerFn answered() {
    return [this](const game::ServerAnswer&) { ++done; };
  }
  game::AnswerFn failed() {
    return [this](const game::ServerAnswer&) { ++failures; };
  }
  // Sends one call and runs frames until its continuation (or a failure) comes. The double
  // answers at once, so no retry delay is ever waited for.
  bool call(const std::function<void()>& send) {
    int want = done + 1, failed = failures;
    send();
    ++requests;
    while (done < want && failures == failed) rt->step();
    return done >= want;
  }

  bool playTurn(const game::data::MatchPtr& m, int round) {
    auto& rq = app->requests();
    auto& client = app->client();
    auto player = me();
    std::vector<int> types = round == 1 ? std::vector<int>{1, 2} : std::vector<int>{};
    if (!call([&] { rq.getGameAsActive(m, next()); }) || !call([&] { client.startRound(m, player, types, next(), failed()); }) ||
        !call([&] { rq.getMatchRounds(m, next()); }) ||
        !call([&] { rq.getPowerUpsHistory(m, round, next(), failed()); }) ||
        !call([&] { rq.getAttempts(m, player, next(), failed()); }))
      return false;
    std::vector<std::string> words = m->getCurrentWords(*player);
    if (words.size() != 15) return false;
    std::size_t word = 0;
    for (int attempt = 1; attempt <= app->constants().maxAttempts; ++attempt) {
      const std::string& hunted = words.at(word);
      if (round == 1 && attempt == 2 &&
          (!call([&] { client.powerUpClueUsed(m, attempt, "", next(), failed()); }) ||
           !call([&] { client.powerUpHintUsed(m, attempt, hunted.substr(2, 1), next(), failed()); })))
        return false;
      if (attempt == 3) {
        if (!call([&] { client.skipWordUsed(m, attempt, next(), failed()); })) return false;
        ++word;
        continue;
      }
      bool right = attempt % 4 != 1;
      if (!call([&] { rq.saveAttempt(m, player, attempt, hunted, right ? hunted : otherWord(hunted), next(), failed()); }))
        return false;
      if (right) ++word;
    }
    return m->hasCurrentRoundBeenAwardedTokens(*player) && call([&] { rq.getPlayerProfile(next(), failed()); }) &&
           call([&] { rq.getMatchRounds(m, next()); });
  }

  // One match to its end; false when an answer was not the expected one.
  bool playMatch() {
    auto& rq = app->requests();
    game::Client::ConnectOptions o;
    o.method = game::Client::methods.kavo;
    if (!call([&] { app->client().userConnect(std::nullopt, o, next()); })) return false;
    if (!call([&] { rq.newRandomMatch(answered(), failed()); })) return false;
    server->bot().runDue();
    if (!call([&] { rq.getActiveGames(me(), next(), failed()); })) return false;
    game::data::MatchPtr m;
    for (const auto& [pos, match] : app->matchData().activeMatchesIter())
      if (!match->hasMatchEnded() && match->isPlayerTurn(*me())) m = match;
    if (!m) return false;
    for (int round = 1; round <= 3; ++round) {
      if (!playTurn(m, round)) return false;
      server->bot().runDue();
    }
    if (!call([&] { rq.getCompletedGames(me(), next(), failed()); })) return false;
    auto& md = app->matchData();
    return md.getCompletedMatch(*m->id) && md.getCompletedMatch(*m->id)->hasMatchEnded();
  }
};

void BM_WholeMatchAgainstTheBot(benchmark::State& state) {
  Session s;
  for (auto _ : state)
    if (!s.playMatch()) state.SkipWithError("the match did not end as expected");
  state.counters["requestsPerMatch"] = static_cast<double>(s.requests) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeMatchAgainstTheBot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

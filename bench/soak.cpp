// The soak: 50 matches back to back against the bot, headless, through the game's own
// client, request queue and request facade over TLS to the server double, with a fault
// injected on about 5% of the requests (500, 825, an empty 200, a dropped connection, a
// time-out). The double runs in a process of its own, driven over a pipe, so that the
// resident memory measured is the client's alone. Prints the crashes (goal 0), the resident
// memory after match 5 and match 50 (goal: within 10 MB), and the mean CPU time of the
// client's thread per match.
// Run it once in the sanitizer build too: its reports end the program.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "app.h"
#include "startup/bootLinks.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "devserver/server.h"
#include "engine/net/httpClient.h"
#include "engine/runtime.h"
#include "network/client.h"
#include "network/connectivityMonitor.h"
#include "network/requestManager.h"
#include "network/requests.h"
#include "startup/constants.h"
#include "storyboard/storyboard.h"

namespace {

namespace fs = std::filesystem;
using game::data::Id;

double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double threadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The double in a child process, forked before the client starts any thread. One command
// line down the pipe, one answer line back: "F k" a fault of kind k once on the REST calls,
// "C" the faults cleared, "B ms" the double's clock on and the bot's due turns played, "R"
// its request log cleared. Closing the pipe ends it.
class DoubleApart {
 public:
  static constexpr int faultKinds = 5;

  explicit DoubleApart(const fs::path& stateDir) {
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0) throw std::runtime_error("soak: no pipe");
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("soak: no fork");
    if (child_ == 0) {
      ::close(down[1]);
      ::close(up[0]);
      serve(stateDir, down[0], up[1]);
      ::_exit(0);
    }
    ::close(down[0]);
    ::close(up[1]);
    to_ = ::fdopen(down[1], "w");
    from_ = ::fdopen(up[0], "r");
    port_ = std::stoi(answer());
    caFile_ = (stateDir / "ca.pem").string();
  }
  ~DoubleApart() {
    std::fclose(to_);
    std::fclose(from_);
    int status = 0;
    ::waitpid(child_, &status, 0);
  }
  int port() const { return port_; }
  const std::string& caFile() const { return caFile_; }
  void fault(int kind) { command("F " + std::to_string(kind)); }
  void clearFaults() { command("C"); }
  void botTurns(std::int64_t advanceMs) { command("B " + std::to_string(advanceMs)); }
  void clearRequests() { command("R"); }

 private:
  static void serve(const fs::path& stateDir, int in, int out) {
    FILE* commands = ::fdopen(in, "r");
    FILE* answers = ::fdopen(out, "w");
    auto clock = std::make_shared<std::atomic<std::int64_t>>(1700000000000);
    devserver::ServerOptions o;
    o.http.stateDir = stateDir.string();
    o.http.contentDir = devserver::GameServer::defaultContentDir();
    o.game.botJoinMs = 0;
    o.game.botDelayMs = 0;
    o.game.nowMs = [clock] { return clock->load(); };
    o.botThread = false;
    auto server = std::make_unique<devserver::GameServer>(o);
    server->start();
    std::fprintf(answers, "%d\n", server->http().port());
    std::fflush(answers);
    char line[64];
    while (std::fgets(line, sizeof line, commands)) {
      const std::string c(line);
      if (c[0] == 'F') {
        devserver::Fault kinds[faultKinds] = {devserver::Fault::withStatus(500), devserver::Fault::withStatus(825),
                                              devserver::Fault::empty(), devserver::Fault::drop(),
                                              devserver::Fault::delay(700)};
        devserver::Fault f = kinds[std::stoi(c.substr(2)) % faultKinds];
        f.times = 1;
        server->setFault("/rest/*", f);
      } else if (c[0] == 'C') {
        server->http().clearFaults();
      } else if (c[0] == 'B') {
        clock->fetch_add(std::stoll(c.substr(2)));
        server->bot().runDue();
      } else if (c[0] == 'R') {
        server->http().clearRequests();
      }
      std::fputs("ok\n", answers);
      std::fflush(answers);
    }
    server.reset();
  }
  void command(const std::string& c) {
    std::fprintf(to_, "%s\n", c.c_str());
    std::fflush(to_);
    answer();
  }
  std::string answer() {
    char line[64];
    if (!std::fgets(line, sizeof line, from_)) throw std::runtime_error("soak: the double is gone");
    return line;
  }
  pid_t child_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
  int port_ = 0;
  std::string caFile_;
};

struct Soak {
  fs::path root = fs::temp_directory_path() / ("tindral-bench-soak-" + std::to_string(::getpid()));
  std::unique_ptr<DoubleApart> server;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<game::App> app;
  std::mt19937 rng{25};
  int crashes = 0, done = 0, faults = 0, relogins = 0;

  Soak() {
    server = std::make_unique<DoubleApart>(root / "state");
    engine::RuntimeConfig cfg;
    cfg.resourceDir = TINDRAL_RESOURCE_DIR;
    cfg.documentsDir = (root / "documents").string();
    cfg.tempDir = (root / "tmp").string();
    rt = std::make_unique<engine::Runtime>(cfg, std::make_unique<engine::VirtualClock>(),
                                           std::make_unique<engine::HeadlessBackend>());
    rt->setCrashHook([this](const std::string& what) {
      ++crashes;
      std::fprintf(stderr, "crash: %s\n", what.c_str());
    });
    game::AppOptions ao;
    ao.serverHost = "127.0.0.1:" + std::to_string(server->port());
    ao.caFile = server->caFile();
    ao.watchReachability = false;
    app = std::make_unique<game::App>(*rt, std::move(ao));
    app->start();
    // The boot's network steps, without the boot.
    auto& net = app->bootLinks().network();
    net.initRequestQueue();
    net.initDictionary();
    net.startConnectivity();
    auto& board = app->storyboard();
    board.init();
    for (const char* s : {"scenes.login", "scenes.noConnection", "scenes.mainMenu"})
      board.registerScene(s, [](game::App&) { return game::Storyboard::newScene(); });
    rt->files().writeAtomic("trie", "CRANE\nLATER\nSLATE\n", engine::BaseDir::temporary);
    app->connectivityMonitor()._reachabilityUpdate(true);
    app->constants().networkTimeout = 0.5;
  }
  ~Soak() {
    app.reset();
    rt.reset();
    server.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  game::data::PlayerPtr me() { return app->playerData().localPlayer1(); }

  // Moves the network, and the virtual clock past each retry delay, until the call's
  // continuation ran; false when the queue gave up on it.
  int oldestPending = 1;
  bool call(const std::function<void()>& send) {
    int want = done + 1;
    // About one request in twenty meets a fault of the double, once.
    const bool faulted = std::uniform_int_distribution<int>(1, 20)(rng) == 1;
    if (faulted) injectFault();
    send();
    auto& rm = app->requestManager();
    for (int spins = 0; spins < 200000 && done < want && rm.pendingCount() > 0; ++spins) {
      app->http().poll();
      // Ids only grow and a finished one is never pending again: the look starts at the oldest
      // still pending and stops at the first in transmission, so the bench's own share of the
      // client's CPU time stays small.
      while (oldestPending < rm.nextId() && !rm.pending(oldestPending)) ++oldestPending;
      bool sending = false;
      for (int id = oldestPending; id < rm.nextId() && !sending; ++id)
        if (auto r = rm.pending(id); r && r->isInTransmission()) sending = true;
      if (!sending) rt->step();  // the retry delay runs on the virtual clock
      else ::usleep(100);
    }
    if (faulted) server->clearFaults();
    return done >= want;
  }
  void injectFault() {
    server->fault(std::uniform_int_distribution<int>(0, DoubleApart::faultKinds - 1)(rng));
    ++faults;
  }
  void connect() {
    game::Client::ConnectOptions o;
    o.method = game::Client::methods.kavo;
    while (!call([&] { app->client().userConnect(std::nullopt, o, [this] { ++done; }); })) ++relogins;
  }

  // One match with the bot: ask, wait for the bot, play the player's three turns (a skip at
  // the fifth attempt of round 3). After a dropped connection the player logs in again and
  // goes on from what the double answered.
  bool playMatch() {
    if (!app->client().isConnected()) connect();
    auto answered = [this](const game::ServerAnswer&) { ++done; };
    auto next = [this] { ++done; };
    auto failed = [](const game::ServerAnswer&) {};
    std::optional<Id> id;
    bool asked = false;
    int round = 0, attempt = 0;
    for (int steps = 0; steps < 400; ++steps) {
      if (!app->client().isConnected()) {
        ++relogins;
        connect();
        attempt = 0;
      }
      if (!id) {
        // A request whose answer was lost may have been taken: ask again only when no match
        // came of it.
        if (!asked) {
          asked = call([&] { app->requests().newRandomMatch(answered); });
          server->botTurns(1000);
          continue;
        }
        if (!call([&] { app->requests().getActiveGames(me(), next); })) continue;
        if (app->matchData().activeMatchesLength() == 0) {
          asked = false;
          continue;
        }
        id = app->matchData().getActiveMatchAt(1)->id;
        continue;
      }
      auto m = app->matchData().getActiveMatch(*id);
      if (!m) {
        if (!call([&] { app->requests().getActiveGames(me(), next); })) continue;
        if (!app->matchData().getActiveMatch(*id)) return true;  // over: no longer active
        continue;
      }
      if (attempt && attempt <= app->constants().maxAttempts) {
        const std::string hunted = m->getRoundWords(round, *me()).at(static_cast<std::size_t>(attempt - 1));
        bool ok = round == 3 && attempt == 5
                      ? call([&] { app->client().skipWordUsed(m, attempt, next, failed); })
                      : call([&] { app->requests().saveAttempt(m, me(), attempt, hunted, hunted, next, failed); });
        attempt = ok ? attempt + 1 : 0;
        continue;
      }
      attempt = 0;
      if (!call([&] { app->requests().getGameAsActive(m, next); })) continue;
      if (m->hasMatchEnded()) return true;
      if (!m->isPlayerTurn(*me())) {
        server->botTurns(1000);
        continue;
      }
      if (!call([&] { app->requests().getMatchRounds(m, next); })) continue;
      round = 0;
      for (int r = 1; r <= 3; ++r)
        if (m->findRound(r, *me()) && !m->hasPlayerFinishedRound(*me(), r)) round = r;
      if (!round) {
        call([&] { app->client().startRound(m, me(), {}, next, failed); });
        continue;
      }
      if (!call([&] { app->requests().getAttempts(m, me(), next); })) continue;
      attempt = m->getRoundAttemptCount(round, *me()) + 1;
    }
    return false;
  }
};

void BM_Soak(benchmark::State& state) {
  for (auto _ : state) {
    Soak soak;
    soak.connect();
    const int matches = 50;
    double rss5 = 0, cpu = 0;
    int finished = 0;
    for (int i = 1; i <= matches; ++i) {
      double before = threadCpuSeconds();
      if (soak.playMatch()) ++finished;
      soak.server->clearRequests();  // the double's request log grows in its own process
      cpu += threadCpuSeconds() - before;
      if (i == 5) rss5 = residentMb();
    }
    double rss50 = residentMb();
    std::printf("soak: %d of %d matches finished, %d crashes, %d faults injected, %d logins again\n", finished,
                matches, soak.crashes, soak.faults, soak.relogins);
    std::printf("soak: resident memory %.1f MB after match 5, %.1f MB after match 50 (%+.1f MB)\n", rss5, rss50,
                rss50 - rss5);
    std::printf("soak: client CPU time %.1f ms a match\n", 1000 * cpu / matches);
    state.counters["crashes"] = soak.crashes;
    state.counters["finished"] = finished;
    state.counters["rss5_MB"] = rss5;
    state.counters["rss50_MB"] = rss50;
    state.counters["cpu_ms_per_match"] = 1000 * cpu / matches;
  }
}
BENCHMARK(BM_Soak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

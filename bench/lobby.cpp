// The lobby's list over 200 matches (60 on the player's turn, 40 waiting, 100 completed; every
// opponent's picture cached): the build with its first refresh and first frame beside drawing
// every row at once, a frame of a flick down the list, a refresh that changes 10 rows (its
// answers decoded as the list handlers decode them), and the replacement of every row over
// 200 and 1,000 matches (in the same shares).
// Headless update and a renderer's traversal of the tree.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "app.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "engine/runtime.h"
#include "modules/scrollers/mainMenuScroller.h"
#include "network/answerDecoder.h"
#include "network/requests.h"
#include "network/screenLinks.h"
#include "network/socialInterface.h"
#include "support/traverse.h"

namespace {

using game::data::Json;

// Every picture is in the cache: handed over at once.
struct CachedPictures : game::SocialInterface {
  void getFriendPicture(const std::string& fbId, std::function<void(const std::string&)> cb) override {
    cb("fb" + fbId + ".png");
  }
  void challenge(const std::string&, game::Command) override {}
  void share(const game::data::MatchPtr&) override {}
  void guestFacebookLogin() override {}
};

Json game(int id, int next, int round, double lastUpdateMs) {
  Json g = Json::parse(R"({"gameid": 1, "qvid": 5, "fqvid": 9, "nextqvid": 5, "currentround": 0, "name": "Duel",
    "forfeit": false, "forfeitqvid": 0, "lastupdate": 0, "randompopup": false, "israndom": false,
    "scoreqvid": 310, "scorefqvid": 270, "onepowerupcost": 10, "twopowerupcost": 20, "threepowerupcost": 30,
    "scoringchart": [{"turnindex": 0, "attempt1": 3, "attempt2": 2, "attempt3": 1, "attempt4": 1, "attempt5": 1, "attempt6": 1, "word": 9},
                     {"turnindex": 1, "attempt1": 3, "attempt2": 2, "attempt3": 1, "attempt4": 1, "attempt5": 1, "attempt6": 1, "word": 9},
                     {"turnindex": 2, "attempt1": 3, "attempt2": 2, "attempt3": 1, "attempt4": 1, "attempt5": 1, "attempt6": 1, "word": 9}]})");
  g["gameid"] = id;
  g["fqvid"] = 1000 + id;
  g["friendfacebookid"] = "f" + std::to_string(id);
  g["nextqvid"] = next == 0 ? 1000 + id : next;
  g["currentround"] = round - 1;
  g["lastupdate"] = lastUpdateMs;
  return g;
}

struct Lobby {
  engine::Runtime rt;
  game::App app;
  CachedPictures social;
  std::shared_ptr<game::MainMenuScroller> list;
  Json actives, completed;
  game::AnswerDocument answers;

  static engine::RuntimeConfig config() {
    engine::RuntimeConfig cfg;
    cfg.resourceDir = TINDRAL_RESOURCE_DIR;
    cfg.documentsDir = "/tmp/tindral-bench-lobby/documents";
    cfg.tempDir = "/tmp/tindral-bench-lobby/tmp";
    return cfg;
  }
  explicit Lobby(int matches)
      : rt(config(), std::make_unique<engine::VirtualClock>(), std::make_unique<engine::HeadlessBackend>()), app(rt) {
    app.start();
    app.screenLinks().link({nullptr, nullptr, nullptr, &social, nullptr});
    std::filesystem::create_directories(config().tempDir);
    const auto mask = std::filesystem::path(TINDRAL_RESOURCE_DIR) / "content/masks/avatarMask.png";
    auto local = app.playerData().localPlayer1();
    local->updateServerData(Json{{"qvid", 5}, {"tokens", 40}});
    local->hasAds = true;
    const double now = rt.wallSeconds() * 1000;
    actives = Json::array();
    completed = Json::array();
    const int yourTurn = matches * 3 / 10, active = matches / 2;
    for (int i = 1; i <= matches; ++i) {
      const int next = i <= yourTurn ? 5 : 0;
      Json g = game(i, next, i <= active ? 1 + i % 3 : 4, now - i * 61000.0);
      (i <= active ? actives : completed).push_back(g);
      std::filesystem::copy_file(mask, std::filesystem::path(config().tempDir) / ("fbf" + std::to_string(i) + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    merge();
  }
  // The answers' texts through the list handlers' decode, as the game merges them.
  void merge() {
    auto local = app.playerData().localPlayer1();
    app.requests().mergeActiveGames(answers.decodeObject("{\"games\": " + actives.dump() + ", \"pendingids\": []}"),
                                    local);
    app.requests().mergeCompletedGames(answers.decodeObject("{\"games\": " + completed.dump() + "}"), local);
  }
  void make() {
    game::MainMenuScroller::Params p;
    p.group = rt.stage();
    p.top = 30;
    p.height = 450;
    list = game::MainMenuScroller::create(p);
  }
  void drop() {
    if (list) list->removeSelf();
    list.reset();
  }
  std::size_t frame() {
    rt.step();
    return bench_support::traverse(rt.stage(), engine::Affine{}, 1.0);
  }
};

// One lobby at a time: made again when another size is asked for.
Lobby& lobby(int matches = 200) {
  static std::unique_ptr<Lobby> l;
  static int made = 0;
  if (!l || made != matches) {
    if (l) l->drop();
    l.reset();
    l = std::make_unique<Lobby>(matches);
    made = matches;
  }
  return *l;
}

// The list made, refreshed once (the entry's chain) and its first frame drawn; with
// `everyRow`, every row drawn at once, what the list avoids.
void buildFirstFrame(benchmark::State& state, bool everyRow) {
  auto& l = lobby();
  l.drop();
  for (auto _ : state) {
    l.make();
    if (everyRow) l.list->tableView()->setRenderDistance(1e9);
    l.list->generateTableView();
    benchmark::DoNotOptimize(l.frame());
    state.PauseTiming();
    state.counters["drawnRows"] = static_cast<double>(l.list->tableView()->loadedCount());
    l.drop();
    state.ResumeTiming();
  }
}
void BM_LobbyBuildFirstFrame(benchmark::State& state) { buildFirstFrame(state, false); }
BENCHMARK(BM_LobbyBuildFirstFrame)->Unit(benchmark::kMillisecond);
void BM_LobbyDrawEveryRow(benchmark::State& state) { buildFirstFrame(state, true); }
BENCHMARK(BM_LobbyDrawEveryRow)->Unit(benchmark::kMillisecond);

// One frame of a flick down the list (a new flick from the top whenever the last one ended).
void BM_LobbyFlickFrame(benchmark::State& state) {
  auto& l = lobby();
  l.drop();
  l.make();
  l.frame();
  auto& tv = *l.list->tableView();
  double worst = 0;
  auto flick = [&] {
    tv.scrollToY(0);
    l.rt.injectTouch(1, engine::TouchPhase::began, 160, 420);
    l.rt.injectTouch(1, engine::TouchPhase::moved, 160, 380);
    l.rt.step();
    l.rt.injectTouch(1, engine::TouchPhase::moved, 160, 300);
    l.rt.step();
    l.rt.injectTouch(1, engine::TouchPhase::ended, 160, 240);
  };
  flick();
  for (auto _ : state) {
    if (!tv.isMoving()) {
      state.PauseTiming();
      flick();
      state.ResumeTiming();
    }
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(l.frame());
    worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["worstMs"] = worst;
  l.drop();
}
BENCHMARK(BM_LobbyFlickFrame)->Unit(benchmark::kMicrosecond);

// A refresh whose answers changed 10 rows on screen: the rows are replaced, and only the
// changed ones that are drawn are drawn again.
void BM_LobbyRefreshTenChanged(benchmark::State& state) {
  auto& l = lobby();
  l.drop();
  l.make();
  l.frame();
  auto& tv = *l.list->tableView();
  long renders = 0;
  int flip = 0;
  double replaceMs = 0, frameMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++flip;
    for (int i = 0; i < 10; ++i) l.actives[static_cast<std::size_t>(i)]["currentround"] = flip % 3;
    l.merge();
    const long before = tv.renderCount();
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    l.list->generateTableView();
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(l.frame());
    frameMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count();
    replaceMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    renders = tv.renderCount() - before;
  }
  // Where the time goes: the rows replaced, then the frame that draws the changed ones.
  state.counters["replaceUs"] = 1000 * replaceMs / static_cast<double>(state.iterations());
  state.counters["frameUs"] = 1000 * frameMs / static_cast<double>(state.iterations());
  state.counters["redrawnRows"] = static_cast<double>(renders);
  state.counters["goalUs"] = 500;
  l.drop();
}
BENCHMARK(BM_LobbyRefreshTenChanged)->Unit(benchmark::kMicrosecond);

// The replacement of every row alone (no frame), over 200 and 1,000 matches. The goal: at
// most linear growth, under 1 ms for 1,000 (0.3 ms at best).
void BM_LobbyReplaceAllRows(benchmark::State& state) {
  auto& l = lobby(static_cast<int>(state.range(0)));
  l.drop();
  l.make();
  l.frame();
  for (auto _ : state) l.list->generateTableView();
  state.counters["rows"] = static_cast<double>(l.list->tableView()->getNumRows());
  if (state.range(0) == 1000) state.counters["goalUs"] = 1000;
  l.drop();
}
BENCHMARK(BM_LobbyReplaceAllRows)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

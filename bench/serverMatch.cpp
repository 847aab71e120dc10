// A whole match against the bot through the engine's HTTP client over TLS to the in-process
// game-server double: a guest connects, asks for a random match, the bot joins, and both
// play three rounds (about 100 requests, every one committed to SQLite before it answers).
// Goal: under 3 s of real time a match.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "devserver/server.h"
#include "engine/net/httpClient.h"
#include "engine/runtime.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Session {
  fs::path root = fs::temp_directory_path() / ("tindral-bench-match-" + std::to_string(::getpid()));
  std::unique_ptr<devserver::GameServer> server;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<engine::net::HttpClient> client;
  std::int64_t me = 0;
  std::string password, token;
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
    cfg.documentsDir = (root / "documents").string();
    cfg.tempDir = (root / "tmp").string();
    rt = std::make_unique<engine::Runtime>(cfg, std::make_unique<engine::VirtualClock>(),
                                           std::make_unique<engine::HeadlessBackend>());
    client = std::make_unique<engine::net::HttpClient>(*rt, engine::net::HttpClientOptions{server->http().caFile()});
  }
  ~Session() {
    client.reset();
    rt.reset();
    server.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  std::pair<int, Json> send(const std::string& method, const std::string& path,
                            const std::map<std::string, std::string>& params = {}) {
    engine::net::HttpRequest r;
    r.method = method;
    r.url = server->http().baseUrl() + path;
    r.headers = {{"clientversion", "1.0.0"}};
    if (me) r.headers.insert({{"qvid", std::to_string(me)}, {"password", password}, {"doublelogintoken", token}});
    std::string form;
    for (const auto& [k, v] : params) form += (form.empty() ? "" : "&") + k + "=" + v;
    if (method == "GET" && !form.empty()) r.url += "?" + form;
    if (method == "POST") r.body = form;
    std::optional<engine::net::HttpCompletion> got;
    client->request(r, [&](const engine::net::HttpCompletion& c) { got = c; });
    while (!got) rt->step();
    ++requests;
    int status = got->status.value_or(0);
    return {status, status == 200 ? Json::parse(got->response, nullptr, false) : Json()};
  }

  // One match to its end; false when an answer was not the expected one.
  bool playMatch() {
    me = 0;
    auto [s, connect] = send("GET", "rest/connect/qv");
    if (s != 200) return false;
    me = connect["qvid"].get<std::int64_t>();
    password = connect["password"];
    token = connect["doublelogintoken"];
    if (send("POST", "rest/game/random").first != 204) return false;
    server->bot().runDue();
    Json actives = send("GET", "rest/game/actives/" + std::to_string(me)).second;
    if (!actives.is_object() || actives["games"].empty()) return false;
    std::string g = std::to_string(actives["games"][0]["gameid"].get<std::int64_t>()), p = std::to_string(me);
    for (int round = 0; round < 3; ++round) {
      if (send("POST", "rest/game/startturn/" + g + "/" + p, {{"powerup", round == 0 ? "[1]" : "[]"}}).first != 204)
        return false;
      for (int attempt = 0; attempt < 15; ++attempt) {
        Json rounds = send("GET", "rest/game/turns/" + g + "/" + p).second;
        Json mine;
        for (const auto& r : rounds["rounds"])
          if (r["qvid"] == me && r["roundid"] == round) mine = r;
        if (mine.is_null()) return false;
        std::string hunted = mine["words"][mine["huntedwordindex"].get<int>()]["word"];
        std::string guess = attempt % 3 == 0 ? (hunted == "ABBEY" ? "ABBOT" : "ABBEY") : hunted;
        auto [saved, body] = send("POST", "rest/game/attempts/save/" + g + "/" + p,
                                  {{"gameid", g}, {"roundid", std::to_string(round)}, {"qvid", p},
                                   {"attemptid", std::to_string(attempt)}, {"pallix", hunted}, {"wordattempt", guess}});
        if (saved != 200) return false;
      }
      server->bot().runDue();
    }
    Json done = send("GET", "rest/game/completed/" + p).second;
    return done.is_object() && done["games"].size() == 1;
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

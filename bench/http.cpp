// 200 sequential GETs of a 2 KB JSON body from the in-process HTTPS server on loopback.
// BM_RawTransfer is the floor: one libcurl easy handle on a kept-alive connection, blocking.
// BM_ClientThroughFrameLoop is the engine's client with every completion delivered by a
// runtime frame (stepped back to back on a virtual clock); the difference per request is
// what the client adds. Both report the connections the server saw.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "devserver/devServer.h"
#include "engine/net/httpClient.h"
#include "engine/runtime.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRequests = 200;

// One server for the whole program, serving content/game.json (2 KB of JSON).
struct Fixture {
  fs::path root;
  std::unique_ptr<devserver::DevServer> server;

  Fixture() {
    root = fs::temp_directory_path() / ("tindral-bench-http-" + std::to_string(::getpid()));
    fs::create_directories(root / "content");
    std::string json = "{\"games\":[";
    for (int i = 0; json.size() < 2000; ++i) {
      if (i) json += ',';
      json.append("{\"id\":").append(std::to_string(1000 + i)).append(",\"state\":\"active\"}");
    }
    json += "]}";
    std::ofstream(root / "content" / "game.json") << json;
    devserver::Options o;
    o.stateDir = (root / "state").string();
    o.contentDir = (root / "content").string();
    server = std::make_unique<devserver::DevServer>(o);
    server->start();
  }
  ~Fixture() {
    server.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string url() const { return server->baseUrl() + "game.json"; }
  // Distinct client ports among the logged requests, then forget them.
  double connections() {
    std::set<int> ports;
    for (const auto& r : server->requests()) ports.insert(r.remotePort);
    server->clearRequests();
    return static_cast<double>(ports.size());
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

std::size_t collect(char* data, std::size_t size, std::size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  return size * n;
}

void BM_RawTransfer(benchmark::State& state) {
  Fixture& f = fixture();
  CURL* e = curl_easy_init();
  std::string body, url = f.url(), ca = f.server->caFile();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_CAINFO, ca.c_str());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);
  for (auto _ : state) {
    for (int i = 0; i < kRequests; ++i) {
      body.clear();
      if (curl_easy_perform(e) != CURLE_OK || body.size() < 2000) state.SkipWithError("transfer failed");
    }
  }
  curl_easy_cleanup(e);
  state.SetItemsProcessed(state.iterations() * kRequests);
  state.counters["connections"] = f.connections();
}
BENCHMARK(BM_RawTransfer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClientThroughFrameLoop(benchmark::State& state) {
  Fixture& f = fixture();
  engine::RuntimeConfig cfg;
  cfg.documentsDir = (f.root / "documents").string();
  cfg.tempDir = (f.root / "tmp").string();
  engine::Runtime rt(cfg, std::make_unique<engine::VirtualClock>(), std::make_unique<engine::HeadlessBackend>());
  engine::net::HttpClient client(rt, {f.server->caFile()});
  engine::net::HttpRequest req;
  req.url = f.url();
  long frames = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRequests; ++i) {
      std::optional<engine::net::HttpCompletion> got;
      client.request(req, [&](const engine::net::HttpCompletion& c) { got = c; });
      while (!got) {
        rt.step();
        ++frames;
      }
      if (got->status != 200 || got->response.size() < 2000) state.SkipWithError("request failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
  state.counters["connections"] = f.connections();
  state.counters["framesPerRequest"] = static_cast<double>(frames) / static_cast<double>(state.iterations() * kRequests);
}
BENCHMARK(BM_ClientThroughFrameLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// 200 sequential GETs of a 2 KB JSON body from the in-process HTTPS server on loopback.
// BM_RawTransfer is the floor: one libcurl easy handle on a kept-alive connection, driven
// through a multi handle polled back to back, as the engine's client is polled by frames
// (a blocking transfer sleeps until the server thread answers and wakes up late, which made
// the floor slower than the client). BM_ClientThroughFrameLoop is the engine's client with
// every completion delivered by a runtime frame (stepped back to back on a virtual clock).
// Both report per request the wall time (wallUs) and the bench thread's CPU time (cpuUs):
// the difference is what the client adds. Both report the connections the server saw.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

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

double threadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double wallSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Wall and CPU time per request over the timed loop.
struct PerRequest {
  double wall = 0, cpu = 0;
  long requests = 0;
  void report(benchmark::State& state) const {
    const double n = static_cast<double>(std::max(1L, requests));
    state.counters["wallUs"] = 1e6 * wall / n;
    state.counters["cpuUs"] = 1e6 * cpu / n;
  }
};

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
  CURLM* multi = curl_multi_init();
  PerRequest per;
  for (auto _ : state) {
    const double wall = wallSeconds(), cpu = threadCpuSeconds();
    for (int i = 0; i < kRequests; ++i) {
      body.clear();
      curl_multi_add_handle(multi, e);
      int running = 1;
      CURLcode result = CURLE_FAILED_INIT;
      while (running > 0) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) break;
      }
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi, &left))
        if (m->msg == CURLMSG_DONE) result = m->data.result;
      curl_multi_remove_handle(multi, e);
      if (result != CURLE_OK || body.size() < 2000) state.SkipWithError("transfer failed");
    }
    per.wall += wallSeconds() - wall;
    per.cpu += threadCpuSeconds() - cpu;
    per.requests += kRequests;
  }
  curl_multi_cleanup(multi);
  curl_easy_cleanup(e);
  per.report(state);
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
  PerRequest per;
  for (auto _ : state) {
    const double wall = wallSeconds(), cpu = threadCpuSeconds();
    for (int i = 0; i < kRequests; ++i) {
      std::optional<engine::net::HttpCompletion> got;
      client.request(req, [&](const engine::net::HttpCompletion& c) { got = c; });
      while (!got) {
        rt.step();
        ++frames;
      }
      if (got->status != 200 || got->response.size() < 2000) state.SkipWithError("request failed");
    }
    per.wall += wallSeconds() - wall;
    per.cpu += threadCpuSeconds() - cpu;
    per.requests += kRequests;
  }
  per.report(state);
  state.SetItemsProcessed(state.iterations() * kRequests);
  state.counters["connections"] = f.connections();
  state.counters["framesPerRequest"] = static_cast<double>(frames) / static_cast<double>(state.iterations() * kRequests);
}
BENCHMARK(BM_ClientThroughFrameLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

#pragma once
// Shared by the network tests: an in-process HTTPS server with its own CA, a headless engine
// and a client that trusts that CA. Real I/O takes real time, so waits step frames until a
// condition holds or a real-time bound passes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "devserver/devServer.h"
#include "engine/net/httpClient.h"
#include "support/testEngine.h"

namespace net_test {

// Steps frames until `pred` holds; false when `seconds` of real time pass first.
template <typename Pred>
bool stepUntil(testing_support::TestEngine& te, Pred pred, double seconds = 10) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    te.nextFrame();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

inline engine::net::HttpRequest requestTo(std::string url, std::string method = "GET") {
  engine::net::HttpRequest r;
  r.url = std::move(url);
  r.method = std::move(method);
  return r;
}

inline void writeFile(const std::filesystem::path& p, const std::string& data) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << data;
}

inline std::optional<std::string> readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(contentDir() / "hello.json", R"({"hello":"world"})");
    devserver::Options o;
    o.stateDir = (std::filesystem::path(root.path()) / "state").string();
    o.contentDir = contentDir().string();
    server = std::make_unique<devserver::DevServer>(o);
    server->start();
    client = std::make_unique<engine::net::HttpClient>(te.rt(), engine::net::HttpClientOptions{server->caFile()});
  }

  std::filesystem::path contentDir() const { return std::filesystem::path(root.path()) / "content"; }
  std::string url(const std::string& path) const { return server->baseUrl() + path; }

  // Sends `r` and waits for its completion.
  std::optional<engine::net::HttpCompletion> fetch(engine::net::HttpRequest r) {
    std::optional<engine::net::HttpCompletion> out;
    client->request(std::move(r), [&](const engine::net::HttpCompletion& c) { out = c; });
    stepUntil(te, [&] { return out.has_value(); });
    return out;
  }
  std::optional<engine::net::HttpCompletion> get(const std::string& path) {
    engine::net::HttpRequest r;
    r.url = url(path);
    return fetch(r);
  }

  // Destroyed in reverse: the client lets go of its connections before the server stops.
  testing_support::TempDir root;
  std::unique_ptr<devserver::DevServer> server;
  testing_support::TestEngine te;
  std::unique_ptr<engine::net::HttpClient> client;
};

// A port on 127.0.0.1 where nothing listens (bound once, then released).
int closedPort();

// A bare TCP listener on 127.0.0.1 that can be closed and opened again on the same port.
class TcpListener {
 public:
  explicit TcpListener(int port = 0);
  ~TcpListener();
  int port() const { return port_; }
  void close();
  void reopen();

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace net_test

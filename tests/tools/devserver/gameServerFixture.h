/*
 * Gives the protocol tests a running server and a blocking way to talk to it. SetUp builds the
 * server from the virtual serverOptions(), then a client that trusts its certificate file. send()
 * turns the client's asynchronous request into a plain call by running engine frames until the
 * completion arrives. connectGuest() and reconnect() build on it and return a Player, whose keys
 * send() adds as headers when given one.
 */
#pragma once
// The server double in-process on a loopback port, over real TLS through the engine's HTTP
// client, with the bot run by hand and the server's clock set by the test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "devserver/server.h"
#include "engine/net/httpClient.h"
#include "support/testEngine.h"

namespace server_test {

using Json = nlohmann::json;
using Params = std::map<std::string, std::string>;

struct Answer {
  int status = 0;  // 0: a transport failure
  std::string body;
  // Parses without throwing: a body that is not JSON, an empty one included, gives a discarded
  // value. Calling value() on that does throw.
  Json json() const { return Json::parse(body, nullptr, false); }
};

// A player's keys as its connect answered them.
struct Player {
  std::int64_t id = 0;
  std::string password, token;
  Json connect;
};

// The form encoding the game sends: pairs joined by "&", nothing escaped.
inline std::string form(const Params& p) {
  // Pairs come out in key order, as the map sorts them: roundid 0 and attemptid 1 give
  // "attemptid=1&roundid=0". A value holding "&" or "=" would be split wrongly.
  std::string out;
  for (const auto& [k, v] : p) out += (out.empty() ? "" : "&") + k + "=" + v;
  return out;
}

class GameServerTest : public ::testing::Test {
 protected:
  void SetUp() override { startServer(); }
  void TearDown() override { stopServer(); }

  // The same directory for the whole test, so a server started again finds the state of the one
  // before.
  std::string stateDir() const { return (std::filesystem::path(root.path()) / "state").string(); }

  virtual devserver::ServerOptions serverOptions() {
    devserver::ServerOptions o;
    o.http.stateDir = stateDir();
    o.http.contentDir = devserver::GameServer::defaultContentDir();
    // The server may call this from its own threads, hence the atomic clock.
    o.game.nowMs = [this] { return clockMs.load(); };
    o.game.botJoinMs = 5000;
    o.game.botDelayMs = 1000;
    o.botThread = false;
    return o;
  }

  void startServer() {
    server = std::make_unique<devserver::GameServer>(serverOptions());
    server->start();
    client = std::make_unique<engine::net::HttpClient>(te.rt(),
                                                       engine::net::HttpClientOptions{server->http().caFile()});
  }
  // The client goes before the server it talks to. Calling this twice is harmless, so a test can
  // stop the server itself before TearDown does.
  void stopServer() {
    client.reset();
    if (server) server->stop();
    server.reset();
  }

  Answer send(const std::string& method, const std::string& path, const Params& params = {},
              const Player* as = nullptr, double timeout = 10, const std::string& jsonBody = {}) {
    engine::net::HttpRequest r;
    r.method = method;
    r.url = server->http().baseUrl() + path;
    r.timeoutSeconds = timeout;
    r.headers["clientversion"] = clientVersion;
    if (as) {
      r.headers["qvid"] = std::to_string(as->id);
      r.headers["password"] = as->password;
      r.headers["doublelogintoken"] = as->token;
    }
    // Params go in the URL for GET and in the body otherwise, where a non-empty `jsonBody`
    // replaces them. GET ignores `jsonBody`.
    if (method == "GET") {
      if (!params.empty()) r.url += "?" + form(params);
    } else if (!jsonBody.empty()) {
      r.body = jsonBody;
      r.headers["Content-Type"] = "application/json";
    } else {
      r.body = form(params);
    }
    std::optional<engine::net::HttpCompletion> done;
    client->request(r, [&](const engine::net::HttpCompletion& c) { done = c; });
    // Longer than the default 10 s request time-out, so normally the client reports its own
    // failure before this limit ends the wait.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done && std::chrono::steady_clock::now() < end) {
      te.nextFrame();
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    if (!done) ADD_FAILURE() << "no answer to " << path;
    // Statuses such as 409 or 500 are answers and pass through below; 0 is kept for a transport
    // failure or no completion.
    if (!done || done->isError) return {0, done ? done->response : ""};
    return {*done->status, done->response};
  }

  Player connectGuest(std::optional<std::int64_t> id = std::nullopt) {
    Params p{{"velkauid", "null"}, {"sellid", "null"}, {"pushtoken", "null"}};
    if (id) p["qvid"] = std::to_string(*id);
    Answer a = send("GET", "rest/connect/qv", p);
    EXPECT_EQ(a.status, 200) << a.body;
    Json j = a.json();
    return {j.value("qvid", std::int64_t{0}), j.value("password", ""), j.value("doublelogintoken", ""), j};
  }
  // Connects again with the player's id and key: a new login token.
  Player reconnect(const Player& p) {
    Answer a = send("GET", "rest/connect/qv", {{"qvid", std::to_string(p.id)}}, &p);
    EXPECT_EQ(a.status, 200) << a.body;
    Json j = a.json();
    return {p.id, j.value("password", ""), j.value("doublelogintoken", ""), j};
  }

  // Moves the time but runs nothing: a test calls runDue() or forfeitStale() afterwards to see the
  // effect.
  void advance(std::int64_t ms) { clockMs += ms; }

  // Declaration order matters, as members are destroyed in reverse: the client goes before the
  // engine it runs on, and the server before the clock it reads and the directory it writes to.
  testing_support::TempDir root;
  std::atomic<std::int64_t> clockMs{1700000000000};
  std::string clientVersion = "1.0.0";
  std::unique_ptr<devserver::GameServer> server;
  testing_support::TestEngine te;
  std::unique_ptr<engine::net::HttpClient> client;
};

}  // namespace server_test

#pragma once
// The online services against the in-process HTTPS server double: scripted routes (a queue
// of answers per path), faults, and an App that trusts the double's CA. Time is the virtual
// clock: pump() moves the network (real I/O) without moving the clock, so a retry delay can
// be checked to the frame with frames().
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devserver/devServer.h"
#include "support/testApp.h"

namespace devserver {
class GameServer;
struct ServerOptions;
}  // namespace devserver

namespace testing_support {

struct ScriptedAnswer {
  int status = 200;
  std::string body = "{}";
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers{};
};

class OnlineHarness {
 public:
  struct Options {
    bool startServer = true;
    std::string serverHost{};  // instead of the double (a closed port, a .invalid name)
    bool reachable = true;     // a first reachability update saying so
    // Set: a build of that version ("dev-build": the development build) whose resources
    // are the string table, the developer switches and the version file; empty: the
    // built resources.
    std::string version{};
    // The developer switches of that build, when given; "{PORT}" becomes the double's port.
    std::string variablesJson{};
    // The dictionary file already in the temporary folder, so the first reachable update
    // loads it instead of downloading it.
    bool dictionaryOnDisk = true;
    bool watchReachability = false;  // the platform's status reports for the server's host
    // Set: the whole game-server double instead of scripted answers, with its bot run by hand
    // (bot().runDue()) and its clock the harness's (advanceServerClock); the function may
    // change its options.
    std::function<void(devserver::ServerOptions&)> gameServer{};
    // Set: a second player's App on that harness's whole double (and its clock), with
    // folders of its own; the other harness outlives this one.
    OnlineHarness* sameDouble = nullptr;
  };
  OnlineHarness();
  explicit OnlineHarness(Options options);
  ~OnlineHarness();

  game::App& app() { return test_->app(); }
  TestApp& test() { return *test_; }
  devserver::DevServer& server();
  // Only with Options::gameServer.
  devserver::GameServer& gameServer() { return sharedGame_ ? *sharedGame_ : *game_; }
  void advanceServerClock(std::int64_t ms) { *serverClockMs_ += ms; }
  const std::string& contentDir() const { return content_; }

  // Answers to `method` + `path` (a regular expression over the whole path), one per
  // request in order; once they are used up, 200 with "{}".
  void script(const std::string& method, const std::string& path, std::vector<ScriptedAnswer> answers);
  void script(const std::string& method, const std::string& path, ScriptedAnswer answer) {
    script(method, path, std::vector<ScriptedAnswer>{std::move(answer)});
  }

  // Moves the network without moving the clock until `pred` holds (false after `seconds`
  // of real time).
  bool pump(const std::function<bool()>& pred, double seconds = 10);
  // Moves the network for a short real time: enough for a local answer to come in.
  void settle(double ms = 150);
  // Steps n frames of the virtual clock.
  void frames(int n);
  // Logged requests to an exact path.
  std::size_t hits(const std::string& path) const;

  // What the error paths showed: alert titles, scenes gone to.
  std::vector<std::string> alertTitles() const;
  const std::string& scene();
  int crashes() const { return *crashes_; }
  // The errors reported to telemetry: "description|request type|status".
  std::vector<std::string>& tracked();

 private:
  TempDir root_;
  std::unique_ptr<TestResources> resources_;
  std::string content_;
  std::unique_ptr<devserver::DevServer> server_;
  std::unique_ptr<devserver::GameServer> game_;
  devserver::GameServer* sharedGame_ = nullptr;
  std::shared_ptr<std::atomic<std::int64_t>> serverClockMs_ = std::make_shared<std::atomic<std::int64_t>>(1700000000000);
  std::unique_ptr<TestApp> test_;
  struct Scripts;
  std::shared_ptr<Scripts> scripts_;
  std::shared_ptr<int> crashes_ = std::make_shared<int>(0);
  struct Tapi;
  std::unique_ptr<Tapi> tapi_;
};

// A port on 127.0.0.1 where nothing listens.
int closedLoopbackPort();

}  // namespace testing_support

/*
 * Runs a game App against an HTTPS double and records what its error paths do. The constructor
 * picks the double (another harness's, a whole game server of its own, or a scripted one), then
 * builds the App on that host and CA, and last reports the network reachable. Scripted answers
 * pass from script() through queues under one mutex to the route handlers, which take one per
 * request. Nothing arrives at the App by itself: a test calls pump() or settle() for the network
 * and frames() for the virtual clock.
 */
#include "support/onlineHarness.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "devserver/server.h"
#include "engine/net/httpClient.h"
#include "network/connectivityMonitor.h"
#include "network/onlineLinks.h"
#include "storyboard/storyboard.h"

namespace testing_support {

// Held by shared_ptr, with a copy in each route handler, so the queues live as long as a handler
// can still run. The mutex guards both the queues and the pattern list, since a test may add
// answers while the server is serving.
struct OnlineHarness::Scripts {
  std::mutex mutex;
  std::map<std::string, std::deque<ScriptedAnswer>> queues;
  std::vector<std::pair<std::regex, std::string>> posts;  // in the order scripted

  // The next answer for `key`; 200 with "{}" once its queue is used up.
  ScriptedAnswer next(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex);
    ScriptedAnswer a;
    auto& q = queues[key];
    if (!q.empty()) {
      a = std::move(q.front());
      q.pop_front();
    }
    return a;
  }
};

namespace {
void answerWith(const ScriptedAnswer& a, devserver::Response& res) {
  res.status = a.status;
  res.body = a.body;
  res.contentType = a.contentType;
  res.headers = a.headers;
}
}  // namespace

// Binding to port 0 makes the kernel pick a free port, getsockname() reads which one, and closing
// the socket frees it again, so that a connection there is refused. The port comes back in network
// byte order, hence ntohs().
int closedLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Keeps each report as one line of text. An error without request info has "None" as its type, and
// an answer with isError set has "NIL" where the status would be; the response body comes last, as
// in "description|type|500|{}".
struct OnlineHarness::Tapi : game::NetworkTapiInterface {
  std::vector<std::string> events;
  void trackError(const std::string& description, const game::RequestInfo* info,
                  const game::ServerAnswer& answer) override {
    events.push_back(description + "|" + (info ? info->reqType : std::string("None")) + "|" +
                     (answer.isError ? std::string("NIL") : std::to_string(answer.status)) + "|" + answer.response);
  }
  void sendNbFriendsEvent(int count) override { events.push_back("friends|" + std::to_string(count)); }
};

std::vector<std::string>& OnlineHarness::tracked() { return tapi_->events; }

OnlineHarness::OnlineHarness() : OnlineHarness(Options{}) {}

OnlineHarness::OnlineHarness(Options options) : scripts_(std::make_shared<Scripts>()) {
  namespace fs = std::filesystem;
  content_ = (fs::path(root_.path()) / "content").string();
  fs::create_directories(content_);
  TestApp::Options o;
  // The other harness must have a whole game double, its own or a shared one. The clock pointer is
  // shared too, so advanceServerClock() on either harness moves the time for both players. This
  // harness only borrows the server and never stops it.
  if (options.sameDouble) {
    sharedGame_ = &options.sameDouble->gameServer();
    serverClockMs_ = options.sameDouble->serverClockMs_;
    o.serverHost = "127.0.0.1:" + std::to_string(sharedGame_->http().port());
    o.caFile = sharedGame_->http().caFile();
  } else if (options.startServer && options.gameServer) {
    devserver::ServerOptions so;
    so.http.stateDir = (fs::path(root_.path()) / "state").string();
    so.http.contentDir = devserver::GameServer::defaultContentDir();
    // The lambda holds its own reference to the atomic clock, so the server can read the time from
    // its threads while the test advances it.
    so.game.nowMs = [clock = serverClockMs_] { return clock->load(); };
    so.botThread = false;
    // Called after the defaults are filled in and before the server is built, so the function can
    // override any of them.
    options.gameServer(so);
    game_ = std::make_unique<devserver::GameServer>(so);
    game_->start();
    o.serverHost = "127.0.0.1:" + std::to_string(game_->http().port());
    o.caFile = game_->http().caFile();
  } else if (options.startServer) {
    devserver::Options so;
    so.stateDir = (fs::path(root_.path()) / "state").string();
    so.contentDir = content_;
    server_ = std::make_unique<devserver::DevServer>(so);
    server_->start();
    // Every POST answers: scripted, else 200 with "{}" (GETs fall through to the files).
    auto scripts = scripts_;
    // One route takes every POST, and the pattern list decides which queue answers. The first
    // pattern that matches in scripted order wins: with "/a/.*" scripted before "/a/b", a request
    // to "/a/b" takes its answer from the first.
    server_->route("POST", ".*", [scripts](const devserver::Request& req, devserver::Response& res) {
      std::string key;
      {
        std::lock_guard<std::mutex> lock(scripts->mutex);
        for (auto& [re, k] : scripts->posts)
          if (std::regex_match(req.path, re)) {
            key = k;
            break;
          }
      }
      // The lock has been released by now. next() takes the same mutex, which is not recursive, so
      // calling it inside the block above would deadlock.
      answerWith(key.empty() ? ScriptedAnswer{} : scripts->next(key), res);
    });
    o.serverHost = "127.0.0.1:" + std::to_string(server_->port());
    o.caFile = server_->caFile();
  }
  // Replaces the host chosen above even when a double was started; the CA file stays that of the
  // double.
  if (!options.serverHost.empty()) o.serverHost = options.serverHost;
  o.watchReachability = options.watchReachability;
  if (!options.version.empty()) {
    resources_ = std::make_unique<TestResources>();
    resources_->copyFromBuild("content/strings/lang/eng_us.json");
    resources_->write("content/strings/version.txt", options.version + "\n");
    std::string vars = options.variablesJson;
    // 0 when no double runs; the placeholder is then left in the text as it is.
    int port = sharedGame_ ? sharedGame_->http().port() : game_ ? game_->http().port() : server_ ? server_->port() : 0;
    if (port)
      for (auto at = vars.find("{PORT}"); at != std::string::npos; at = vars.find("{PORT}"))
        vars.replace(at, 6, std::to_string(port));
    if (!vars.empty()) resources_->write("content/variables.json", vars);
    else resources_->copyFromBuild("content/variables.json");
    o.resourceDir = resources_->path();
  }
  // Built after the server, because the host with its port and the CA file are known only once the
  // double has started.
  test_ = std::make_unique<TestApp>(o);
  // The hook gets its own reference to the counter, so it does not depend on the harness's
  // lifetime.
  auto crashes = crashes_;
  test_->rt().setCrashHook([crashes](const std::string&) { ++*crashes; });
  tapi_ = std::make_unique<Tapi>();
  app().onlineLinks().setTapi(tapi_.get());
  auto& board = app().storyboard();
  board.init();
  for (const char* s : {"scenes.login", "scenes.noConnection", "scenes.mainMenu"})
    board.registerScene(s, [](game::App&) { return game::Storyboard::newScene(); });
  if (options.dictionaryOnDisk)
    app().rt().files().writeAtomic("trie", "CRANE\nLATER\nSLATE\n", engine::BaseDir::temporary);
  // Comes last, since this update can already start work that needs the telemetry recorder, the
  // scenes and the dictionary file set up above.
  if (options.reachable) app().connectivityMonitor()._reachabilityUpdate(true);
}

// The recorder is detached first, so the App's teardown no longer reports to it. A double borrowed
// through sameDouble is left running.
OnlineHarness::~OnlineHarness() {
  app().onlineLinks().setTapi(nullptr);
  test_.reset();  // the client lets go of its connections before the server stops
  server_.reset();
  game_.reset();
}

void OnlineHarness::script(const std::string& method, const std::string& path, std::vector<ScriptedAnswer> answers) {
  std::string key = method + " " + path;
  {
    std::lock_guard<std::mutex> lock(scripts_->mutex);
    // A key already seen only gets its queue extended; registering it again would add a second
    // route or pattern for the same requests.
    bool known = scripts_->queues.count(key) != 0;
    auto& q = scripts_->queues[key];
    for (auto& a : answers) q.push_back(std::move(a));
    if (known) return;
    if (method == "POST") {
      // No route is added for a POST: the constructor's catch-all looks the pattern up in this
      // list.
      scripts_->posts.emplace_back(std::regex(path), key);
      return;
    }
  }
  auto scripts = scripts_;
  server().route(method, path, [scripts, key](const devserver::Request&, devserver::Response& res) {
    answerWith(scripts->next(key), res);
  });
}

// The condition is tested before each poll, so one that already holds returns true without
// touching the network. The deadline is real time, because the virtual clock stands still here;
// the short sleep leaves the server time to answer.
bool OnlineHarness::pump(const std::function<bool()>& pred, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  auto& http = app().http();
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    http.poll();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

void OnlineHarness::settle(double ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
  // The limit is one second longer than the wait itself (150 ms gives 1.15 s), so the condition
  // ends the loop before the timeout does.
  pump([&] { return std::chrono::steady_clock::now() > end; }, ms / 1000 + 1);
}

void OnlineHarness::frames(int n) {
  for (int i = 0; i < n; ++i) test_->nextFrame();
}

// Needs a double: with startServer off and no shared one there is nothing to return.
devserver::DevServer& OnlineHarness::server() { return sharedGame_ || game_ ? gameServer().http() : *server_; }

std::size_t OnlineHarness::hits(const std::string& path) const {
  if (sharedGame_ || game_) return sharedGame_ ? sharedGame_->http().requestsTo(path).size() : game_->http().requestsTo(path).size();
  return server_ ? server_->requestsTo(path).size() : 0;
}

std::vector<std::string> OnlineHarness::alertTitles() const {
  std::vector<std::string> out;
  for (auto& a : test_->rt().native().openAlerts()) out.push_back(a->title);
  return out;
}

const std::string& OnlineHarness::scene() { return app().storyboard().getCurrentSceneName(); }

}  // namespace testing_support

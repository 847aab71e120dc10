/*
 * Runs the whole app on a virtual clock against an in-process server that can be stopped and
 * restarted beneath it. LiveGame builds the app unstarted, fills its documents folder and then
 * starts it; launch() runs the boot. The waiting helpers and tap() all advance through step(),
 * which drains pending requests in real time before moving one frame.
 */
#include "support/liveGame.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/net/httpClient.h"
#include "startup/boot.h"
#include "startup/responder.h"
#include "storyboard/storyboard.h"

namespace testing_support {

namespace fs = std::filesystem;

LiveServer::LiveServer(const std::function<void(devserver::ServerOptions&)>& tweak) {
  devserver::ServerOptions o;
  o.http.stateDir = (fs::path(root_.path()) / "state").string();
  o.http.contentDir = devserver::GameServer::defaultContentDir();
  o.http.threads = 8;
  o.botThread = false;
  if (tweak) tweak(o);
  options_ = o;
  server_ = std::make_unique<devserver::GameServer>(o);
  server_->start();
  // Keeps the port of the running server, so restart() comes back at the address the app already
  // has.
  options_.http.port = server_->http().port();
  caFile_ = server_->http().caFile();
}

LiveServer::~LiveServer() = default;

std::string LiveServer::host() const { return "127.0.0.1:" + std::to_string(options_.http.port) + "/"; }

void LiveServer::stop() { server_.reset(); }

void LiveServer::restart() {
  // The old server must go first; otherwise the new one would be built while the old still holds
  // the port and state folder.
  server_.reset();
  server_ = std::make_unique<devserver::GameServer>(options_);
  server_->start();
}

void copyFolder(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  for (const auto& e : fs::recursive_directory_iterator(from)) {
    const fs::path target = to / fs::relative(e.path(), from);
    // The iterator yields a folder before its contents, so the target folder exists when its files
    // are copied.
    if (e.is_directory()) fs::create_directories(target);
    else fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing);
    fs::permissions(target, e.status().permissions());
  }
}

LiveGame::LiveGame(LiveServer& server, Options options) {
  TestApp::Options o;
  o.serverHost = options.serverHost.empty() ? server.host() : options.serverHost;
  o.caFile = server.caFile();
  o.profile = options.profile;
  o.keystoreDir = options.keystoreDir;
  o.sharedKeystoreDir = options.sharedKeystoreDir;
  o.watchReachability = options.watchReachability;
  o.start = false;
  test_ = std::make_unique<TestApp>(o);
  if (!options.documentsFrom.empty()) copyFolder(options.documentsFrom, documentsDir());
  app().start();
}

LiveGame::~LiveGame() { test_.reset(); }

void LiveGame::launch() {
  game::App* a = &app();
  // Set before boot() runs, so the hook is in place when the boot reaches it.
  a->boot().setShellLaunch([a] { a->responder().write("launch", engine::Json::object()); });
  a->boot().boot();
}

void LiveGame::step() {
  // Only the client the app has made: making it here would bring the game's network up
  // before its boot does.
  if (auto* http = test_->rt().http()) {
    // Loopback answers come in milliseconds; the bound only keeps a hung server from hanging
    // the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // If the deadline passes, the frame below still runs with requests pending.
    while (http->pendingCount() > 0 && std::chrono::steady_clock::now() < end) {
      http->poll();
      if (http->pendingCount() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  test_->nextFrame();
}

// The condition is checked before the time, so one that holds already costs no frame, and the step
// that reaches the limit still counts.
bool LiveGame::runUntil(const std::function<bool()>& pred, double maxMs) {
  const double end = test_->rt().getTimer() + maxMs;
  while (!pred()) {
    if (test_->rt().getTimer() >= end) return false;
    step();
  }
  return true;
}

// Moves in whole frames, so it can end a part of a frame past `ms`.
void LiveGame::runFor(double ms) {
  const double end = test_->rt().getTimer() + ms;
  while (test_->rt().getTimer() < end) step();
}

const std::string& LiveGame::scene() { return app().storyboard().getCurrentSceneName(); }

void LiveGame::tap(const engine::DisplayObjectPtr& object) {
  // Bounds are read before the tap, which may remove the object. An xMin of 100 and xMax of 140
  // give a tap at 120.
  const engine::Bounds b = object->contentBounds();
  test_->engine().tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  step();
}

}  // namespace testing_support

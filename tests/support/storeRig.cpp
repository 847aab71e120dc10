/*
 * Builds a server double and an app that trusts its certificate, brings the app to a settled state
 * and, if asked, logs in as a guest. Waiting is split in two: pump() moves only the network, while
 * settle() alternates it with frames so that requests started by a frame are also finished.
 */
#include "support/storeRig.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "data/playerData.h"
#include "engine/net/httpClient.h"
#include "network/client.h"
#include "network/connectivityMonitor.h"
#include "plugins/tovaWrapper.h"
#include "storyboard/storyboard.h"

namespace testing_support {

StoreRig::StoreRig(Options o) {
  namespace fs = std::filesystem;
  devserver::ServerOptions so;
  so.http.stateDir = (fs::path(root_.path()) / "state").string();
  so.http.contentDir = devserver::GameServer::defaultContentDir();
  so.http.threads = 8;
  so.botThread = false;
  server_ = std::make_unique<devserver::GameServer>(so);
  server_->start();
  TestApp::Options ao;
  ao.profile.platform = o.android ? "android" : "ios";
  ao.profile.info = o.info;
  // Set after the info values are copied, so the edition wins over a "PurchaseType" given in them.
  ao.profile.info["PurchaseType"] = o.edition;
  ao.serverHost = "127.0.0.1:" + std::to_string(server_->http().port());
  ao.caFile = server_->http().caFile();
  if (!o.withSdk) ao.makePlatformSdk = [](engine::Runtime&) { return std::unique_ptr<sdk::PlatformSdk>(); };
  app_ = std::make_unique<TestApp>(ao);
  auto& board = app().storyboard();
  board.init();
  for (const char* s : {"scenes.login", "scenes.noConnection", "scenes.mainMenu"})
    board.registerScene(s, [](game::App&) { return game::Storyboard::newScene(); });
  app().rt().files().writeAtomic("trie", "CRANE\nLATER\nSLATE\n", engine::BaseDir::temporary);
  app().connectivityMonitor()._reachabilityUpdate(true);
  if (o.android) t().runFor(600);
  else app().tovaWrapper().init();
  settle();
  if (o.connect) {
    bool done = false;
    app().client().userConnect(std::nullopt, {game::Client::methods.kavo, {}, false}, [&] { done = true; });
    pump([&] { return done; });
    settle();
  }
}

StoreRig::~StoreRig() {
  // The app is destroyed before the server it is connected to.
  app_.reset();
  server_.reset();
}

bool StoreRig::pump(const std::function<bool()>& pred, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // No frame runs in this loop, so a condition that needs a timer or a frame cannot come true here
  // and ends in false.
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    app().http().poll();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

void StoreRig::settle() {
  // The frames may start new requests, so the count is checked again after them. The limit of 50
  // rounds ends the wait for an app that keeps asking.
  for (int round = 0; round < 50; ++round) {
    pump([&] { return app().http().pendingCount() == 0; });
    t().nextFrame();
    t().nextFrame();
    if (app().http().pendingCount() == 0) return;
  }
}

bool StoreRig::clickAlert(int index) {
  auto a = app().rt().native().currentAlert();
  if (!a) return false;
  app().rt().native().clickAlert(a, index);
  t().nextFrame();
  return true;
}

std::string StoreRig::alertMessage() {
  auto a = app().rt().native().currentAlert();
  return a ? a->message : "";
}

}  // namespace testing_support

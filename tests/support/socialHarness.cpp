/*
 * Starts the server double, writes a resource folder whose switches point the social addresses at
 * it, then builds an app on both. Construction follows that order because the app's options need
 * the server's port and certificate file. Afterwards a test drives everything through pump(),
 * which either runs a frame or polls the network, and followSignInLink() builds on it to act as
 * the player on the sign-in page.
 */
#include "support/socialHarness.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/net/httpClient.h"
#include "network/connectivityMonitor.h"
#include "network/facebookManager.h"
#include "storyboard/storyboard.h"

namespace testing_support {

SocialHarness::SocialHarness() : SocialHarness(Options{}) {}

SocialHarness::SocialHarness(Options options) {
  namespace fs = std::filesystem;
  devserver::ServerOptions so;
  so.http.stateDir = (fs::path(root_.path()) / "state").string();
  so.http.contentDir = devserver::GameServer::defaultContentDir();
  so.botThread = false;
  server_ = std::make_unique<devserver::GameServer>(so);
  server_->start();
  const std::string port = std::to_string(server_->http().port());

  engine::Json vars = {{"Logging", {{"FACEBOOK", true}, {"FACEBOOK_FRIEND", true}, {"GUEST", true}, {"NETWORK", true}}},
                       {"LogToFile", true},
                       {"SocialApiUrl", "[serverurl]social/"},
                       {"SocialSignInUrl", "[serverurl]social/"}};
  std::string extra = options.extraSwitches;
  // Replaces each "{PORT}", six characters long: with port 8443, "{PORT}/a" becomes "8443/a". The
  // loop ends because the digits put in never form the mark again.
  for (auto at = extra.find("{PORT}"); at != std::string::npos; at = extra.find("{PORT}")) extra.replace(at, 6, port);
  // The merge goes key by key into nested objects: {"Logging": {"GUEST": false}} turns off that
  // category and keeps the other three. A null value removes its key.
  if (!extra.empty()) vars.merge_patch(engine::Json::parse(extra));
  resources_.copyFromBuild("content/strings/lang/eng_us.json");
  resources_.write("content/strings/version.txt", "dev-build\n");
  resources_.write("content/variables.json", vars.dump());

  TestApp::Options o;
  o.resourceDir = resources_.path();
  o.serverHost = "127.0.0.1:" + port;
  o.caFile = server_->http().caFile();
  o.makeSocialSdk = std::move(options.makeSocialSdk);
  test_ = std::make_unique<TestApp>(o);
  auto& board = app().storyboard();
  board.init();
  // Empty scenes stand under these names, so a test can tell by scene() where the app went without
  // the real screens being built.
  for (const char* s : {"scenes.login", "scenes.noConnection", "scenes.mainMenu"})
    board.registerScene(s, [](game::App&) { return game::Storyboard::newScene(); });
  app().rt().files().writeAtomic("trie", "CRANE\nLATER\nSLATE\n", engine::BaseDir::temporary);
  app().connectivityMonitor()._reachabilityUpdate(true);
  app().facebookManager().init();
}

SocialHarness::~SocialHarness() {
  // The app goes first, while the server it talks to is still there. The temporary folders are
  // members and are removed after both.
  test_.reset();
  server_.reset();
}

bool SocialHarness::pump(const std::function<bool()>& pred, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  auto& http = app().http();
  // The condition is tested before the deadline, so one that already holds returns true without
  // running a frame, even with zero seconds.
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    if (http.pendingCount() == 0) {
      test_->nextFrame();
    } else {
      http.poll();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  return true;
}

bool SocialHarness::followSignInLink(const std::string& text) {
  sdk::SocialSdk* sdk = app().facebookManager().sdkObject();
  if (!sdk) return false;
  engine::WebViewPtr view;
  // A view alone is not enough: it must have finished loading and hold some blocks, or the search
  // below would miss the link.
  bool loaded = pump([&] {
    view = sdk->loginView();
    return view && !view->isLoading() && !view->page().blocks.empty();
  });
  if (!loaded) {
    ADD_FAILURE() << "no sign-in page: " << "scene=" << scene() << " views=" << test_->rt().native().webViews().size() << " alerts=" << test_->rt().native().openAlerts().size() << (view ? view->url() + " loading=" + std::to_string(view->isLoading()) + " error=" + view->error() : "no view");
    return false;
  }
  for (const auto& block : view->page().blocks)
    for (const auto& run : block.runs)
      if (!run.href.empty() && run.text.find(text) != std::string::npos) {
        // The first match in page order wins. True means the link was followed, not that the next
        // page has loaded.
        view->followLink(run.href);
        return true;
      }
  return false;
}

const std::string& SocialHarness::scene() { return app().storyboard().getCurrentSceneName(); }

std::vector<std::string> SocialHarness::filesHolding(const std::string& text) const {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  auto& files = test_->rt().files();
  for (auto d : {engine::BaseDir::documents, engine::BaseDir::temporary}) {
    std::error_code ec;
    // With the error code, a folder that is absent or fails during the walk ends its own search
    // without throwing, and the next folder is still searched.
    for (auto it = fs::recursive_directory_iterator(files.dir(d), ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      std::ifstream in(it->path(), std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      if (s.str().find(text) != std::string::npos) out.push_back(it->path().string());
    }
  }
  return out;
}

}  // namespace testing_support

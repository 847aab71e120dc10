// Real frames of the store in a window under Xvfb against the server double (in-process,
// loopback TLS): the restore row, consumables, products for sale and an owned one, at the top
// of the list and scrolled to its end, on 640 x 960 and 640 x 1136 and both device profiles; every
// text reads on its row. With TINDRAL_SHOT_DIR set, the pictures are kept there for a person to
// look at.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app.h"
#include "data/playerData.h"
#include "devserver/server.h"
#include "engine/net/httpClient.h"
#include "modules/scrollers/storeScroller.h"
#include "network/client.h"
#include "network/connectivityMonitor.h"
#include "plugins/tovaWrapper.h"
#include "scenes/store.h"
#include "storyboard/storyboard.h"
#include "support/testApp.h"
#include "support/pngShot.h"
#include "support/testEngine.h"
#include "support/windowRuntime.h"

namespace {

class StoreShot : public ::testing::TestWithParam<testing_support::ShotDevice> {
 protected:
  void SetUp() override {
    devserver::ServerOptions so;
    so.http.stateDir = (std::filesystem::path(dir.path()) / "state").string();
    so.http.contentDir = devserver::GameServer::defaultContentDir();
    so.http.threads = 4;
    so.botThread = false;
    server = std::make_unique<devserver::GameServer>(so);
    server->start();
    std::string why;
    engine::DeviceProfile profile = GetParam().profile();
    profile.info["PurchaseType"] = "free";
    rt = testing_support::makeWindowRuntime(dir.path(), why, TINDRAL_RESOURCE_DIR, nullptr, profile);
    if (!rt) GTEST_SKIP() << why;
    game::AppOptions ao;
    ao.serverHost = "127.0.0.1:" + std::to_string(server->http().port());
    ao.caFile = server->http().caFile();
    app = std::make_unique<game::App>(*rt, std::move(ao));
    app->start();
    testing_support::startNetwork(*app);
    auto& board = app->storyboard();
    board.init();
    for (const char* s : {"scenes.login", "scenes.noConnection", "scenes.mainMenu"})
      board.registerScene(s, [](game::App&) { return game::Storyboard::newScene(); });
    rt->files().writeAtomic("trie", "CRANE\nLATER\nSLATE\n", engine::BaseDir::temporary);
    app->connectivityMonitor()._reachabilityUpdate(true);
    app->tovaWrapper().init();
    bool done = false;
    app->client().userConnect(std::nullopt, {game::Client::methods.kavo, {}, false}, [&] { done = true; });
    ASSERT_TRUE(pump([&] { return done; }));
  }
  void TearDown() override {
    app.reset();
    rt.reset();
    server.reset();
  }
  // Frames, with the network answered before each, until `pred` holds.
  bool pump(const std::function<bool()>& pred) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      while (app->http().pendingCount() > 0 && std::chrono::steady_clock::now() < end) {
        app->http().poll();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      rt->step();
    }
    return true;
  }
  std::shared_ptr<game::StoreScroller> list() {
    auto s = std::dynamic_pointer_cast<game::StoreScene>(app->storyboard().getScene("scenes.store"));
    return s && s->screen() ? s->screen()->scroller() : nullptr;
  }
  // A picture in which every text reads: the title bar's on it, the list's where the bar does
  // not lie over them, small ones at 4.5:1.
  void shoot(const std::string& name) {
    for (int i = 0; i < 3; ++i) rt->step();
    const std::string path = dir.path() + "/" + name + "-" + GetParam().name() + ".png";
    testing_support::expectShot(*rt, path, GetParam().height);
    auto scene = std::dynamic_pointer_cast<game::StoreScene>(app->storyboard().getScene("scenes.store"));
    ASSERT_TRUE(scene && scene->view && list());
    const testing_support::Png png(path);
    testing_support::ReadingCheck bar;
    bar.skip = {list()->group().get()};
    testing_support::expectTextsRead(*rt, png, *scene->view, name + " title bar", bar);
    testing_support::ReadingCheck rows;
    rows.covers = {scene->screen()->layout()->element("inst_titleBarModule")};
    testing_support::expectTextsRead(*rt, png, *list()->group(), name, rows);
  }

  testing_support::TempDir dir;
  std::unique_ptr<devserver::GameServer> server;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<game::App> app;
};

TEST_P(StoreShot, EveryRowKind) {
  if (!rt) return;
  game::SceneChangeOptions o;
  o.effect = "instant";
  app->storyboard().gotoScene("scenes.store", o);
  ASSERT_TRUE(pump([&] { return list() && !list()->rows().empty(); }));
  // The ad removal counts as owned once the player has no ads.
  app->playerData().localPlayer1()->hasAds = false;
  list()->update();
  ASSERT_TRUE(pump([&] {
    for (const auto& r : list()->rows())
      if (r.style == game::StoreRow::Style::owned && r.kind == game::StoreRow::Kind::item) return true;
    return false;
  }));
  shoot("store-top");
  auto tv = list()->tableView();
  tv->scrollToY(tv->maxScrollY());
  shoot("store-end");
}

INSTANTIATE_TEST_SUITE_P(Screens, StoreShot, ::testing::ValuesIn(testing_support::shotDevices()),
                         [](const auto& info) { return info.param.name(); });

}  // namespace

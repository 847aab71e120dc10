// Real frames of the ad stand-in's pages in a window (under Xvfb), on a short and a tall
// phone: the post-game and in-game interstitials and the lobby's banner, each tapped where
// its link shows. With TINDRAL_SHOT_DIR set, the pictures are kept there.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app.h"
#include "devserver/devServer.h"
#include "devserver/routes/ads.h"
#include "devserver/routes/platformSdk.h"
#include "engine/net/httpClient.h"
#include "engine/overlays/overlayView.h"
#include "network/activityIndicatorManager.h"
#include "plugins/kestrunWrapper.h"
#include "plugins/tovaWrapper.h"
#include "sdk/adSdk.h"
#include "sdk/platformSdk.h"
#include "startup/utils.h"
#include "support/testApp.h"
#include "support/pngShot.h"
#include "support/testEngine.h"
#include "support/windowRuntime.h"

namespace {

using engine::TouchPhase;

class AdShot : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    devserver::Options so;
    so.stateDir = state.path();
    server = std::make_unique<devserver::DevServer>(so);
    ledger = devserver::addPlatformSdkRoutes(*server);
    devserver::addAdsRoutes(*server);
    server->start();
    engine::DeviceProfile profile;
    profile.pixelHeight = GetParam();
    std::string why;
    rt = testing_support::makeWindowRuntime(dir.path(), why, TINDRAL_RESOURCE_DIR, &backend, profile);
    if (!rt) GTEST_SKIP() << why;
    // The runtime's client, trusting the double: the web views and the SDK stand-ins use it.
    http = std::make_unique<engine::net::HttpClient>(*rt, engine::net::HttpClientOptions{server->caFile()});
    game::AppOptions o;
    o.caFile = server->caFile();
    o.watchReachability = false;
    app = std::make_unique<game::App>(*rt, std::move(o));
    std::string base = server->baseUrl();
    app->utils().setServerURLProvider([base] { return base; });
    app->start();
    testing_support::startNetwork(*app);
    app->tovaWrapper().init();
    // The game's screen under the ads, so the pages' edges show against it.
    const auto& s = rt->screen();
    auto back = engine::Rect::create(&rt->stage(), s.screenOriginX, s.screenOriginY, s.viewableContentWidth,
                                     s.viewableContentHeight);
    back->setFillColor(0.2, 0.45, 0.3, 1);
    ads().init();
    settle();
  }
  void TearDown() override {
    app.reset();
    http.reset();
    rt.reset();
    server.reset();
  }
  game::KestrunWrapper& ads() { return app->kestrunWrapper(); }
  bool transitionUp() {
    return app->activityIndicatorManager().isVisible(game::ActivityCategory::transition);
  }
  // Frames until nothing of the network is pending; the clock moves only by the frames.
  void settle(int frames = 3) {
    for (int round = 0; round < 40; ++round) {
      auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (http->pendingCount() && std::chrono::steady_clock::now() < end) {
        http->poll();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      for (int i = 0; i < frames; ++i) rt->step();
      if (!http->pendingCount()) return;
    }
  }
  // A tap, as the window delivers it, on the middle of the link `href` of `view`.
  void tapLink(const engine::WebViewPtr& view, const std::string& href) {
    auto at = backend->overlays()->linkBounds(*view, href);
    ASSERT_TRUE(at) << "no link " << href << " on the page";
    engine::Point p{(at->xMin + at->xMax) / 2, (at->yMin + at->yMax) / 2};
    ASSERT_TRUE(backend->overlays()->touch(0, TouchPhase::began, p));
    ASSERT_TRUE(backend->overlays()->touch(0, TouchPhase::ended, p));
    settle();
  }
  // The window's picture, kept as ad-NAME-640xHEIGHT.png.
  std::unique_ptr<testing_support::Png> shoot(const std::string& name) {
    rt->step();
    const std::string path = dir.path() + "/ad-" + name + "-640x" + std::to_string(GetParam()) + ".png";
    std::string error;
    EXPECT_TRUE(rt->backend().screenshot(*rt, path, &error)) << error;
    testing_support::keepShot(path);
    auto png = std::make_unique<testing_support::Png>(path);
    EXPECT_TRUE(png->ok()) << path;
    EXPECT_EQ(png->height(), GetParam());
    return png;
  }
  static bool green(testing_support::Rgba c) { return testing_support::near(c, {51, 115, 77, 255}); }
  static bool white(testing_support::Rgba c) { return testing_support::near(c, {255, 255, 255, 255}); }

  testing_support::TempDir dir, state;
  std::unique_ptr<devserver::DevServer> server;
  std::shared_ptr<devserver::PlatformSdkLedger> ledger;
  std::unique_ptr<engine::Runtime> rt;
  engine::SdlBackend* backend = nullptr;
  std::unique_ptr<engine::net::HttpClient> http;
  std::unique_ptr<game::App> app;
};

TEST_P(AdShot, InterstitialsShowWholeAndCloseWhereTheyAreTapped) {
  for (const char* kind : {"postgame", "ingame"}) {
    int ran = 0;
    if (std::string(kind) == "postgame") ads().displayPostGameInterstitial([&] { ++ran; });
    else ads().displayInGameInterstitial([&] { ++ran; });
    settle();
    auto view = ads().adObject()->interstitial();
    ASSERT_TRUE(view);
    EXPECT_FALSE(transitionUp()) << kind;  // presented
    auto png = shoot(std::string("interstitial-") + kind);
    // The page covers the whole screen, the game shows nowhere around it.
    const int w = png->width(), h = png->height();
    for (auto [x, y] : {std::pair{4, 4}, {w - 4, 4}, {4, h - 4}, {w - 4, h - 4}, {w / 2, h / 2}})
      EXPECT_TRUE(white(png->at(x, y))) << kind << " at " << x << "," << y << ": " << testing_support::str(png->at(x, y));
    tapLink(view, "/ads/close");
    EXPECT_EQ(ran, 1) << kind;
    EXPECT_TRUE(view->isRemoved()) << kind;
  }
}

TEST_P(AdShot, FindingOutMoreLeavesTheAdClosable) {
  int ran = 0;
  ads().displayPostGameInterstitial([&] { ++ran; });
  settle();
  auto view = ads().adObject()->interstitial();
  ASSERT_TRUE(view);
  tapLink(view, "/ads/click");
  shoot("interstitial-more");
  EXPECT_EQ(ran, 0);
  tapLink(view, "/ads/close");
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(view->isRemoved());
}

TEST_P(AdShot, TheBannerSitsAtTheBottomAndItsTapIsTrackedAsAClick) {
  ads().showBannerAd();
  settle();
  auto banner = ads().adObject()->banner();
  ASSERT_TRUE(banner);
  auto png = shoot("banner");
  // 50 units (100 pixels) high at the bottom of the screen, the game above it.
  const int h = png->height();
  EXPECT_TRUE(white(png->at(320, h - 4))) << testing_support::str(png->at(320, h - 4));
  EXPECT_TRUE(white(png->at(320, h - 96))) << testing_support::str(png->at(320, h - 96));
  EXPECT_TRUE(green(png->at(320, h - 104))) << testing_support::str(png->at(320, h - 104));
  tapLink(banner, "/ads/click");
  shoot("banner-tapped");
  EXPECT_FALSE(banner->isRemoved());
  app->tovaWrapper().flushEvents();
  settle();
  auto got = ledger->events(app->tovaWrapper().sdk()->installId());
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back()["event"], app->tovaWrapper().trackingEventToInt("INGAME_AD_CLICK"));
  EXPECT_EQ(got.back()["value1"], "320x50");
}

INSTANTIATE_TEST_SUITE_P(Phones, AdShot, ::testing::Values(960, 1136),
                         [](const auto& info) { return "640x" + std::to_string(info.param); });

}  // namespace

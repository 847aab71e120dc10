// The queue's "Reconnecting, Please Wait..." in a real SDL window (under Xvfb) over the game
// screen, on each device profile the game ships and on both screen forms: a retry runs (the
// profile fetch, answered 500 and then slowly), and the text stands inside the content width,
// centred at 60% of the height, and reads against what lies behind it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app.h"
#include "devserver/server.h"
#include "engine/backends/sdl/sdlBackend.h"
#include "network/client.h"
#include "network/requestManager.h"
#include "scenes/game.h"
#include "scenes/tutorial.h"
#include "screens/tutorialScreen.h"
#include "startup/boot.h"
#include "startup/fonts.h"
#include "state/turnState.h"
#include "storyboard/storyboard.h"
#include "support/liveGame.h"
#include "support/pngShot.h"
#include "support/windowMouse.h"
#include "support/windowRuntime.h"

namespace {

struct Device {
  const char* name;
  const char* profile;
  int pixelHeight;
};

engine::DeviceProfile deviceProfile(const Device& d) {
  std::ifstream in(std::string(TINDRAL_RESOURCE_DIR) + "/content/profiles/" + d.profile);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  auto p = engine::DeviceProfile::fromJson(engine::Json::parse(text));
  p.pixelHeight = d.pixelHeight;
  return p;
}

class ReconnectTextWindow : public ::testing::TestWithParam<Device> {
 protected:
  void SetUp() override {
    std::string why;
    rt = testing_support::makeWindowRuntime(dir.path(), why, TINDRAL_RESOURCE_DIR, &backend, deviceProfile(GetParam()));
    if (!rt) GTEST_SKIP() << why;
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    game::AppOptions o;
    o.serverHost = server.host();
    o.caFile = server.caFile();
    app = std::make_unique<game::App>(*rt, o);
    app->start();
  }
  void TearDown() override {
    app.reset();
    rt.reset();
    SDL_EventState(SDL_MOUSEMOTION, SDL_ENABLE);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt->step();
  }
  // Frames on the virtual clock while the double answers in real time.
  template <class Pred>
  bool until(Pred pred, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (pred()) return true;
      rt->step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
  }
  std::shared_ptr<game::TutorialScreen> tutorial() {
    auto s = std::dynamic_pointer_cast<game::TutorialScene>(app->storyboard().getScene("scenes.tutorial"));
    return s ? s->screen() : nullptr;
  }
  std::shared_ptr<game::GameScreen> gameScreen() {
    auto s = std::dynamic_pointer_cast<game::GameScene>(app->storyboard().getScene("scenes.game"));
    return s ? s->screen() : nullptr;
  }

  testing_support::LiveServer server;
  testing_support::TempDir dir;
  engine::SdlBackend* backend = nullptr;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<game::App> app;
};

TEST_P(ReconnectTextWindow, FitsTheContentWidthAndReadsOverTheGameScreen) {
  // The first run's practice turn: the game screen with its board and keyboard.
  app->boot().boot();
  ASSERT_TRUE(until([&] {
    return tutorial() && app->storyboard().getCurrentSceneName() == "scenes.tutorial" && !app->storyboard().isChanging();
  }));
  frames(20);
  testing_support::WindowMouse(*rt, *backend).click(tutorial()->doneArea()->contentBounds());  // TRY IT
  ASSERT_TRUE(until([&] { return gameScreen() && app->storyboard().getCurrentSceneName() == "scenes.game"; }));
  ASSERT_TRUE(until([&] {
    return !app->storyboard().isChanging() && gameScreen()->state()->renderStep() == game::TurnState::RenderStep::idle;
  }));
  frames(30);

  // A fetch whose first answer is retried and whose retry is slow: the text stays up.
  devserver::Fault fiveHundred = devserver::Fault::withStatus(500);
  fiveHundred.times = 1;
  devserver::Fault slow = devserver::Fault::delay(8000);
  slow.times = 1;
  server.server().http().setFault("1729", fiveHundred);
  server.server().http().setFault("/rest/game/profile", slow);
  auto& rm = app->requestManager();
  app->client().getPlayerProfile([](const game::ServerAnswer&) {}, [](const game::ServerAnswer&) {});
  ASSERT_TRUE(until([&] { return rm.pendingCount() == 1 && rm.pending(rm.nextId() - 1)->retryScheduled; }));
  frames(46);
  ASSERT_TRUE(rm.isReconnectTextShown());
  frames(2);
  auto text = rm.reconnectTextObject();
  EXPECT_EQ(text->text(), "Reconnecting, Please Wait...");
  EXPECT_EQ(text->options().font, app->fonts().hvnFontHeavy);

  const engine::Bounds b = text->contentBounds();
  const auto& screen = rt->screen();
  EXPECT_GE(b.xMin, 0) << "cut at the left edge";
  EXPECT_LE(b.xMax, screen.contentWidth) << "cut at the right edge";
  EXPECT_NEAR((b.xMin + b.xMax) / 2, screen.contentWidth / 2, 1);
  EXPECT_NEAR((b.yMin + b.yMax) / 2, screen.contentHeight * 0.6, 1);

  const std::string path = dir.path() + "/reconnect-" + GetParam().name + ".png";
  std::string error;
  ASSERT_TRUE(backend->screenshot(*rt, path, &error)) << error;
  testing_support::keepShot(path);
  testing_support::Png png(path);
  ASSERT_TRUE(png.ok());
  // Large text: 3:1 against what lies behind it, on a fair part of its ink.
  const auto reading = testing_support::readText(*rt, png, *text, 3.0);
  EXPECT_GE(reading.share, 0.2) << "on " << testing_support::str(reading.background);
}

INSTANTIATE_TEST_SUITE_P(Devices, ReconnectTextWindow,
                         ::testing::Values(Device{"ios-640x960", "default.json", 960},
                                           Device{"ios-640x1136", "640x1136.json", 1136},
                                           Device{"android-640x960", "android.json", 960},
                                           Device{"android-640x1136", "android.json", 1136}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (auto& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace

// The queue's "Reconnecting, Please Wait..." in a real SDL window (under Xvfb) over the game
// screen, on each device profile the game ships and on both screen forms: a retry runs (the
// profile fetch, answered 500 and then slowly) while the practice turn is at its last try,
// and the text stands inside the content width, centred at 60% of the height, and reads
// against what lies behind it all along its length.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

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
#include "support/windowGame.h"

namespace {

struct Device {
  const char* name;
  const char* profile;
  int pixelHeight;
};

class ReconnectTextWindow : public ::testing::TestWithParam<Device>, protected testing_support::WindowGame {
 protected:
  void SetUp() override {
    std::string why;
    auto profile = testing_support::shippedProfile(GetParam().profile);
    profile.pixelHeight = GetParam().pixelHeight;
    game::AppOptions o;
    o.serverHost = server.host();
    o.caFile = server.caFile();
    if (!open(dir.path(), why, profile, o)) GTEST_SKIP() << why;
  }
  void TearDown() override { close(); }

  testing_support::LiveServer server;
  testing_support::TempDir dir;
};

TEST_P(ReconnectTextWindow, FitsTheContentWidthAndReadsOverTheGameScreen) {
  // The first run's practice turn: the game screen with its board and keyboard.
  app->boot().boot();
  ASSERT_TRUE(until([&] {
    return tutorial() && app->storyboard().getCurrentSceneName() == "scenes.tutorial" && !app->storyboard().isChanging();
  }));
  frames(20);
  click(tutorial()->doneArea());  // TRY IT
  ASSERT_TRUE(until([&] { return gameScreen() && app->storyboard().getCurrentSceneName() == "scenes.game"; }));
  ASSERT_TRUE(until([&] {
    return !app->storyboard().isChanging() && gameScreen()->state()->renderStep() == game::TurnState::RenderStep::idle;
  }));
  frames(30);
  // Five misses: the sixth row, where the text stands, is the red last try with the greens
  // carried down and the score pill beside it, the busiest thing the text can lie over.
  static const std::string order = "QWERTYUIOPASDFGHJKLZXCVBNM";
  auto state = gameScreen()->state();
  for (const char* letters : {"ASE", "G", "M", "X", "Y"}) {
    for (const char* c = letters; *c; ++c) {
      const auto i = order.find(*c);
      click(gameScreen()->layout()->button(i == 0 ? "inst_buttonKBoard" : "_element" + std::to_string(i)));
    }
    click(gameScreen()->layout()->button("inst_buttonKBoardAccept"));
    ASSERT_TRUE(until([&] { return state->renderStep() != game::TurnState::RenderStep::idle; }, 5)) << letters;
    ASSERT_TRUE(until([&] { return state->renderStep() == game::TurnState::RenderStep::idle; })) << letters;
    frames(15);
  }
  ASSERT_EQ(state->row(), 6);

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
  // Large text: 3:1 against what lies behind it, on a fair part of its ink, all along it:
  // the board behind it changes from cell to cell.
  const auto pieces = testing_support::readTextSlices(*rt, png, *text, 3.0);
  EXPECT_GE(pieces.size(), 6u) << "the text drew little ink";
  for (const auto& piece : pieces)
    EXPECT_GE(piece.share, 0.2) << "at x " << piece.x << " on " << testing_support::str(piece.background);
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

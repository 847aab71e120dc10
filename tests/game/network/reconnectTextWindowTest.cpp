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
#include "support/windowMouse.h"
#include "support/windowRuntime.h"

namespace {

struct Device {
  const char* name;
  const char* profile;
  int pixelHeight;
};

// How one slice of a text reads in the picture: its ink (what is drawn in the text's colour
// or its rim's) against the median of the rest of the slice.
struct Piece {
  double x = 0;  // content units, the slice's left
  double share = 0;
  testing_support::Rgba background{-1, -1, -1, -1};
};

std::vector<Piece> piecesOf(const engine::Runtime& rt, const testing_support::Png& png, const engine::Text& text,
                            double ratio, int slices = 12) {
  using testing_support::Rgba;
  auto rgba = [](const engine::Color& c) {
    return Rgba{static_cast<int>(c.r * 255 + 0.5), static_cast<int>(c.g * 255 + 0.5), static_cast<int>(c.b * 255 + 0.5), 255};
  };
  const Rgba face = rgba(text.color.get());
  const auto& outline = text.outline.get();
  const engine::Bounds b = text.contentBounds();
  const auto lo = rt.screen().contentToPixel(b.xMin, b.yMin), hi = rt.screen().contentToPixel(b.xMax, b.yMax);
  std::vector<Piece> out;
  const int width = static_cast<int>(hi.x - lo.x);
  for (int s = 0; s < slices; ++s) {
    const int x0 = static_cast<int>(lo.x) + width * s / slices, x1 = static_cast<int>(lo.x) + width * (s + 1) / slices;
    std::vector<Rgba> ink;
    std::vector<int> r, g, bl;
    for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
      for (int x = x0; x < x1; ++x) {
        const Rgba c = png.at(x, y);
        if (c.r < 0) continue;
        if (testing_support::near(c, face, 40) || (outline && testing_support::near(c, rgba(outline->color), 40))) {
          ink.push_back(c);
        } else {
          r.push_back(c.r);
          g.push_back(c.g);
          bl.push_back(c.b);
        }
      }
    if (ink.size() < 30 || r.empty()) continue;  // a gap between words
    auto median = [](std::vector<int>& v) {
      std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
      return v[v.size() / 2];
    };
    Piece p;
    p.x = b.xMin + (b.xMax - b.xMin) * s / slices;
    p.background = {median(r), median(g), median(bl), 255};
    int clear = 0;
    for (const auto& c : ink)
      if (testing_support::contrast(c, p.background) >= ratio) ++clear;
    p.share = static_cast<double>(clear) / static_cast<double>(ink.size());
    out.push_back(p);
  }
  EXPECT_GE(out.size(), static_cast<std::size_t>(slices / 2)) << "the text drew little ink";
  return out;
}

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
  void click(const engine::DisplayObjectPtr& o) {
    ASSERT_TRUE(o);
    testing_support::WindowMouse(*rt, *backend).click(o->contentBounds());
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
  for (const auto& piece : piecesOf(*rt, png, *text, 3.0))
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

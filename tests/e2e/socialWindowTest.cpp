// The social sign-in clicked through in a real SDL window (under Xvfb) against the server
// double, on each device profile the game ships: the sign-in page takes its clicks while the
// login's busy indicator is up (iOS), Escape closes the page and cancels the login, its
// Cancel link does the same, and "Log in as ..." reaches the lobby.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app.h"
#include "data/playerData.h"
#include "engine/backends/sdl/sdlBackend.h"
#include "engine/overlays/overlayView.h"
#include "modules/layoutModule.h"
#include "network/facebookManager.h"
#include "scenes/login.h"
#include "sdk/socialSdk.h"
#include "startup/boot.h"
#include "startup/settings.h"
#include "storyboard/storyboard.h"
#include "support/liveGame.h"
#include "support/pngShot.h"
#include "support/windowMouse.h"
#include "support/windowRuntime.h"

namespace {

engine::DeviceProfile shippedProfile(const std::string& file) {
  std::ifstream in(std::string(TINDRAL_RESOURCE_DIR) + "/content/profiles/" + file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  return engine::DeviceProfile::fromJson(engine::Json::parse(text));
}

class SocialWindow : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::string why;
    rt = testing_support::makeWindowRuntime(dir.path(), why, TINDRAL_RESOURCE_DIR, &backend,
                                            shippedProfile(GetParam()));
    if (!rt) GTEST_SKIP() << why;
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    mouse = std::make_unique<testing_support::WindowMouse>(*rt, *backend);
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
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt->step();
  }
  std::string scene() { return app->storyboard().getCurrentSceneName(); }
  std::shared_ptr<game::LoginScreen> login() {
    auto s = std::dynamic_pointer_cast<game::LoginScene>(app->storyboard().getScene("scenes.login"));
    return s ? s->screen() : nullptr;
  }
  engine::WebViewPtr page() {
    auto* sdk = app->facebookManager().sdkObject();
    auto v = sdk ? sdk->loginView() : nullptr;
    return v && !v->isRemoved() ? v : nullptr;
  }
  bool pageShows() {
    auto v = page();
    return v && !v->isLoading() && !v->page().blocks.empty();
  }
  // The bounds of the page's link whose text holds `text`, as the window lays it out.
  std::optional<engine::Bounds> link(const std::string& text) {
    auto v = page();
    if (!v) return std::nullopt;
    for (const auto& block : v->page().blocks)
      for (const auto& run : block.runs)
        if (!run.href.empty() && run.text.find(text) != std::string::npos)
          return backend->overlays()->linkBounds(*v, run.href);
    return std::nullopt;
  }
  void openSignIn() {
    auto button = login()->layout()->button("inst_buttonBlueFacebook");
    ASSERT_TRUE(button);
    mouse->click(button->contentBounds());
    ASSERT_TRUE(until([&] { return pageShows(); })) << "no sign-in page";
    frames(3);  // laid out in the window
    // The login waits for the player's answer; on iOS with its busy indicator up.
    EXPECT_EQ(rt->native().activityIndicator(), !rt->profile().isAndroid());
    EXPECT_TRUE(app->facebookManager().isLoginRunning());
  }
  void expectCancelled(const char* how) {
    ASSERT_TRUE(until([&] { return !page() && !app->facebookManager().isLoginRunning(); })) << how;
    frames(2);
    EXPECT_FALSE(rt->native().activityIndicator()) << how << ": the spinner stayed";
    EXPECT_EQ(scene(), "scenes.login") << how;
    EXPECT_TRUE(rt->native().webViews().empty()) << how;
  }

  testing_support::LiveServer server;
  testing_support::TempDir dir;
  engine::SdlBackend* backend = nullptr;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<testing_support::WindowMouse> mouse;
  std::unique_ptr<game::App> app;
};

TEST_P(SocialWindow, TheSignInPageTakesItsClicksAndEscapeCancelsTheLogin) {
  app->settings().set(game::Settings::tutorialPlayedKey, engine::Json(true));
  app->boot().boot();
  ASSERT_TRUE(until([&] { return scene() == "scenes.login" && login() && !app->storyboard().isChanging(); }));
  frames(20);

  openSignIn();
  const std::string shot = dir.path() + "/social-signin-" + std::string(GetParam()).substr(0, std::string(GetParam()).find('.')) + ".png";
  std::string error;
  ASSERT_TRUE(backend->screenshot(*rt, shot, &error)) << error;
  testing_support::keepShot(shot);
  mouse->press(SDLK_ESCAPE);
  expectCancelled("Escape");

  openSignIn();
  auto cancel = link("Cancel");
  ASSERT_TRUE(cancel) << "no Cancel on the page";
  mouse->click(*cancel);
  expectCancelled("Cancel");

  openSignIn();
  auto account = link("Log in as");
  ASSERT_TRUE(account) << "no account on the page";
  mouse->click(*account);
  ASSERT_TRUE(until([&] { return scene() == "scenes.mainMenu"; })) << "the sign-in did not reach the lobby";
  EXPECT_FALSE(app->playerData().localPlayer1()->kavoData.isGuest);
}

INSTANTIATE_TEST_SUITE_P(Profiles, SocialWindow, ::testing::Values("default.json", "android.json", "640x1136.json"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(0, n.find('.')) == "640x1136" ? std::string("tall")
                                                                          : n.substr(0, n.find('.'));
                         });

}  // namespace

// The social sign-in clicked through in a real SDL window (under Xvfb) against the server
// double, on each device profile the game ships: the sign-in page takes its clicks while the
// login's busy indicator is up (iOS), Escape closes the page and cancels the login, its
// Cancel link does the same, and "Log in as ..." reaches the lobby. From the options, where
// nothing else moves, every way out of the page takes the spinner off the window too.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app.h"
#include "devserver/devServer.h"
#include "engine/group.h"
#include "lang/hal.h"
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
#include "support/windowGame.h"

namespace {

class SocialWindow : public ::testing::TestWithParam<const char*>, protected testing_support::WindowGame {
 protected:
  void SetUp() override {
    std::string why;
    game::AppOptions o;
    o.serverHost = server.host();
    o.caFile = server.caFile();
    if (!open(dir.path(), why, testing_support::shippedProfile(GetParam()), o)) GTEST_SKIP() << why;
  }
  void TearDown() override { close(); }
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
  // A click on the page's link whose text holds `text`.
  void clickLink(const std::string& text) {
    auto bounds = link(text);
    ASSERT_TRUE(bounds) << "no \"" << text << "\" on the page";
    mouse->click(*bounds);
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

  // The topmost shown object on the stage that `match` picks.
  engine::DisplayObjectPtr shown(const std::function<bool(const engine::DisplayObject&)>& match) {
    engine::DisplayObjectPtr top;
    std::function<void(const engine::DisplayObjectPtr&)> walk = [&](const engine::DisplayObjectPtr& o) {
      if (o->isRemoved() || !o->isVisible || o->alpha < 0.05) return;
      if (match(*o)) top = o;
      if (o->kind() == engine::DisplayObject::Kind::Group)
        for (const auto& c : static_cast<engine::Group&>(*o).children()) walk(c);
    };
    walk(rt->stagePtr());
    return top;
  }
  engine::DisplayObjectPtr shownText(const std::string& text) {
    return shown([&](const engine::DisplayObject& o) {
      return o.kind() == engine::DisplayObject::Kind::Text && static_cast<const engine::Text&>(o).text() == text;
    });
  }
  // What the window itself shows at a content point now: the pixels it was last sent.
  SDL_Color onWindow(double cx, double cy) {
    SDL_Point p = mouse->windowPoint(cx, cy);
    Uint32 px = 0;
    SDL_Rect one{p.x, p.y, 1, 1};
    SDL_RenderReadPixels(SDL_GetRenderer(backend->window()), &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
    return {static_cast<Uint8>(px >> 16), static_cast<Uint8>(px >> 8), static_cast<Uint8>(px), 255};
  }
  // The window shows no spinner that the frame no longer has: round the content's middle,
  // where the spinner stands, it shows what the frame drawn anew shows.
  void expectNoStaleSpinner(const std::string& how) {
    const engine::Point points[] = {{160, 240}, {130, 210}, {190, 270}, {130, 270}, {190, 210}};
    std::vector<SDL_Color> window;
    for (auto p : points) window.push_back(onWindow(p.x, p.y));
    const std::string shot = dir.path() + "/after.png";
    std::string error;
    ASSERT_TRUE(backend->screenshot(*rt, shot, &error)) << error;
    testing_support::Png fresh(shot);
    ASSERT_TRUE(fresh.ok());
    for (std::size_t i = 0; i < window.size(); ++i) {
      const auto px = rt->screen().contentToPixel(points[i].x, points[i].y);
      const auto want = fresh.at(static_cast<int>(px.x), static_cast<int>(px.y));
      const SDL_Color got = window[i];
      EXPECT_TRUE(testing_support::near(want, {got.r, got.g, got.b, 255}, 16))
          << how << ": at " << points[i].x << "," << points[i].y << " the window shows " << int(got.r) << ","
          << int(got.g) << "," << int(got.b) << " where the frame has " << testing_support::str(want);
    }
  }

  testing_support::LiveServer server;
  testing_support::TempDir dir;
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
  clickLink("Cancel");
  expectCancelled("Cancel");

  openSignIn();
  clickLink("Log in as");
  ASSERT_TRUE(until([&] { return scene() == "scenes.mainMenu"; })) << "the sign-in did not reach the lobby";
  EXPECT_FALSE(app->playerData().localPlayer1()->kavoData.isGuest);
}

TEST_P(SocialWindow, FromTheOptionsEveryWayOutOfTheSignInPageTakesItsSpinnerAlong) {
  app->settings().set(game::Settings::tutorialPlayedKey, engine::Json(true));
  app->boot().boot();
  ASSERT_TRUE(until([&] { return scene() == "scenes.login" && login() && !app->storyboard().isChanging(); }));
  frames(20);
  auto guest = login()->layout()->button("inst_buttonHidden");
  ASSERT_TRUE(guest);
  mouse->click(guest->contentBounds());
  ASSERT_TRUE(until([&] { return scene() == "scenes.mainMenu" && !app->storyboard().isChanging(); }));
  frames(20);
  auto options = shown([](const engine::DisplayObject& o) { return o.name == "inst_buttonOption"; });
  ASSERT_TRUE(options);
  mouse->click(options->contentBounds());
  const std::string loginLabel = app->hal().text("Settings_Login_Button");
  ASSERT_TRUE(until([&] { return scene() == "scenes.settings" && !app->storyboard().isChanging() && shownText(loginLabel); }));
  frames(20);

  struct Way {
    const char* how;
    std::function<void()> leave;
    const char* endScene;
  };
  const Way ways[] = {
      {"Escape", [&] { mouse->press(SDLK_ESCAPE); }, "scenes.settings"},
      {"Cancel", [&] { clickLink("Cancel"); }, "scenes.settings"},
      {"a failed login",
       [&] {
         devserver::Fault refused = devserver::Fault::withStatus(500);
         refused.times = 1;
         server.server().setFault("/social/signin/token", refused);
         clickLink("Log in as");
         ASSERT_TRUE(until([&] { return static_cast<bool>(rt->native().currentAlert()); })) << "no alert";
         frames(2);
         const auto& buttons = backend->overlays()->alertButtons();
         ASSERT_EQ(buttons.size(), 1u);
         mouse->click(buttons[0]);
       },
       "scenes.settings"},
      {"a completed login", [&] { clickLink("Log in as"); }, "scenes.mainMenu"},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    auto row = shownText(loginLabel);
    ASSERT_TRUE(row);
    mouse->click(row->contentBounds());
    ASSERT_TRUE(until([&] { return pageShows(); })) << "no sign-in page";
    frames(3);
    EXPECT_EQ(rt->native().activityIndicator(), !rt->profile().isAndroid());
    way.leave();
    ASSERT_TRUE(until([&] {
      return !page() && !app->facebookManager().isLoginRunning() && !rt->native().activityIndicator() &&
             !rt->native().currentAlert() && scene() == way.endScene && !app->storyboard().isChanging();
    })) << "the sign-in did not end";
    frames(3);
    expectNoStaleSpinner(way.how);
  }
  EXPECT_FALSE(app->playerData().localPlayer1()->kavoData.isGuest);
}

INSTANTIATE_TEST_SUITE_P(Profiles, SocialWindow, ::testing::Values("default.json", "android.json", "640x1136.json"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(0, n.find('.')) == "640x1136" ? std::string("tall")
                                                                          : n.substr(0, n.find('.'));
                         });

}  // namespace

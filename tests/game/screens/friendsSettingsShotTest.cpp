// Real frames of the friends list (with pictures), the options list, its help page and its
// usage-sharing consent, in a window under Xvfb; the usage-sharing switch worked by clicks on
// the window. With TINDRAL_SHOT_DIR set, the pictures are kept there for a person to look at.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <fstream>
#include <map>

#include "app.h"
#include "data/playerData.h"
#include "lang/hal.h"
#include "modules/framedWebView.h"
#include "modules/scrollers/friendsScroller.h"
#include "modules/scrollers/settingsScroller.h"
#include "network/screenLinks.h"
#include "plugins/tovaWrapper.h"
#include "scenes/friendsScene.h"
#include "scenes/settings.h"
#include "startup/boot.h"
#include "storyboard/storyboard.h"
#include "support/pngShot.h"
#include "support/screenFakes.h"
#include "support/testEngine.h"
#include "support/turnFakes.h"
#include "support/windowMouse.h"
#include "support/windowRuntime.h"

namespace {

// Pictures once delivered are cached, as the picture cache does: a row drawn again gets its
// picture at once.
class CachingSocial : public testing_support::FakeSocial {
 public:
  // A cached picture calls `cb` before this returns, so a caller must be ready for an answer
  // inside its own request. A miss goes on to the fake, and the answer then comes through arrive.
  void getFriendPicture(const std::string& fbId, std::function<void(const std::string&)> cb) override {
    if (auto it = cached.find(fbId); it != cached.end()) return cb(it->second);
    FakeSocial::getFriendPicture(fbId, std::move(cb));
  }
  // The name goes into the cache before the delivery, so a row that asks again while the delivery
  // runs is answered at once. arrive("a1") hands out "fba1.png", the file name that picture("a1",
  // ...) writes.
  void arrive(const std::string& fbId) {
    cached[fbId] = "fb" + fbId + ".png";
    deliverPicture(fbId, cached[fbId]);
  }
  std::map<std::string, std::string> cached;
};

class FriendsSettingsShot : public ::testing::Test {
 protected:
  // Builds the runtime, then the app on it, then links the fakes. GTEST_SKIP returns from this
  // helper alone, so a test must look at `rt` afterwards and return by itself when there is no
  // window.
  void open(const testing_support::ShotDevice& device) {
    std::string why;
    height = device.height;
    shotName = device.name();
    rt = testing_support::makeWindowRuntime(dir.path(), why, TINDRAL_RESOURCE_DIR, &backend, device.profile());
    if (!rt) GTEST_SKIP() << why;
    app = std::make_unique<game::App>(*rt);
    app->start();
    app->boot().showBackground();  // the start-up background every screen stands on
    app->screenLinks().link({&server, &ads, &tapi, &social});
    app->storyboard().init();
    // Empty scenes stand under these two names, so a change to either of them has something to
    // open without building a real screen.
    for (const char* name : {"scenes.mainMenu", "scenes.tutorial"})
      app->storyboard().registerScene(name, [](game::App&) { return game::Storyboard::newScene(); });
    app->playerData().localPlayer1()->updateServerData(results_json());
  }
  static engine::Json results_json() { return engine::Json{{"qvid", 1}, {"tokens", 12}}; }
  // The app was built on `*rt` and holds links to the fakes, so it goes first and the runtime
  // second. The fakes and the directory are members and outlive both.
  void TearDown() override {
    app.reset();
    rt.reset();
  }
  // Steps whole frames until the runtime's own timer has moved by `ms`, so it may overshoot by
  // part of a step.
  void run(double ms) {
    const double end = rt->getTimer() + ms;
    while (rt->getTimer() < end) rt->step();
  }
  // The first wait lets the scene open and send its requests, answerAll then replies to them, and
  // the second wait lets the replies reach the screen. Answering before the first wait would leave
  // later requests open.
  void go(const std::string& scene) {
    game::SceneChangeOptions o;
    o.effect = "instant";
    app->storyboard().gotoScene(scene, o);
    run(100);
    server.answerAll();
    run(100);
  }
  // The file name is built from `name` and `shotName`, and read() builds the same path again to
  // load the picture, so the two must change together. A failed ASSERT here ends shoot, not the
  // test that called it.
  void shoot(const std::string& name) {
    const std::string path = dir.path() + "/" + name + "-" + shotName + ".png";
    std::string error;
    EXPECT_TRUE(rt->backend().screenshot(*rt, path, &error)) << error;
    testing_support::keepShot(path);
    testing_support::Png png(path);
    ASSERT_TRUE(png.ok()) << path;
    EXPECT_EQ(png.height(), height);
  }
  void picture(const std::string& id, int r, int g, int b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    SDL_Rect face{30, 25, 40, 50};
    SDL_FillRect(s, &face, SDL_MapRGBA(s->format, 250, 220, 180, 255));
    IMG_SavePNG(s, (rt->files().dir(engine::BaseDir::temporary) + "/fb" + id + ".png").c_str());
    SDL_FreeSurface(s);
  }
  // Gives null when the scene is not there, is of another type or has no screen yet, so callers
  // assert the result before using it.
  std::shared_ptr<game::SettingsScroller> settingsList() {
    auto scene = std::dynamic_pointer_cast<game::SettingsScene>(app->storyboard().getScene("scenes.settings"));
    return scene && scene->screen() ? scene->screen()->scroller() : nullptr;
  }

  // Declared before the runtime and the app, hence destroyed after them: members go in reverse
  // order.
  testing_support::TempDir dir;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<game::App> app;
  testing_support::FakeServer server;
  testing_support::FakeAds ads;
  testing_support::FakeTapi tapi;
  CachingSocial social;
  // Set by makeWindowRuntime through its address and never deleted here; click passes it to the
  // mouse.
  engine::SdlBackend* backend = nullptr;
  int height = 960;
  std::string shotName = "640x960";
};

TEST_F(FriendsSettingsShot, FriendsWithPictures) {
  open({960, false});
  if (!rt) return;
  auto& fb = app->playerData().localPlayer1()->facebookData;
  // Six friends, of whom a1, b1 and d1 get pictures, so both groups show rows with and without
  // one. The long name tries the width of a row.
  fb.playingFriends = {{"a1", "Ann Lee", true}, {"a2", "Anton Berg", true}, {"b1", "Bob Stone", true},
                       {"c1", "Christopher Maximilian Longname", true}};
  fb.nonPlayingFriends = {{"d1", "Dana Fox", false}, {"e1", "Eve Park", false}};
  picture("a1", 60, 140, 200);
  picture("b1", 200, 90, 60);
  picture("d1", 90, 170, 90);
  auto bob = app->playerData().create(game::data::Id(7), std::string("b1"), std::string("Bob Stone"));
  // Three hours back from the runtime's wall clock, 3 * 3600 = 10800 seconds, so the age stays the
  // same whenever the test runs.
  bob->kavoData.lastUpdate = rt->wallSeconds() - 3 * 3600;
  app->playerData().registerPlayer(bob);
  go("scenes.friendsScene");
  run(300);
  // The pictures come after the list has been drawn, so the rows have to take them up late, as
  // with a slow network.
  for (const char* id : {"a1", "b1", "d1"}) social.arrive(id);
  run(300);
  shoot("friends");
}

TEST_F(FriendsSettingsShot, OptionsAndConsent) {
  open({960, false});
  if (!rt) return;
  app->playerData().localPlayer1()->setGuest(false);
  go("scenes.settings");
  shoot("options");
  auto list = settingsList();
  ASSERT_TRUE(list);
  // Counted from zero, so this is the fourteenth row and depends on the order of the list.
  // UsageSharingShot looks its row up by name instead.
  list->openDataUsagePopup(list->rows()[13]);
  run(100);
  shoot("consent");
}

class UsageSharingShot : public FriendsSettingsShot,
                         public ::testing::WithParamInterface<testing_support::ShotDevice> {
 protected:
  // The texts of `root` read in a picture of the window taken now: small ones at 4.5:1.
  void read(const std::string& name, const engine::Group& root, const testing_support::Covers& covers = {}) {
    // shoot has to run first, since it writes the file that is loaded again below.
    shoot(name);
    testing_support::ReadingCheck check;
    check.covers = covers;
    testing_support::expectTextsRead(*rt, testing_support::Png(dir.path() + "/" + name + "-" + shotName + ".png"), root,
                                     name, check);
  }
  // Searches depth first and gives the first exact match in child order, or null. The kind is
  // checked before each static_cast, which would not notice a wrong type itself.
  static engine::DisplayObjectPtr findText(const engine::DisplayObjectPtr& o, const std::string& text) {
    if (o->kind() == engine::DisplayObject::Kind::Text && static_cast<engine::Text&>(*o).text() == text) return o;
    if (o->kind() == engine::DisplayObject::Kind::Group)
      for (const auto& c : static_cast<engine::Group&>(*o).children())
        if (auto found = findText(c, text)) return found;
    return nullptr;
  }
  // A click on the middle of the object, with the desktop's pointer taken there first.
  void click(const engine::DisplayObject& o) {
    testing_support::WindowMouse mouse(*rt, *backend);
    // The bounds are taken once and serve both the move and the click, so the object must be at
    // rest by now. The waits let the window handle the move first and then whatever the click sets
    // off.
    const auto b = o.contentBounds();
    mouse.pointTo(b);
    run(50);
    mouse.click(b);
    run(100);
  }
};

// The row off (white on the grey switch) and on, and the consent over the list, all read; a
// click on the row opens the consent, a click on Yes turns sharing on, and back off again.
TEST_P(UsageSharingShot, TheRowReadsOffAndOnAndTakesClicks) {
  open(GetParam());
  if (!rt) return;
  app->tovaWrapper().init();
  run(300);  // the platform SDK comes up
  // Sets a known starting point, off, which the first round of the loop below relies on.
  app->tovaWrapper().setLogging(false);
  run(100);
  go("scenes.settings");
  auto list = settingsList();
  ASSERT_TRUE(list);
  // Matches the row by its text in the current language. Without a match the index ends at the
  // size of the list, which the assertion after it catches.
  std::size_t index = 0;
  while (index < list->rows().size() && list->rows()[index].Name != app->hal().text("Settings_DataSharing_Button")) ++index;
  ASSERT_LT(index, list->rows().size());
  auto tv = list->tableView();
  auto row = tv->getRow(index);
  // Puts the row 100 units below the top, but never scrolls past the end: with a row at 1500 and a
  // limit of 1200, min(1200, 1400) gives 1200 and the row lies 300 down.
  tv->scrollToY(std::min(tv->maxScrollY(), row->top() - 100));
  run(300);
  ASSERT_TRUE(row->view());
  auto scene = std::dynamic_pointer_cast<game::SettingsScene>(app->storyboard().getScene("scenes.settings"));
  const testing_support::Covers bar = {scene->screen()->title()->element("inst_titleBarModule")};
  read("usage-off", *list->group(), bar);
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "turning on" : "turning off");
    click(*row->view());
    ASSERT_TRUE(list->hasPopup()) << "the row asks first";
    // Opening the consent must not change anything yet: in the first round sharing is still off
    // here, and it is on only after the click on Yes.
    EXPECT_EQ(app->tovaWrapper().getLogging(), !on);
    read(on ? "usage-consent-enable" : "usage-consent-disable", *list->popup()->group());
    auto yes = findText(list->popup()->group(), app->hal().text("PopUp_Yes_Button"));
    ASSERT_TRUE(yes);
    click(*yes);
    EXPECT_FALSE(list->hasPopup());
    EXPECT_EQ(app->tovaWrapper().getLogging(), on);
    run(200);
    read(on ? "usage-on" : "usage-off-again", *list->group(), bar);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, UsageSharingShot, ::testing::ValuesIn(testing_support::shotDevices()),
                         [](const auto& info) { return info.param.name(); });

class HelpPageShot : public FriendsSettingsShot, public ::testing::WithParamInterface<int> {};

TEST_P(HelpPageShot, InItsFrame) {
  open({GetParam(), false});
  if (!rt) return;
  std::ifstream in(std::string(TINDRAL_SOURCE_DIR) + "/tools/devserver/static/content/web/help.html");
  std::string body((std::istreambuf_iterator<char>(in)), {});
  // Serves the help page from the source tree. The answer is posted, so it arrives after the load
  // call has returned, and it carries its own copies of `done` and `body`.
  rt->native().setPageLoader([this, body](const std::string&, std::function<void(const engine::PageResponse&)> done) {
    rt->post([done, body] {
      engine::PageResponse r;
      r.ok = true;
      r.status = 200;
      r.body = body;
      done(r);
    });
  });
  go("scenes.settings");
  auto list = settingsList();
  ASSERT_TRUE(list);
  list->launchWebPopup("Help", list->helpURL(), std::nullopt);
  run(300);
  shoot("help");
  // Nothing of the dimmed list shows through the frame: down to its bottom edge, the body's
  // face is the body's own colour, under and beside the page.
  const std::string path = dir.path() + "/help-check.png";
  std::string error;
  ASSERT_TRUE(rt->backend().screenshot(*rt, path, &error)) << error;
  testing_support::Png png(path);
  const double y = game::SettingsScroller::frameY, h = game::SettingsScroller::frameHeight;
  const auto& fc = game::FramedWebView::bodyFace;
  const testing_support::Rgba face{fc[0], fc[1], fc[2], 255};
  // Samples every 3 units from just under the top tenth of the frame to 11 above its bottom edge.
  // With y = 40 and h = 400 that would be from 84 to 429.
  for (double cy = y + 0.1 * h + 4; cy <= y + h - 11; cy += 3)
    for (double cx : {14.0, 306.0}) {
      const auto p = rt->screen().contentToPixel(cx, cy);
      const auto c = png.at(static_cast<int>(p.x), static_cast<int>(p.y));
      EXPECT_TRUE(testing_support::near(c, face, 12)) << cx << "," << cy << " " << testing_support::str(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, HelpPageShot, ::testing::Values(960, 1136));

}  // namespace

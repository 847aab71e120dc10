// Real frames of the lobby in a window (under Xvfb), on both screen forms and both device
// profiles: every row kind, with and without the banner footer, at the top and mid-scroll, each
// text of the rows reading on its row. With TINDRAL_SHOT_DIR set, the pictures are kept there.
#include <gtest/gtest.h>

#include "app.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "lang/hal.h"
#include "modules/scrollers/mainMenuRows.h"
#include "lobbyFixture.h"
#include "network/requests.h"
#include "network/screenLinks.h"
#include "scenes/mainMenu.h"
#include "storyboard/storyboard.h"
#include "support/pngShot.h"
#include "support/screenFakes.h"
#include "support/testEngine.h"
#include "support/turnFakes.h"
#include "support/windowRuntime.h"

namespace {

using lobby_test::Game;
using lobby_test::Json;

// Sets up a whole app in a real window for one device. A test fills the data, enters the lobby and
// then takes shots; the data goes in before entry, so the first build of the list finds it.
class LobbyShot : public ::testing::TestWithParam<testing_support::ShotDevice> {
 protected:
  void SetUp() override {
    std::string why;
    rt = testing_support::makeWindowRuntime(dir.path(), why, TINDRAL_RESOURCE_DIR, nullptr, GetParam().profile());
    // Without a window the test is skipped, and its body doesn't run. TearDown still does, with
    // app and rt both null, which reset() accepts.
    if (!rt) GTEST_SKIP() << why;
    app = std::make_unique<game::App>(*rt);
    app->start();
    app->screenLinks().link({&server, &ads, &tapi, &social, &strip});
    app->storyboard().init();
  }
  void TearDown() override {
    // The app was built on a reference to the runtime, so it has to go first. Ending it here also
    // puts its end before that of the fakes, whose pointers it was given and which are destroyed
    // with the fixture.
    app.reset();
    rt.reset();
  }
  // Steps the runtime until at least ms have passed on its timer; the last step may run a little
  // over.
  void run(double ms) {
    const double end = rt->getTimer() + ms;
    while (rt->getTimer() < end) rt->step();
  }
  // Puts in two matches for each turn and four completed ones: a win (620 to 410), a loss (300 to
  // 540), a forfeit by the opponent and a tie at 400. Opponents 11 to 18 are used once each, so a
  // row can be told by its name.
  void fill(bool ads) {
    auto local = app->playerData().localPlayer1();
    local->updateServerData(Json{{"qvid", 5}, {"tokens", 12}, {"name", "Ann Lee"}});
    local->hasAds = ads;
    // The ages are counted back from the current time, from 40 seconds to several days, so the
    // time texts of the rows don't depend on when the test runs.
    const double now = rt->wallSeconds();
    std::vector<Game> actives = {
        Game{.id = 1, .opponent = 11, .next = 5, .round = 2, .lastUpdateSec = now - 40},
        Game{.id = 2, .opponent = 12, .localIsP1 = false, .next = 5, .round = 1, .lastUpdateSec = now - 7200},
        Game{.id = 3, .opponent = 13, .next = 13, .round = 3, .lastUpdateSec = now - 300},
        Game{.id = 4, .opponent = 14, .next = 14, .round = 1, .lastUpdateSec = now - 200000},
    };
    std::vector<Game> completed = {
        Game{.id = 5, .opponent = 15, .next = 15, .round = 4, .myScore = 620, .theirScore = 410, .lastUpdateSec = now - 90000},
        Game{.id = 6, .opponent = 16, .next = 5, .round = 4, .myScore = 300, .theirScore = 540, .lastUpdateSec = now - 400000},
        Game{.id = 7, .opponent = 17, .next = 5, .round = 4, .forfeit = true, .forfeitqvid = 17, .myScore = 120,
             .theirScore = 80, .lastUpdateSec = now - 3000},
        Game{.id = 8, .opponent = 18, .next = 5, .round = 4, .myScore = 400, .theirScore = 400, .lastUpdateSec = now - 60},
    };
    Json games = Json::array(), done = Json::array();
    for (const auto& g : actives) games.push_back(lobby_test::gameJson(g));
    for (const auto& g : completed) done.push_back(lobby_test::gameJson(g));
    // The data goes through the same merging as server answers do, not straight into the match
    // lists. The two pending ids are there for the pending rows.
    app->requests().mergeActiveGames(Json{{"games", games}, {"pendingids", Json::array({101, 102})}}, local);
    app->requests().mergeCompletedGames(Json{{"games", done}}, local);
    const char* names[] = {"Bob Stone", "Cleo Marchetti-Villanueva", "Dev Patel", "Eve Ng", "Finn Ode", "Gus Hall",
                           "Hana Kim", "Ivo Tanaka"};
    // names[i] belongs to player 11 + i; an id with no registered player is passed over.
    for (int i = 0; i < 8; ++i)
      if (auto p = app->playerData().getRegPlayer(game::data::Id(11 + i)))
        p->updateServerData(Json{{"qvid", 11 + i}, {"name", names[i]}});
    // Match 4 is nudged and match 3 is not, so both looks of the nudge button come into the
    // pictures.
    app->matchData().setNudged(*app->matchData().getActiveMatch(game::data::Id(4)));
    strip.answer({"Own", "Puzzle", "Quiz", "Cards", "Fifth"});
    // Fifth is in the strip's answer but not among the downloaded pictures, so the strip also has
    // an entry without one.
    strip.downloaded = {"discOwn.png", "discPuzzle.png", "discQuiz.png", "discCards.png"};
  }
  void enter() {
    game::SceneChangeOptions o;
    o.effect = "instant";
    app->storyboard().gotoScene("scenes.mainMenu", o);
    run(100);
    // The profile has to be answered first, since the list's requests go out only after it;
    // answerAll then serves those. The run that follows gives the rows time to be drawn.
    server.answer("getPlayerProfile");
    server.answerAll();
    run(600);
  }
  // Nothing is checked for null here, so call this only between entering the lobby and purging its
  // scene.
  game::MainMenuScroller& list() {
    auto scene = std::dynamic_pointer_cast<game::MainMenuScene>(app->storyboard().getScene("scenes.mainMenu"));
    return *scene->screen()->scroller();
  }
  void shoot(const std::string& name) {
    // The device's name is part of the file name, which keeps the shots of different devices
    // apart.
    testing_support::expectShot(*rt, dir.path() + "/" + name + "-" + GetParam().name() + ".png", GetParam().height);
  }
  // A shot in which every text the player should see shows (the list runs on under the
  // title bar's token panel and the banner's footer), and every text of the list's rows reads
  // on its row: 4.5:1 below the large size of 14, 3:1 from there.
  void shootReadable(const std::string& name) {
    auto scene = std::dynamic_pointer_cast<game::MainMenuScene>(app->storyboard().getScene("scenes.mainMenu"));
    testing_support::Covers covers;
    // These pieces lie over the list, so a text underneath them is not expected to show or to
    // read.
    if (scene && scene->screen() && scene->screen()->layout())
      for (const char* piece : {"inst_popupBottomExtended", "inst_titleBarModule", "inst_Footermodule"})
        covers.push_back(scene->screen()->layout()->element(piece));
    const std::string path = dir.path() + "/" + name + "-" + GetParam().name() + ".png";
    testing_support::expectShotShowsTexts(*rt, path, GetParam().height, covers);
    testing_support::ReadingCheck rows;
    rows.covers = covers;
    // The picture is read back from path, so this must come after the shot that writes it.
    testing_support::Png png(path);
    testing_support::expectTextsRead(*rt, png, *list().group(), name, rows);
    // The title bar's own texts (the tokens, the STORE button's label) on their pieces.
    testing_support::ReadingCheck bar;
    // The list's group was checked just above with its covers; going through it again without them
    // would judge texts that lie hidden.
    bar.skip = {list().group().get()};
    testing_support::expectTextsRead(*rt, png, *scene->view, name + " title bar", bar);
  }

  testing_support::TempDir dir;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<game::App> app;
  testing_support::FakeServer server;
  testing_support::FakeAds ads;
  testing_support::FakeTapi tapi;
  testing_support::FakeSocial social;
  testing_support::FakeStrip strip;
};

// One app serves both passes, first without ads and then with them. Each takes a shot at the top,
// in the middle and at the end of the scroll range, and the tag keeps the second pass from writing
// over the first.
TEST_P(LobbyShot, EveryRowKind) {
  for (bool withAds : {false, true}) {
    SCOPED_TRACE(withAds ? "ads" : "no ads");
    fill(withAds);
    enter();
    const std::string tag = withAds ? "-footer" : "";
    shootReadable("lobby-top" + tag);
    auto& tv = *list().tableView();
    tv.scrollToY(tv.maxScrollY() / 2);
    run(300);
    shootReadable("lobby-middle" + tag);
    tv.scrollToY(tv.maxScrollY());
    run(300);
    shootReadable("lobby-bottom" + tag);
    game::SceneChangeOptions o;
    o.effect = "instant";
    // An empty scene is enough here: the lobby has to be left before it is purged, and the purge
    // makes the next pass build its screen anew with the other ads flag.
    app->storyboard().registerScene("scenes.store", [](game::App&) { return game::Storyboard::newScene(); });
    app->storyboard().gotoScene("scenes.store", o);
    run(100);
    app->storyboard().purgeScene("scenes.mainMenu");
  }
}

// Every text of the stage that reads `text`, with real font metrics.
void collectTexts(const engine::DisplayObjectPtr& o, const std::string& text,
                  std::vector<std::shared_ptr<engine::Text>>& out) {
  // The whole text must match, so one that was cut is not found; the kind is tested first because
  // the cast itself checks nothing.
  if (o->kind() == engine::DisplayObject::Kind::Text && static_cast<engine::Text&>(*o).text() == text)
    out.push_back(std::static_pointer_cast<engine::Text>(o));
  // Groups are the only objects with children to walk, so the search goes down through them, depth
  // first.
  if (o->kind() == engine::DisplayObject::Kind::Group)
    for (const auto& c : static_cast<engine::Group&>(*o).children()) collectTexts(c, text, out);
}

// Titles our fonts set wider than their slot are set smaller, whole, rather than cut; the
// strip's labels each keep to their icon's cell inside the panel.
TEST_P(LobbyShot, TextsShrinkToTheirSlotsBeforeBeingCut) {
  using G = game::lobby::Geometry;
  auto local = app->playerData().localPlayer1();
  local->updateServerData(Json{{"qvid", 5}, {"tokens", 20}, {"name", "Ann Lee"}});
  local->hasAds = true;
  // Five-digit scores make the title long. The opponent is named Player 1000 below, but the title
  // expected further down has just the first word: Won vs Player: 76500-14020.
  const Game won{.id = 9, .opponent = 19, .next = 19, .round = 4, .myScore = 76500, .theirScore = 14020,
                 .lastUpdateSec = rt->wallSeconds()};
  // A single pending id, because the search text must be found exactly once on the stage.
  app->requests().mergeActiveGames(Json{{"games", Json::array()}, {"pendingids", Json::array({101})}}, local);
  app->requests().mergeCompletedGames(Json{{"games", Json::array({lobby_test::gameJson(won)})}}, local);
  if (auto p = app->playerData().getRegPlayer(game::data::Id(19))) p->updateServerData(Json{{"qvid", 19}, {"name", "Player 1000"}});
  const std::vector<std::string> labels = {"Tindral Words", "Word of the Day", "Token Pack", "No Ads"};
  strip.answer(labels);
  for (const auto& l : labels) strip.downloaded.push_back("disc" + l + ".png");
  enter();
  shoot("lobby-fit");

  auto& tv = *list().tableView();
  tv.scrollToY(tv.maxScrollY());
  run(300);
  shoot("lobby-fit-bottom");
  // size is the font size the text has before any shrinking, and maxWidth the room it must fit
  // into.
  struct Slot {
    std::string text;
    double maxWidth, size;
  };
  // Our fonts set both wider than their slot at their own size.
  const std::vector<Slot> slots = {
      {app->hal().text("MainMenu_SearchOpponent_Text1"), 148, 15},
      {"Won vs Player: 76500-14020", G::titleContentMaxWidth, 10},
  };
  for (const auto& slot : slots) {
    SCOPED_TRACE(slot.text);
    std::vector<std::shared_ptr<engine::Text>> found;
    collectTexts(rt->stagePtr(), slot.text, found);
    ASSERT_EQ(found.size(), 1u) << "shown whole, once";
    EXPECT_LE(found[0]->contentBounds().width(), slot.maxWidth);
    // Shrinking may go down to 0.7 of the own size: 10.5 for the text set at 15 and 7 for the one
    // at 10. The tiny allowance absorbs floating-point rounding.
    EXPECT_GE(found[0]->options().fontSize, 0.7 * slot.size - 1e-9);
  }

  // The labels are visited in the order of the strip, left to right, so each must begin beyond the
  // right edge of the one before; zero lets the first one pass.
  double lastRight = 0;
  for (const auto& l : labels) {
    SCOPED_TRACE(l);
    std::vector<std::shared_ptr<engine::Text>> found;
    collectTexts(rt->stagePtr(), l, found);
    ASSERT_EQ(found.size(), 1u) << "shown whole, once";
    const auto b = found[0]->contentBounds();
    EXPECT_LE(b.width(), G::discoveryLabelWidth);
    EXPECT_GE(b.xMin, G::gapOffset) << "inside the panel";
    EXPECT_LE(b.xMax, engine::ScreenMetrics::contentWidth - G::gapOffset);
    EXPECT_GT(b.xMin, lastRight) << "clear of its left neighbour";
    lastRight = b.xMax;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LobbyShot, ::testing::ValuesIn(testing_support::shotDevices()),
                         [](const auto& info) { return info.param.name(); });

}  // namespace

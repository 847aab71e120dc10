// The friends list under the scene manager, on the virtual clock, with a scripted server and
// social network: its structure and build, its rows and pictures, the confirmation, the
// fast-scroll strip and the keys.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <fstream>
#include <functional>
#include <map>

#include "data/playerData.h"
#include "engine/imageCache.h"
#include "lang/hal.h"
#include "startup/utils.h"
#include "modules/scrollers/friendsScroller.h"
#include "network/activityIndicatorManager.h"
#include "resultsFixture.h"
#include "scenes/friendsScene.h"
#include "startup/settings.h"

namespace {

using game::FriendsScroller;
using game::data::FacebookFriend;
using Lines = std::vector<std::string>;

// Pictures the test has marked cached are handed over at once, inside the call.
class PictureSocial : public testing_support::FakeSocial {
 public:
  // For an id in the cached map the callback runs before this returns, so a row can receive its
  // picture while it is still being drawn. Any other id goes to the base class, where the tests
  // answer it later with deliverPicture.
  void getFriendPicture(const std::string& fbId, std::function<void(const std::string&)> cb) override {
    if (auto it = cached.find(fbId); it != cached.end()) {
      calls.push_back("getFriendPicture " + fbId);
      cb(it->second);
      return;
    }
    FakeSocial::getFriendPicture(fbId, std::move(cb));
  }
  // Maps a friend's id to a picture file name in the engine's temp directory. It can change during
  // a test: an id added later is answered at once from the next request on.
  std::map<std::string, std::string> cached;
};

// A w x h PNG of one colour in `dir`.
void writePng(const std::string& dir, const std::string& name, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  // A fatal assertion in a helper leaves only the helper, so the calling test would go on without
  // the file.
  ASSERT_TRUE(s);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 30, 120, 200, 255));
  ASSERT_EQ(IMG_SavePNG(s, (dir + "/" + name).c_str()), 0);
  SDL_FreeSurface(s);
}

// Ids are the prefix and a number from 1, such as fb1 and fb2. Two lists made for the same player
// need different prefixes, or their ids would collide.
std::vector<FacebookFriend> named(const std::vector<std::string>& names, const std::string& idPrefix = "fb") {
  std::vector<FacebookFriend> out;
  for (std::size_t i = 0; i < names.size(); ++i) out.push_back({idPrefix + std::to_string(i + 1), names[i], true});
  return out;
}

// Writes a row as a short text, so the order, kind and title of the whole list compare at once. A
// ">" marks a right-justified header or divider, and a friend row shows whether it offers play or
// invite.
std::string describe(const FriendsScroller::Row& r) {
  switch (r.kind) {
    case FriendsScroller::RowKind::blank: return "blank";
    case FriendsScroller::RowKind::header: return std::string(r.rightJustify ? "header> " : "header ") + r.title;
    case FriendsScroller::RowKind::divider: return std::string(r.rightJustify ? "divider> " : "divider ") + r.title;
    case FriendsScroller::RowKind::friendRow: return (r.playing ? "play " : "invite ") + r.friendRecord.name;
    case FriendsScroller::RowKind::footer: return "footer";
  }
  return "?";
}

class FriendsTest : public ::testing::Test, public results_test::ResultsFixture {
 protected:
  FriendsTest() {
    // Runs in the constructor body, when the pictures member already exists, and puts it in the
    // place of the social network before any scene is created.
    app.app().screenLinks().link({&server, &ads, &tapi, &pictures});
    auto& board = app.app().storyboard();
    // The real summary and tutorial are replaced by empty scenes, since the tests check only that
    // the flow arrives there.
    for (const char* name : {"scenes.summary", "scenes.tutorial"})
      board.registerScene(name, [](game::App&) { return game::Storyboard::newScene(); });
    app.app().playerData().localPlayer1()->updateServerData(results_test::Json{{"qvid", 1}, {"tokens", 7}});
  }
  game::data::PlayerData& local() { return *app.app().playerData().localPlayer1(); }
  // Gives null while the scene does not exist or is of another type, so a test can check list()
  // before using it.
  std::shared_ptr<game::FriendsScreen> screen() {
    auto scene = std::dynamic_pointer_cast<game::FriendsScene>(app.app().storyboard().getScene("scenes.friendsScene"));
    return scene ? scene->screen() : nullptr;
  }
  std::shared_ptr<FriendsScroller> list() { return screen() ? screen()->scroller() : nullptr; }
  // Enters the list and answers the friends-data request, whose busy indicator holds input.
  void enter() {
    go("scenes.friendsScene");
    server.answerAll({"newMatchAutoJoin", "newFacebookMatchAutoJoin"});
  }
  // Steps until the build is done; the number of frames it took.
  int finishBuild() {
    // The limit of 10000 frames ends the loop if a build never completes, so the test fails on its
    // later checks instead of hanging. The list must exist before this is called.
    int frames = 0;
    while (list()->isBuilding() && frames < 10000) {
      app.nextFrame();
      ++frames;
    }
    app.nextFrame();  // the list draws the rows of the last insertions
    return frames;
  }
  Lines structure() {
    Lines out;
    for (const auto& r : list()->rows()) out.push_back(describe(r));
    return out;
  }
  // The index of the friend row showing `name`.
  std::size_t rowOf(const std::string& name) {
    // Compares friend rows only, so a divider or header with the same text is not taken for a
    // friend. An unknown name records a failure and gives 0, the blank row at the top, and the
    // test runs on. With equal names the first row wins.
    const auto& rows = list()->rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].kind == FriendsScroller::RowKind::friendRow && rows[i].friendRecord.name == name) return i;
    ADD_FAILURE() << "no row " << name;
    return 0;
  }
  // Needs a row that is currently drawn. Without a view the bounds are default ones, and the point
  // then has nothing to do with the row.
  engine::Point centreOfRow(std::size_t i) {
    auto row = list()->tableView()->getRow(i);
    auto b = row && row->view() ? row->view()->contentBounds() : engine::Bounds{};
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  void tapRow(const std::string& name) {
    auto c = centreOfRow(rowOf(name));
    // The tap goes through the engine at screen coordinates, so it reaches whatever lies on top
    // there, as a finger would. The frame after it lets the result of the tap appear.
    app.engine().tap(c.x, c.y);
    app.nextFrame();
  }
  game::data::PlayerPtr registerFriend(int qvid, const std::string& fbId, std::optional<double> lastUpdate,
                                       const std::string& name = "") {
    auto& pd = app.app().playerData();
    // An empty name is passed as no name at all. The last update is set before the player is
    // registered, so the list never sees the player without it.
    auto p = pd.create(game::data::Id(qvid), fbId, name.empty() ? std::nullopt : std::optional<std::string>(name));
    p->kavoData.lastUpdate = lastUpdate;
    pd.registerPlayer(p);
    return p;
  }
  // Whether a drawn row holds a text starting with `prefix`.
  bool rowHasText(std::size_t i, const std::string& prefix) {
    auto row = list()->tableView()->getRow(i);
    // A std::function rather than auto, because the lambda calls itself to go down into nested
    // groups. It stops at the first text that starts with the prefix.
    std::function<bool(const engine::DisplayObject&)> walk = [&](const engine::DisplayObject& o) {
      if (auto t = dynamic_cast<const engine::Text*>(&o); t && t->text().rfind(prefix, 0) == 0) return true;
      if (auto g = dynamic_cast<const engine::Group*>(&o))
        for (const auto& ch : g->children())
          if (walk(*ch)) return true;
      return false;
    };
    return row && row->view() && walk(*row->view());
  }
  // The pictures placed in a drawn row (Image objects).
  int picturesIn(std::size_t i) {
    auto row = list()->tableView()->getRow(i);
    // -1 tells a row that is not drawn apart from a drawn row without a picture, which gives 0.
    if (!row || !row->view()) return -1;
    int n = 0;
    std::function<void(const engine::DisplayObject&)> walk = [&](const engine::DisplayObject& o) {
      // Images that have a source() are left out of the count, so other artwork in the row is not
      // mistaken for a friend's picture.
      if (o.kind() == engine::DisplayObject::Kind::Image && !static_cast<const engine::Image&>(o).source()) ++n;
      if (auto g = dynamic_cast<const engine::Group*>(&o))
        for (const auto& c : g->children()) walk(*c);
    };
    walk(*row->view());
    return n;
  }
  PictureSocial pictures;
};

TEST_F(FriendsTest, StructureOfTheList) {
  struct Case {
    const char* what;
    std::vector<FacebookFriend> playing, invite;
    Lines rows;
  };
  // Sorting is by byte value, with '#' before the capitals and the capitals before the small
  // letters. So "anna" comes after "Bob" under a divider of its own. For "2Pac" the digit is
  // passed over and the divider reads P, while the row keeps the full name.
  const std::vector<Case> cases = {
      {"no friends", {}, {}, {"blank"}},
      {"only invite", {}, {{"fb9", "Zed", false}}, {"blank", "header> INVITE", "divider> Z", "invite Zed", "footer"}},
      {"sorted by first letter",
       named({"#1", "Ann", "Bob", "anna"}),
       {},
       {"blank", "header PLAYING TINDRAL", "divider #", "play #1", "divider A", "play Ann", "divider B", "play Bob",
        "divider a", "play anna", "footer", "blank", "blank", "blank"}},
      {"digits before the letter", named({"2Pac"}), {}, {"blank", "header PLAYING TINDRAL", "divider P", "play 2Pac",
                                                          "footer", "blank", "blank", "blank"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    local().facebookData.playingFriends = c.playing;
    local().facebookData.nonPlayingFriends = c.invite;
    // Without the stale mark a list counts as up to date and would not pick up the friends set
    // just above.
    app.app().friendsScrollerState().stale = true;
    enter();
    finishBuild();
    EXPECT_EQ(structure(), c.rows);
    EXPECT_EQ(list()->noFriendText()->isVisible.get(), c.playing.empty() && c.invite.empty());
    if (list()->noFriendText()->isVisible) {
      EXPECT_EQ(list()->noFriendText()->text(), app.app().hal().text("Friends_NoFriends_Messages"));
    }
    go("scenes.mainMenu");
    // Dropping the scene makes the next case create the screen anew, with nothing left over from
    // this one.
    app.app().storyboard().purgeAll();
  }
}

TEST_F(FriendsTest, ThirtyFriendsBuildThreeRowsAFrameWithTheProgress) {
  std::vector<std::string> names;
  // Sam100 to Sam129 share a first letter and have equal lengths, so they need one divider and
  // already stand in sorted order.
  for (int i = 0; i < 30; ++i) names.push_back("Sam" + std::to_string(100 + i));
  local().facebookData.playingFriends = named(names);
  game::SceneChangeOptions o;
  o.effect = "instant";
  // Goes to the storyboard directly with the instant effect, so the queue can be checked before
  // any frame has taken rows from it.
  app.app().storyboard().gotoScene("scenes.friendsScene", o);
  ASSERT_TRUE(list());
  // The blank, the header, one divider, 30 friends, the footer and three closing blanks make 37.
  EXPECT_EQ(list()->queuedRows(), 37u);
  EXPECT_TRUE(list()->loadingText()->isVisible);
  Lines texts;
  int frames = 0;
  while (list()->isBuilding()) {
    app.nextFrame();
    ++frames;
    texts.push_back(list()->loadingText()->text());
  }
  // Twelve frames insert 36 rows and the thirteenth the last one. Changing the number of rows per
  // frame changes this and the first progress text.
  EXPECT_EQ(frames, 13) << "ceil(37 / 3)";
  EXPECT_EQ(list()->tableView()->getNumRows(), 37u);
  EXPECT_EQ(texts.front(), "Loading friends... 8%") << "3 of 37";
  EXPECT_EQ(texts.back(), "Loading friends... 100%");
  EXPECT_FALSE(list()->loadingText()->isVisible) << "hidden once the list is built";
  // The heights are those of the blank, the header, the divider, 30 friend rows, the footer and
  // the closing blanks, 2011 in all. The fast-scroll strip test takes its range from the same
  // stored value.
  EXPECT_EQ(app.app().friendsScrollerState().contentHeight, 9 + 23 + 23 + 30 * 64 + 9 + 3 * 9);
}

TEST_F(FriendsTest, FriendsDataIsAskedOnceAndAChangeWaitsForTheNextEntry) {
  local().facebookData.playingFriends = named({"Ann"});
  // Uses go() rather than enter(), which would answer the request and hide the busy indicator
  // before it could be checked.
  go("scenes.friendsScene");
  finishBuild();
  EXPECT_EQ(server.callsOf("getPlayingFriendsData").size(), 1u);
  EXPECT_TRUE(app.app().activityIndicatorManager().isVisible(game::ActivityCategory::network));
  server.answerAll();
  EXPECT_FALSE(app.app().activityIndicatorManager().isVisible(game::ActivityCategory::network));
  // Eight rows for one friend: blank, header, divider, Ann, footer and three blanks. Bob later
  // adds a divider and a row, which makes ten.
  EXPECT_EQ(list()->rows().size(), 8u) << "the answer finds the list fresh and rebuilds nothing";

  local().facebookData.playingFriends = named({"Ann", "Bob"});
  // The event alone must not rebuild a list that is on screen, since the rows would move under the
  // player's finger. The next entry does it.
  app.rt().dispatchEvent("fbFriendsChanged");
  app.runFor(100);
  EXPECT_EQ(list()->rows().size(), 8u) << "unchanged while the screen shows";
  go("scenes.mainMenu");
  go("scenes.friendsScene");
  finishBuild();
  EXPECT_EQ(list()->rows().size(), 10u);
  // The scene was not purged between the two visits, so the same screen is shown again and its
  // creation does not run twice.
  EXPECT_EQ(server.callsOf("getPlayingFriendsData").size(), 1u) << "asked only at creation";
}

// The choice between the two server calls: a playing friend whose registered player has a last
// update is addressed by player id, here 50. Every other case goes by the Facebook id, including
// an invite row whose player does have a last update.
TEST_F(FriendsTest, CaptionAndMatchKind) {
  struct Case {
    const char* what;
    bool playing;
    bool registered;
    std::optional<double> lastUpdate;
    bool caption;
    std::string call;
  };
  const std::vector<Case> cases = {
      {"playing, player with a last update", true, true, 1.0, true, "newMatchAutoJoin 50"},
      {"playing, no registered player", true, false, std::nullopt, false, "newFacebookMatchAutoJoin fbA"},
      {"playing, player without a last update", true, true, std::nullopt, false, "newFacebookMatchAutoJoin fbA"},
      {"invite row", false, true, 1.0, true, "newFacebookMatchAutoJoin fbA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app.app().playerData().clean();
    if (c.registered) registerFriend(50, "fbA", c.lastUpdate, "Annie Server");
    local().facebookData.playingFriends.clear();
    local().facebookData.nonPlayingFriends.clear();
    (c.playing ? local().facebookData.playingFriends : local().facebookData.nonPlayingFriends)
        .push_back({"fbA", "Ann", c.playing});
    app.app().friendsScrollerState().stale = true;
    enter();
    finishBuild();
    // Removes the requests made on entry, so the later comparison sees only the one caused by the
    // tap.
    server.clearCalls();
    const bool hasCaption = rowHasText(rowOf("Ann"), "Last played") || rowHasText(rowOf("Ann"), "Invite to play");
    EXPECT_EQ(hasCaption, c.caption);
    tapRow("Ann");
    auto alert = app.engine().currentAlert();
    ASSERT_TRUE(alert);
    // The name of a registered player wins over the Facebook name, even when the player has no
    // last update.
    EXPECT_EQ(alert->message, "Start a new game with " + std::string(c.registered ? "Annie Server" : "Ann") + "?");
    // Button 2 is Yes and button 1 is No, as the next test shows.
    app.engine().answerAlert(2);
    app.nextFrame();
    EXPECT_EQ(server.calls(), (Lines{c.call}));
    server.answerAll();
    app.runFor(600);
    EXPECT_EQ(current(), "scenes.tutorial") << "the tutorial was never played";
    go("scenes.mainMenu");
    app.app().storyboard().purgeAll();
  }
}

TEST_F(FriendsTest, OnlyYesCreatesAndAPlayedTutorialGoesStraightToTheSummary) {
  // Must be set before the match is created, as it decides whether the flow goes on to the
  // tutorial or to the summary.
  app.app().settings().set(game::Settings::tutorialPlayedKey, true);
  local().facebookData.playingFriends = named({"Ann"});
  enter();
  finishBuild();
  server.clearCalls();
  tapRow("Ann");
  app.engine().answerAlert(1);
  app.nextFrame();
  EXPECT_TRUE(server.calls().empty()) << "No does nothing";
  tapRow("Ann");
  // Doubles as the check that answering No left the row usable: the second tap must raise a new
  // alert.
  ASSERT_TRUE(app.engine().currentAlert());
  app.rt().native().cancelAlert(app.engine().currentAlert());
  app.nextFrame();
  EXPECT_TRUE(server.calls().empty()) << "a cancelled alert does nothing";
  tapRow("Ann");
  app.engine().answerAlert(2);
  app.nextFrame();
  EXPECT_TRUE(app.app().activityIndicatorManager().isVisible(game::ActivityCategory::network));
  server.answerAll();
  // Gives the scene change time to finish on the virtual clock before the current scene is read.
  app.runFor(600);
  EXPECT_FALSE(app.app().activityIndicatorManager().isVisible(game::ActivityCategory::network));
  EXPECT_EQ(current(), "scenes.summary");
}

// Follows a picture through each way it can arrive: from the cache during drawing, by download,
// unusable, never, and after its row is gone.
TEST_F(FriendsTest, PicturesArePlacedOnlyWhileTheirRowLives) {
  const std::string tmp = app.engine().tempDir();
  writePng(tmp, "fbc1.png", 100, 100);
  writePng(tmp, "fbd1.png", 100, 100);
  // At 1025 pixels wide and 10 high this decodes as a valid PNG but is refused for its size,
  // unlike the broken file, which is no picture at all.
  writePng(tmp, "fbbig.png", 1025, 10);
  {
    // The stream is a temporary, so the file is closed and fully written at the end of the
    // statement, before anything reads it.
    std::ofstream(tmp + "/fbbroken.png") << "not a picture";
  }
  // Has to be in place before enter(), since the rows ask for their pictures while they are first
  // drawn.
  pictures.cached["c1"] = "fbc1.png";
  local().facebookData.playingFriends = {{"c1", "Cached", true},   {"d1", "Download", true}, {"nv", "Never", true},
                                         {"big", "Oversized", true}, {"bad", "Broken", true}};
  enter();
  finishBuild();
  auto tv = list()->tableView();
  const auto cachedRow = rowOf("Cached"), downRow = rowOf("Download");
  EXPECT_EQ(picturesIn(cachedRow), 1) << "a cached picture is part of the first drawing";
  EXPECT_FALSE(tv->getRow(cachedRow)->reRender) << "and marks nothing";
  EXPECT_EQ(picturesIn(downRow), 0);
  // The starting count for the loop check: if each redraw asked for the picture and each answer
  // asked for a redraw, the count would grow with every frame.
  const long renders = tv->renderCount();
  // The result is checked because it shows that the row really had a request waiting for this id.
  ASSERT_TRUE(pictures.deliverPicture("d1", "fbd1.png"));
  EXPECT_EQ(picturesIn(downRow), 1);
  EXPECT_TRUE(tv->getRow(downRow)->reRender) << "a downloaded picture asks for the row once";
  // From here on the picture counts as cached, so when the row is redrawn its new request is
  // answered inside the call and must not mark the row again.
  pictures.cached["d1"] = "fbd1.png";
  app.runFor(100);
  EXPECT_EQ(picturesIn(downRow), 1);
  EXPECT_LE(tv->renderCount() - renders, 2) << "rendering does not loop";
  for (const char* id : {"big", "bad"}) {
    ASSERT_TRUE(pictures.deliverPicture(id, std::string("fb") + (id == std::string("big") ? "big" : "broken") + ".png"));
  }
  EXPECT_EQ(picturesIn(rowOf("Oversized")), 0) << "counts as never arrived";
  EXPECT_EQ(picturesIn(rowOf("Broken")), 0);
  EXPECT_EQ(picturesIn(rowOf("Never")), 0);

  // A picture for a row whose view is gone draws nothing and raises nothing.
  writePng(tmp, "fbnv.png", 100, 100);
  const auto neverRow = rowOf("Never");
  go("scenes.mainMenu");
  app.app().storyboard().purgeAll();
  // The request outlives the screen, so its callback has to notice that the row is gone and touch
  // nothing of it.
  EXPECT_TRUE(pictures.deliverPicture("nv", "fbnv.png"));
  (void)neverRow;
}

TEST_F(FriendsTest, UntrustedNamesAndIds) {
  struct Case {
    std::string id, name;
    bool usable;
  };
  // The two long ids sit on either side of the limit: 64 characters are accepted and 65 are not.
  // The others cover an empty id, path characters and a space.
  const std::vector<Case> cases = {
      {"fb_ok-1", "Plain", true},
      {"", "No id", false},
      {"../../etc/passwd", "Path", false},
      {std::string(65, 'a'), "Long id", false},
      {"id with space", "Space", false},
      {std::string(64, 'b'), "Sixty-four", true},
  };
  for (const auto& c : cases) EXPECT_EQ(FriendsScroller::isUsableId(c.id), c.usable) << c.id;

  std::vector<FacebookFriend> friends;
  for (const auto& c : cases) friends.push_back({c.id, c.name, true});
  // Holds a control byte, two bytes that are never valid in UTF-8 and 300 further letters, so that
  // building and drawing the row meets bad bytes and excess length together.
  friends.push_back({"fbevil", std::string("Ev\x01il\xFF\xFEname") + std::string(300, 'x'), true});
  local().facebookData.playingFriends = friends;
  enter();
  finishBuild();
  // Only requests from the redraws that follow are examined. Scrolling to the top and running 20
  // frames gives the visible rows the chance to ask again.
  pictures.calls.clear();
  list()->tableView()->scrollToY(0);
  for (int i = 0; i < 20; ++i) app.nextFrame();
  for (const auto& line : pictures.calls) {
    const std::string id = line.substr(std::string("getFriendPicture ").size());
    EXPECT_TRUE(FriendsScroller::isUsableId(id)) << "asked for a picture with " << id;
  }
  // A row without a usable id only clicks.
  server.clearCalls();
  // The id of this friend is not usable, so there is nothing a match could be created with, and
  // the tap must raise neither an alert nor a server call.
  tapRow("Path");
  EXPECT_FALSE(app.engine().currentAlert());
  EXPECT_TRUE(server.calls().empty());
  // Control characters become a space, both the byte 01 and the two-byte C2 85. The stray FF
  // becomes the replacement character EF BF BD, and the valid three-byte euro sign passes through
  // unchanged.
  EXPECT_EQ(game::Utils::sanitizeDisplayText("Ev\x01il\xFF\xC2\x85n\xE2\x82\xAC"), "Ev il\xEF\xBF\xBD n\xE2\x82\xAC");
}

// Two long names that differ only at their end shrink to their slot before they are cut, so
// each row reads its own whole name.
TEST_F(FriendsTest, TwoLongNamesThatDifferAtTheEndStayToldApart) {
  const Lines names = {"Christopher Pennington1", "Christopher Pennington2"};
  local().facebookData.playingFriends = named({names[0]});
  // Puts the second name in the invite list, so both kinds of row are measured. The prefix keeps
  // its id, fbi1, apart from fb1.
  local().facebookData.nonPlayingFriends = named({names[1]}, "fbi");
  enter();
  finishBuild();
  // The whole name is the prefix searched for, so a text cut before its last digit would not
  // match.
  for (const auto& n : names) EXPECT_TRUE(rowHasText(rowOf(n), n)) << n;
}

TEST_F(FriendsTest, DragOffARowScrollsAndConfirmsNothing) {
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("Sam" + std::to_string(100 + i));
  local().facebookData.playingFriends = named(names);
  enter();
  finishBuild();
  auto c = centreOfRow(rowOf("Sam102"));
  // Starts on a row and moves 120 units up in six steps. The row has to give the touch up to the
  // list, or the release would count as a tap and ask for a new game.
  app.engine().drag(c.x, c.y, c.x, c.y - 120, 6);
  app.runFor(200);
  EXPECT_FALSE(app.engine().currentAlert());
  EXPECT_GT(list()->tableView()->scrollY(), 0);
}

TEST_F(FriendsTest, FastScrollStripJumpsHoldsAndLeavesAShortListAlone) {
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) names.push_back("Sam" + std::to_string(100 + i));
  local().facebookData.playingFriends = named(names);
  enter();
  finishBuild();
  auto strip = list()->fastScrollStrip();
  auto b = strip->contentBounds();
  const double x = (b.xMin + b.xMax) / 2;
  // The distance the list can travel, taken as its content height less the height of the strip.
  // The expected positions are also capped at what the table itself allows.
  const double range = app.app().friendsScrollerState().contentHeight - (b.yMax - b.yMin);
  auto& e = app.engine();
  // Ten units inside the lower edge, close enough to the end to count as the very bottom.
  e.touch(engine::TouchPhase::began, x, b.yMax - 10);
  EXPECT_NEAR(strip->fill.get().a, 100 / 255.0, 1e-6);
  // Long enough for the scroll to happen and the hold after it to run out, so the next move is
  // accepted.
  app.runFor(150);
  EXPECT_NEAR(list()->tableView()->scrollY(), std::min(range, list()->tableView()->maxScrollY()), 1.0)
      << "the bottom of the strip is the end of the list";
  // A move within the hold after a scroll is dropped.
  e.touch(engine::TouchPhase::moved, x, b.yMin + 10);
  // Sent with no time in between, so it falls into the hold started by the move before it. Were it
  // accepted, the list would end at the bottom rather than at 0.
  e.touch(engine::TouchPhase::moved, x, b.yMax - 10);
  app.runFor(150);
  EXPECT_NEAR(list()->tableView()->scrollY(), 0, 1.0) << "above the inset is the top; the second move was held off";
  e.touch(engine::TouchPhase::moved, x, (b.yMin + b.yMax) / 2);
  app.runFor(150);
  // Half way down the strip means half of the range, so the position follows the finger in
  // proportion between the two insets.
  EXPECT_NEAR(list()->tableView()->scrollY(), std::min(range / 2, list()->tableView()->maxScrollY()), 1.0);
  e.touch(engine::TouchPhase::ended, x, (b.yMin + b.yMax) / 2);
  EXPECT_NEAR(strip->fill.get().a, game::FriendsScroller::stripAlphaRest, 1e-6) << "clear again at rest";

  // A short list does not scroll.
  local().facebookData.playingFriends = named({"Ann"});
  // Marks the list as changed, so that returning to the screen rebuilds it with the single friend.
  app.rt().dispatchEvent("fbFriendsChanged");
  go("scenes.mainMenu");
  go("scenes.friendsScene");
  finishBuild();
  // Reuses the position measured on the long list. The same touch that jumped to the end before
  // must now leave the list at 0.
  e.touch(engine::TouchPhase::began, x, b.yMax - 10);
  app.runFor(200);
  e.touch(engine::TouchPhase::ended, x, b.yMax - 10);
  EXPECT_EQ(list()->tableView()->scrollY(), 0);
}

TEST_F(FriendsTest, BackKeyAndCancelGoToTheLobby) {
  enter();
  // The press is reported as handled although it changes nothing, so it is not passed on; the
  // scene change waits for the release.
  EXPECT_TRUE(key("back", "down"));
  app.nextFrame();
  EXPECT_EQ(current(), "scenes.friendsScene") << "only the release acts";
  EXPECT_TRUE(key("back", "up")) << "never quits";
  app.runFor(600);
  EXPECT_EQ(current(), "scenes.mainMenu");
  go("scenes.friendsScene");
  // The cancel button is found by its name in the layout and tapped at its centre, so this also
  // covers that it can be reached on screen.
  tapCentreOf(*screen()->layout()->button("inst_buttonCancel"));
  app.runFor(600);
  EXPECT_EQ(current(), "scenes.mainMenu");
}

}  // namespace

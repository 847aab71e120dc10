/*
 * Runs the real lobby scene against a scripted server, so that a test decides when each request is
 * answered. Scripted games wait in nextActives, nextCompleted and nextPending; when a test answers
 * a list request, its handler turns them into server JSON and merges them through the app's own
 * request code. The usual order is scriptChain, then enter, then taps on rows found with rowOf.
 * Row helpers scroll and draw a row before they read or tap it, because they work on its drawn
 * view.
 */
#include "lobbyFixture.h"

#include <functional>

#include <gtest/gtest.h>

#include "engine/shapes.h"
#include "network/activityIndicatorManager.h"
#include "network/requests.h"
#include "network/screenLinks.h"
#include "resultsFixture.h"
#include "screens/mainMenuState.h"

namespace lobby_test {

namespace {

// The device profile has to be in the options before the app is built, since app is constructed in
// the fixture's initialiser list.
testing_support::TestApp::Options options(engine::DeviceProfile profile) {
  testing_support::TestApp::Options o;
  o.profile = std::move(profile);
  return o;
}

// Visits a parent before its children and the children in order; tapRow relies on this order to
// tell a row's body from its button.
void walk(const engine::DisplayObjectPtr& o, const std::function<void(const engine::DisplayObjectPtr&)>& fn) {
  fn(o);
  if (auto g = std::dynamic_pointer_cast<engine::Group>(o))
    for (const auto& c : g->children()) walk(c, fn);
}

}  // namespace

// Starts from a complete game and overwrites what a Game describes; the name, scoring chart and
// power-up costs stay the same for every game. Player 1 is qvid and player 2 fqvid, so with
// localIsP1 false and opponent 9 the result has qvid 9, fqvid 5 and the local score in scorefqvid.
Json gameJson(const Game& g) {
  Json j = Json::parse(R"({
    "gameid": 1, "qvid": 5, "fqvid": 9, "nextqvid": 5, "currentround": 0, "name": "Duel",
    "forfeit": false, "forfeitqvid": 0, "lastupdate": 0, "randompopup": false,
    "israndom": true, "scoreqvid": 0, "scorefqvid": 0,
    "scoringchart": [
      {"turnindex": 0, "attempt1": 30, "attempt2": 25, "attempt3": 20, "attempt4": 15, "attempt5": 10, "attempt6": 5, "word": 100},
      {"turnindex": 1, "attempt1": 30, "attempt2": 25, "attempt3": 20, "attempt4": 15, "attempt5": 10, "attempt6": 5, "word": 100},
      {"turnindex": 2, "attempt1": 30, "attempt2": 25, "attempt3": 20, "attempt4": 15, "attempt5": 10, "attempt6": 5, "word": 100}],
    "onepowerupcost": 10, "twopowerupcost": 20, "threepowerupcost": 30})");
  j["gameid"] = g.id;
  j["qvid"] = g.localIsP1 ? 5 : g.opponent;
  j["fqvid"] = g.localIsP1 ? g.opponent : 5;
  j["nextqvid"] = g.next;
  // Rounds count from 1 in Game and from 0 in the JSON: round 4 becomes 3, one past the last
  // turnindex, 2.
  j["currentround"] = g.round - 1;
  j["forfeit"] = g.forfeit;
  j["forfeitqvid"] = g.forfeitqvid;
  j["scoreqvid"] = g.localIsP1 ? g.myScore : g.theirScore;
  j["scorefqvid"] = g.localIsP1 ? g.theirScore : g.myScore;
  j["randompopup"] = g.popup;
  // Seconds become whole milliseconds, which need 64 bits: 1767225000 gives 1767225000000.
  j["lastupdate"] = static_cast<std::int64_t>(g.lastUpdateSec * 1000);
  if (!g.opponentFb.empty()) j[g.localIsP1 ? "friendfacebookid" : "facebookid"] = g.opponentFb;
  return j;
}

LobbyFixture::LobbyFixture(engine::DeviceProfile profile, bool link) : app(options(std::move(profile))) {
  auto& a = app.app();
  if (link) a.screenLinks().link({&server, &ads, &tapi, &social, &strip});
  auto& board = a.storyboard();
  board.init();
  // These four scenes become bare ones, so a test can check where the lobby went by name alone.
  for (const char* name : {"scenes.summary", "scenes.game", "scenes.tutorial", "scenes.login"})
    board.registerScene(name, [](game::App&) { return game::Storyboard::newScene(); });
  setLocal();
  auto* requests = &a.requests();
  auto local = a.playerData().localPlayer1();
  // The script is read when the answer comes, not when the request is sent, so a test may call
  // scriptChain while a request is pending.
  server.onAnswer("getActiveGames", [this, requests, local] {
    Json games = Json::array();
    for (const auto& g : nextActives) games.push_back(gameJson(g));
    Json pending = Json::array();
    // Pending ids start at 100, away from the small game ids the tests use: a count of 5 gives 100
    // to 104.
    for (int i = 0; i < nextPending; ++i) pending.push_back(100 + i);
    requests->mergeActiveGames(Json{{"games", games}, {"pendingids", pending}}, local);
  });
  server.onAnswer("getCompletedGames", [this, requests, local] {
    Json games = Json::array();
    for (const auto& g : nextCompleted) games.push_back(gameJson(g));
    requests->mergeCompletedGames(Json{{"games", games}}, local);
  });
}

void LobbyFixture::setLocal(bool guest, bool ads, int tokens) {
  auto local = app.app().playerData().localPlayer1();
  // The id must stay 5, which gameJson uses for the local side. The server's flag is the inverse
  // of ads.
  local->updateServerData(Json{{"qvid", 5}, {"tokens", tokens}, {"adsremoved", !ads}});
  local->setGuest(guest);
  local->hasAds = ads;
}

game::data::MatchPtr LobbyFixture::addActive(const Game& g) {
  auto& md = app.app().matchData();
  auto m = md.createFromTable(gameJson(g));
  md.insertActiveMatch(m);
  md.sortActives(*app.app().playerData().localPlayer1());
  return m;
}

game::data::MatchPtr LobbyFixture::addCompleted(const Game& g) {
  auto& md = app.app().matchData();
  auto m = md.createFromTable(gameJson(g));
  md.insertCompletedMatch(m);
  md.sortCompleted(*app.app().playerData().localPlayer1());
  return m;
}

// Replaces the whole script: a call with actives alone also clears the completed games and the
// pending count.
void LobbyFixture::scriptChain(std::vector<Game> actives, std::vector<Game> completed, int pending) {
  nextActives = std::move(actives);
  nextCompleted = std::move(completed);
  nextPending = pending;
}

void LobbyFixture::go(const std::string& scene) {
  game::SceneChangeOptions o;
  o.effect = "instant";
  app.app().storyboard().gotoScene(scene, o);
  app.runFor(50);
}

void LobbyFixture::enter(bool chain) {
  go("scenes.mainMenu");
  server.answer("getPlayerProfile");
  if (chain) answerChain();
  app.nextFrame();
}

bool LobbyFixture::answerChain() {
  bool any = server.answer("getActiveGames");
  // The call stands left of the || so that it runs even when any is already true; the other way
  // round, the first answered request would leave the later ones pending.
  any = server.answer("getCompletedGames") || any;
  any = server.answer("getPlayingFriendsData") || any;
  app.nextFrame();
  return any;
}

game::MainMenuScreen& LobbyFixture::screen() {
  auto scene = std::dynamic_pointer_cast<game::MainMenuScene>(app.app().storyboard().getScene("scenes.mainMenu"));
  return *scene->screen();
}

std::vector<game::lobby::RowKind> LobbyFixture::kinds() {
  std::vector<game::lobby::RowKind> out;
  for (const auto& r : list().rows()) out.push_back(r.kind);
  return out;
}

// The index counts rows without a match too, so it fits getRow directly. It goes stale once the
// list is rebuilt, so look it up again after a refresh.
int LobbyFixture::rowOf(int gameId) {
  const auto& rows = list().rows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].matchId && *rows[i].matchId == game::data::Id(gameId)) return static_cast<int>(i);
  return -1;
}

engine::TableRowPtr LobbyFixture::showRow(std::size_t index) {
  auto& tv = *list().tableView();
  auto row = tv.getRow(index);
  // Leaves 150 units above the row, clamped to the scroll range: a row top at 400 scrolls to 250,
  // one at 100 to 0.
  tv.scrollToY(std::max(0.0, std::min(tv.maxScrollY(), row->top() - 150)));
  tv.refresh();
  app.nextFrame();
  return tv.getRow(index);
}

engine::Point LobbyFixture::centreOf(const engine::DisplayObject& o) {
  auto b = o.contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

void LobbyFixture::tapRow(std::size_t index, bool button) {
  auto row = showRow(index);
  std::vector<engine::ButtonWidgetPtr> areas;
  walk(row->view(), [&](const engine::DisplayObjectPtr& o) {
    if (auto b = std::dynamic_pointer_cast<engine::ButtonWidget>(o)) areas.push_back(b);
  });
  // A match row has two touch areas, the body first and the button second. A failed assert leaves
  // only this helper, and the calling test goes on.
  ASSERT_EQ(areas.size(), 2u) << "row " << index;
  auto p = centreOf(*areas[button ? 1 : 0]);
  app.engine().tap(p.x, p.y);
  app.nextFrame();
}

std::vector<std::string> LobbyFixture::rowTexts(std::size_t index) {
  auto row = showRow(index);
  std::vector<std::string> out;
  if (!row->view()) return out;
  walk(row->view(), [&](const engine::DisplayObjectPtr& o) {
    if (auto t = std::dynamic_pointer_cast<engine::Text>(o)) out.push_back(t->text());
  });
  return out;
}

// Tells whether the network indicator is showing, as 0 or 1; it does not count requests.
int LobbyFixture::networkCount() {
  return app.app().activityIndicatorManager().isVisible(game::ActivityCategory::network) ? 1 : 0;
}

void readyDictionary(game::App& app, engine::Runtime& rt) { results_test::readyDictionary(app, rt); }

}  // namespace lobby_test

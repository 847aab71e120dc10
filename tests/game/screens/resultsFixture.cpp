#include "resultsFixture.h"

#include <fstream>

#include "data/dictionarySingleton.h"
#include "data/rules.h"

namespace results_test {

namespace {
testing_support::TestApp::Options options(engine::DeviceProfile profile) {
  testing_support::TestApp::Options o;
  o.profile = std::move(profile);
  return o;
}
}  // namespace

// For example, round 2 gives roundid 1. The words all carry the same hint, and the power-up list
// is empty.
Json roundJson(int qvid, int round, int used, int score, const std::vector<std::string>& words) {
  Json w = Json::array();
  for (const auto& word : words) w.push_back({{"word", word}, {"hint", "a clue"}});
  return Json{{"roundid", round - 1}, {"qvid", qvid},        {"score", score}, {"attemptcounter", 0},
              {"currentattempt", used}, {"huntedwordindex", 0}, {"words", w},   {"poweruplist", Json::array()},
              {"yellowletter", Json::array({1, 2, 3, 4})}};
}

// attemptJson(1, 3, "CRANE") gives roundid 0, attemptid 2 and 10 points.
Json attemptJson(int round, int n, const std::string& guess) {
  Json a{{"roundid", round - 1}, {"attemptid", n - 1}, {"huntedwordindex", 0}, {"score", 10}, {"specialaction", 1},
         {"wordattempt", guess}};
  // A skip keeps its place in the attempt numbering but has action 0, no points and an empty word.
  if (guess == "-") {
    a["specialaction"] = 0;
    a["score"] = 0;
    a["wordattempt"] = "";
  }
  return a;
}

ResultsFixture::ResultsFixture(engine::DeviceProfile profile) : app(options(std::move(profile))) {
  app.app().screenLinks().link({&server, &ads, &tapi, &social});
  auto& board = app.app().storyboard();
  board.init();
  // Empty scenes under these names let a test leave for them without building the real screens.
  for (const char* name : {"scenes.mainMenu", "scenes.game", "scenes.store"})
    board.registerScene(name, [](game::App&) { return game::Storyboard::newScene(); });
}

game::data::MatchPtr ResultsFixture::makeMatch(int local, int round, bool random, int next, const std::string& opponentFb,
                                               int gameid) {
  auto& a = app.app();
  a.playerData().localPlayer1()->updateServerData(Json{{"qvid", local}, {"tokens", 7}});
  Json g = Json::parse(R"({
    "gameid": 77, "qvid": 1, "fqvid": 2, "nextqvid": 1, "currentround": 0, "name": "Duel",
    "forfeit": false, "forfeitqvid": 0, "lastupdate": 1700000000500, "randompopup": false,
    "israndom": true, "scoreqvid": 0, "scorefqvid": 0,
    "scoringchart": [
      {"turnindex": 0, "attempt1": 30, "attempt2": 25, "attempt3": 20, "attempt4": 15, "attempt5": 10, "attempt6": 5, "word": 100},
      {"turnindex": 1, "attempt1": 30, "attempt2": 25, "attempt3": 20, "attempt4": 15, "attempt5": 10, "attempt6": 5, "word": 100},
      {"turnindex": 2, "attempt1": 30, "attempt2": 25, "attempt3": 20, "attempt4": 15, "attempt5": 10, "attempt6": 5, "word": 100}],
    "onepowerupcost": 10, "twopowerupcost": 20, "threepowerupcost": 30})");
  // The arguments replace the template's values; the rest, such as the scoring chart, stays the
  // same for each match.
  g["gameid"] = gameid;
  g["currentround"] = round - 1;
  g["israndom"] = random;
  g["nextqvid"] = next;
  // The key belongs to the opponent's side: friendfacebookid when the local player is player 1,
  // facebookid when it is player 2. An empty id adds neither key.
  if (!opponentFb.empty()) (local == 1 ? g["friendfacebookid"] : g["facebookid"]) = opponentFb;
  match = a.matchData().createFromTable(g);
  a.matchData().insertActiveMatch(match);
  a.matchData().setActiveMatch(match);
  return match;
}

void ResultsFixture::script(const std::vector<Json>& rounds, const std::vector<Json>& p1Attempts,
                            const std::vector<Json>& p2Attempts) {
  // The callback reads the match member when the answer is given, not when it is scripted. The
  // match must exist by then, and a later makeMatch call redirects the answers to the new one. The
  // round records themselves are copied.
  server.onAnswer("getMatchRounds", [this, rounds] {
    std::vector<game::data::RoundPtr> list;
    for (const auto& r : rounds) list.push_back(game::data::RoundData::createFromServerData(match->id, r));
    match->setRounds(list);
  });
  // Restarts the alternation, so the first answer after a new script is player 1's again.
  attemptsAnswered = 0;
  server.onAnswer("getAttempts", [this, p1Attempts, p2Attempts] {
    // Even counts serve player 1 and odd counts player 2: answers 0 and 2 carry p1Attempts, answer
    // 1 carries p2Attempts.
    const bool first = attemptsAnswered++ % 2 == 0;
    auto player = match->getPlayerEntry(first ? match->player1 : match->player2);
    std::map<int, std::vector<game::data::AttemptData>> byRound;
    for (const auto& o : first ? p1Attempts : p2Attempts) {
      auto att = game::data::AttemptData::createFromServerData(match->id, player->kavoData.qvId, o);
      // Attempts are grouped so that setAttempts gets a round's whole list in one call. An attempt
      // without a round id is put under 0.
      byRound[att.roundId.value_or(0)].push_back(att);
    }
    for (auto& [r, list] : byRound) match->setAttempts(r, *player, list);
  });
}

void readyDictionary(game::App& app, engine::Runtime& rt) {
  // No network: the dictionary is read from the file put in its place.
  struct Offline : game::data::Reachability, game::data::DictionaryDownloads {
    bool isReachable() const override { return false; }
    bool beforeFirstPoll() const override { return true; }
    void addListener(std::function<void()>) override {}
    void getDictionary(const std::string&, const std::string&, std::function<void()>, std::function<void()>) override {}
  };
  // Static, so the object passed to the dictionary lasts until the program ends, longer than the
  // app of a single test.
  static Offline offline;
  auto& dict = app.dictionarySingleton();
  dict.init(offline, offline);
  // The file has to be in place before load is called, since with these stubs nothing else would
  // supply one.
  std::ofstream(dict.path(), std::ios::binary) << "LATER\nCRANE\nPLANT\nMOUSE\n";
  dict.load();
  // Loading finishes over later frames. The wait stops after 100 steps and reports nothing if the
  // dictionary is still not ready.
  for (int i = 0; i < 100 && !dict.isReady(); ++i) rt.step();
}

// The qualified name is needed: inside the struct, the member function hides the free one of the
// same name.
void ResultsFixture::readyDictionary() { results_test::readyDictionary(app.app(), app.rt()); }

void ResultsFixture::go(const std::string& scene, game::SceneParams params) {
  game::SceneChangeOptions o;
  o.effect = "instant";
  o.params = std::move(params);
  app.app().storyboard().gotoScene(scene, o);
  app.runFor(50);
}

void ResultsFixture::tapCentreOf(const engine::DisplayObject& o) {
  auto b = o.contentBounds();
  app.engine().tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  app.nextFrame();
}

}  // namespace results_test

// Real frames of the round results and the game summary in a window (under Xvfb), on both
// screen forms. With TINDRAL_SHOT_DIR set, the pictures are kept there.
#include <gtest/gtest.h>

#include "app.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "network/screenLinks.h"
#include "resultsFixture.h"
#include "scenes/roundResults.h"
#include "scenes/summary.h"
#include "storyboard/storyboard.h"
#include "support/pngShot.h"
#include "support/screenFakes.h"
#include "support/testEngine.h"
#include "support/turnFakes.h"
#include "support/windowRuntime.h"

namespace {

using results_test::attemptJson;
using results_test::Json;
using results_test::roundJson;

// The parameter is the window's height in pixels; the width stays at the profile's default.
class ResultsShot : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::string why;
    engine::DeviceProfile profile;
    profile.pixelHeight = GetParam();
    rt = testing_support::makeWindowRuntime(dir.path(), why, TINDRAL_RESOURCE_DIR, nullptr, profile);
    // Without a window runtime the test is skipped with the reason, and TearDown then finds app
    // null.
    if (!rt) GTEST_SKIP() << why;
    app = std::make_unique<game::App>(*rt);
    app->start();
    // The fakes are linked before the storyboard starts and before a scene is entered, so the
    // screens find them in place.
    app->screenLinks().link({&server, &ads, &tapi, &social});
    app->storyboard().init();
    results_test::readyDictionary(*app, *rt);
    for (const char* name : {"scenes.mainMenu", "scenes.game"})
      app->storyboard().registerScene(name, [](game::App&) { return game::Storyboard::newScene(); });
  }
  void TearDown() override {
    // The app goes before the runtime it refers to.
    app.reset();
    rt.reset();
  }
  void run(double ms) {
    const double end = rt->getTimer() + ms;
    while (rt->getTimer() < end) rt->step();
  }
  // Players 1 (Ann) and 2 (Bob) in `round`, Ann's turn when `next` is 1.
  game::data::MatchPtr match(int local, int round, int next) {
    // The local player is set up as player 1 or 2 before the match table is read, with the name
    // that belongs to that id.
    app->playerData().localPlayer1()->updateServerData(Json{{"qvid", local}, {"tokens", 12}, {"name", local == 1 ? "Ann Lee" : "Bob Stone"}});
    Json g = Json::parse(R"({"gameid": 77, "qvid": 1, "fqvid": 2, "nextqvid": 1, "currentround": 0, "name": "Duel",
      "forfeit": false, "forfeitqvid": 0, "lastupdate": 1700000000500, "randompopup": false, "israndom": true,
      "scoreqvid": 0, "scorefqvid": 0, "onepowerupcost": 10, "twopowerupcost": 20, "threepowerupcost": 30,
      "scoringchart": [{"turnindex": 0, "attempt1": 3, "attempt2": 2, "attempt3": 1, "attempt4": 1, "attempt5": 1, "attempt6": 1, "word": 9},
                       {"turnindex": 1, "attempt1": 3, "attempt2": 2, "attempt3": 1, "attempt4": 1, "attempt5": 1, "attempt6": 1, "word": 9},
                       {"turnindex": 2, "attempt1": 3, "attempt2": 2, "attempt3": 1, "attempt4": 1, "attempt5": 1, "attempt6": 1, "word": 9}]})");
    g["currentround"] = round - 1;
    g["nextqvid"] = next;
    auto m = app->matchData().createFromTable(g);
    // Names the other side only. The entry that is the local player's own object already got its
    // name and tokens above and is passed over.
    for (int id : {1, 2})
      if (auto p = m->getPlayerEntry(game::data::Id(id)); p && p != app->playerData().localPlayer1())
        p->updateServerData(Json{{"qvid", id}, {"name", id == 1 ? "Ann Lee" : "Bob Stone"}});
    app->matchData().insertActiveMatch(m);
    app->matchData().setActiveMatch(m);
    return m;
  }
  void answer(const game::data::MatchPtr& m, const std::vector<Json>& rounds, const std::vector<Json>& a1,
              const std::vector<Json>& a2) {
    // The callbacks hold copies of the match pointer and the records, so these answers stay tied
    // to this match even when another becomes active.
    server.onAnswer("getMatchRounds", [m, rounds] {
      std::vector<game::data::RoundPtr> list;
      for (const auto& r : rounds) list.push_back(game::data::RoundData::createFromServerData(m->id, r));
      m->setRounds(list);
    });
    // The lambda copies n and counts in its own copy, so each call of answer starts again with
    // player 1.
    int n = 0;
    server.onAnswer("getAttempts", [m, a1, a2, n]() mutable {
      // The increment happens on this line, so the test below looks for the opposite parity. First
      // answer: n is 0, player 1 is picked, n becomes 1 and a1 is used. Second answer: n is 1,
      // player 2 is picked, n becomes 2 and a2 is used.
      auto p = m->getPlayerEntry(n++ % 2 == 0 ? m->player1 : m->player2);
      std::vector<game::data::AttemptData> list;
      for (const auto& o : n % 2 == 1 ? a1 : a2) list.push_back(game::data::AttemptData::createFromServerData(m->id, p->kavoData.qvId, o));
      // The whole list is stored under round 1, whatever round id its records carry.
      m->setAttempts(1, *p, list);
    });
    // The history is always player 1's, whichever side is local: one entry of type 0 at attempt 0
    // and two equal entries of type 1 at attempt 1.
    server.onAnswer("getPowerUpsHistory", [m] {
      auto p = m->getPlayerEntry(m->player1);
      std::vector<game::data::PowerUpHistoryData> h;
      for (auto o : {Json{{"typeid", 0}, {"qvid", 1}, {"turnindex", 0}, {"currentattempt", 0}, {"huntedwordindex", 0}},
                     Json{{"typeid", 1}, {"qvid", 1}, {"turnindex", 0}, {"currentattempt", 1}, {"huntedwordindex", 0}},
                     Json{{"typeid", 1}, {"qvid", 1}, {"turnindex", 0}, {"currentattempt", 1}, {"huntedwordindex", 0}}})
        h.push_back(game::data::PowerUpHistoryData::createFromServerData(o));
      m->setPowerUpHistory(1, *p, h);
    });
  }
  // Fills the list up to 15 attempts with skips: eight guesses get seven skips, numbered 9 to 15.
  // A longer list would be kept whole.
  std::vector<Json> attempts(const std::vector<std::string>& guesses) {
    std::vector<Json> out;
    int n = 0;
    for (const auto& g : guesses) out.push_back(attemptJson(1, ++n, g));
    while (n < 15) out.push_back(attemptJson(1, ++n, "-"));
    return out;
  }
  void go(const std::string& scene, game::SceneParams params = {}) {
    game::SceneChangeOptions o;
    o.effect = "instant";
    o.params = std::move(params);
    app->storyboard().gotoScene(scene, o);
    // The scene needs frames to enter and send its requests before the fake can answer them. No
    // frame runs after the answers, so callers run some more before they take a picture.
    run(100);
    server.answerAll();
  }
  // The local player's score (on the yellow half) stands out from its half by 3:1: a fair
  // share of its box differs that much from the face right beside it.
  void localScoreReads(int local) {
    auto scene = std::dynamic_pointer_cast<game::RoundResultsScene>(app->storyboard().getScene("scenes.roundResults"));
    ASSERT_TRUE(scene && scene->screen());
    // Side 0 is player 1's and side 1 player 2's; the text at index 1 is the score.
    const auto& score = scene->screen()->sideTexts(local == 1 ? 0 : 1)[1];
    ASSERT_FALSE(score->text().empty());
    const std::string path = dir.path() + "/score.png";
    std::string error;
    ASSERT_TRUE(rt->backend().screenshot(*rt, path, &error)) << error;
    testing_support::Png png(path);
    const auto& m = rt->screen();
    // Bounds are in content units while the picture is in pixels, so each point is converted
    // before it is looked up.
    auto px = [&m](double x, double y) { return m.contentToPixel(x, y); };
    const engine::Bounds b = score->contentBounds();
    // The reference colour is taken 4 units outside the box, to the right for player 1 and to the
    // left for player 2.
    const auto beside = local == 1 ? px(b.xMax + 4, (b.yMin + b.yMax) / 2) : px(b.xMin - 4, (b.yMin + b.yMax) / 2);
    const testing_support::Rgba face = png.at(static_cast<int>(beside.x), static_cast<int>(beside.y));
    int all = 0, clear = 0;
    // Samples the box every half unit, leaving out 2 units at the top and bottom.
    for (double y = b.yMin + 2; y <= b.yMax - 2; y += 0.5)
      for (double x = b.xMin; x <= b.xMax; x += 0.5) {
        const auto p = px(x, y);
        ++all;
        if (testing_support::contrast(png.at(static_cast<int>(p.x), static_cast<int>(p.y)), face) >= 3) ++clear;
      }
    // Glyphs cover only part of their box, so more than an eighth of the samples is enough: over
    // 125 out of 1000.
    EXPECT_GT(clear, all / 8) << "the score " << score->text() << " on " << testing_support::str(face);
  }
  // Takes the picture and checks that every text of `scene` reads on what lies behind it.
  void shoot(const std::string& name, const char* scene = nullptr) {
    const std::string path = dir.path() + "/" + name + "-640x" + std::to_string(GetParam()) + ".png";
    testing_support::expectShot(*rt, path, GetParam());
    // Without a scene only the picture is taken, which suits a shot where a popup covers the
    // texts.
    if (!scene) return;
    auto s = app->storyboard().getScene(scene);
    ASSERT_TRUE(s && s->view);
    std::vector<const engine::Group*> skip;
    // So large that nothing is cut off, unless the results screen has a footer to set a lower
    // limit.
    double bottom = 1e9;
    if (auto summary = std::dynamic_pointer_cast<game::SummaryScene>(s); summary && summary->screen()) {
      // The group of letters is left out of the text check.
      if (summary->screen()->letters()) skip.push_back(summary->screen()->letters()->group().get());
    } else if (auto results = std::dynamic_pointer_cast<game::RoundResultsScene>(s); results && results->screen()) {
      // The list runs on under the footer, which covers its last rows.
      if (auto footer = results->screen()->element("inst_Footermodule")) bottom = footer->contentBounds().yMin;
    }
    // Reads back the file expectShot was given the path for, so it has to come after that call.
    testing_support::expectTextsRead(*rt, testing_support::Png(path), *s->view, name, skip, bottom);
  }

  testing_support::TempDir dir;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<game::App> app;
  testing_support::FakeServer server;
  testing_support::FakeAds ads;
  testing_support::FakeTapi tapi;
  testing_support::FakeSocial social;
};

// Shows round 1 from both sides, then the completion popup, then the screen after the popup has
// gone.
TEST_P(ResultsShot, RoundResults) {
  const std::vector<std::string> words = {"LATER", "CRANE", "PLANT", "MOUSE", "BRICK"};
  for (int local : {1, 2}) {
    auto m = match(local, 1, 2);
    // With player 1 local, the opponent has used 5 attempts and is unfinished; with player 2
    // local, both have used all 15.
    answer(m, {roundJson(1, 1, 15, 240, words), roundJson(2, 1, local == 1 ? 5 : 15, 90, words)},
           attempts({"CRANE", "LATER", "MOUSE", "PLANT", "CRANE", "PLANT", "-", "MOUSE"}),
           attempts({"LATER", "BRIBE", "CRANE", "-"}));
    game::SceneParams p;
    p.roundToSee = 1;
    p.showCompletion = false;
    go("scenes.roundResults", p);
    run(600);
    shoot(local == 1 ? "roundResults-opponentUnfinished" : "roundResults-localPlayer2", "scenes.roundResults");
    localScoreReads(local);
    // Leaves for the empty scene, so that the next pass enters the results anew with the new
    // match.
    go("scenes.mainMenu");
  }
  auto m = match(1, 1, 2);
  answer(m, {roundJson(1, 1, 15, 240, words), roundJson(2, 1, 15, 90, words)},
         attempts({"CRANE", "LATER", "MOUSE", "PLANT"}), attempts({"LATER", "BRIBE", "CRANE", "-"}));
  game::SceneParams p;
  p.showCompletion = true;
  go("scenes.roundResults", p);
  run(300);
  shoot("roundResults-popup");
  // Once the popup has gone, Next is live again and its label is white, as on other buttons.
  run(2000);
  shoot("roundResults-afterPopup", "scenes.roundResults");
  auto scene = std::dynamic_pointer_cast<game::RoundResultsScene>(app->storyboard().getScene("scenes.roundResults"));
  ASSERT_TRUE(scene && scene->screen());
  auto next = scene->screen()->element("inst_buttonNext");
  ASSERT_TRUE(next);
  const engine::Bounds nb = next->contentBounds();
  const std::string path = dir.path() + "/next.png";
  std::string error;
  ASSERT_TRUE(rt->backend().screenshot(*rt, path, &error)) << error;
  testing_support::Png png(path);
  int white = 0;
  // Only the middle of the button is sampled: 30 to 60 percent of its height and 30 to 70 percent
  // of its width. On a button 100 by 50 that is x from 30 to 70 and y from 15 to 30.
  for (double y = nb.yMin + 0.3 * (nb.yMax - nb.yMin); y <= nb.yMin + 0.6 * (nb.yMax - nb.yMin); y += 0.5)
    for (double x = nb.xMin + 0.3 * (nb.xMax - nb.xMin); x <= nb.xMin + 0.7 * (nb.xMax - nb.xMin); x += 0.5) {
      const auto p = rt->screen().contentToPixel(x, y);
      const auto c = png.at(static_cast<int>(p.x), static_cast<int>(p.y));
      // A little below full white still counts, which allows for smoothed glyph edges.
      if (c.r >= 240 && c.g >= 240 && c.b >= 240) ++white;
    }
  // This counts samples, not pixels: at half-unit steps neighbouring samples can fall on the same
  // pixel.
  EXPECT_GT(white, 20) << "a white Next label";
}

TEST_P(ResultsShot, Summary) {
  // In play, the local player's turn in round 2.
  auto m = match(1, 2, 1);
  // Player 1 has used 4 of 15 attempts in round 2 and player 2 has no record for it, so the round
  // is open on the local side.
  answer(m, {roundJson(1, 1, 15, 240), roundJson(2, 1, 15, 190), roundJson(1, 2, 4, 30)}, {}, {});
  go("scenes.summary");
  run(300);
  shoot("summary-inPlay", "scenes.summary");
  // Waiting for the opponent, who has the turn in round 2.
  go("scenes.mainMenu");
  auto w = match(1, 2, 2);
  // Here player 1's round 2 is complete with 15 attempts, and the turn has passed to player 2.
  answer(w, {roundJson(1, 1, 15, 240), roundJson(2, 1, 15, 190), roundJson(1, 2, 15, 130)}, {}, {});
  go("scenes.summary");
  run(300);
  shoot("summary-waiting", "scenes.summary");
  struct Shot {
    const char* name;
    int s1, s2;
  } shots[] = {{"summary-wonMidBurst", 620, 410}, {"summary-lost", 300, 540}, {"summary-tie", 400, 400}};
  for (const auto& s : shots) {
    go("scenes.mainMenu");
    // Round 4 is sent as currentround 3, one past the last turn index in the scoring chart, so all
    // three rounds are over.
    auto e = match(1, 4, 1);
    e->finalScores = std::map<game::data::Id, std::int64_t>{{game::data::Id(1), s.s1}, {game::data::Id(2), s.s2}};
    // The third round takes what the division leaves, so the rounds add up to the final score: 620
    // becomes 206, 206 and 208, and 410 becomes 136, 136 and 138.
    answer(e, {roundJson(1, 1, 15, s.s1 / 3), roundJson(2, 1, 15, s.s2 / 3), roundJson(1, 2, 15, s.s1 / 3),
               roundJson(2, 2, 15, s.s2 / 3), roundJson(1, 3, 15, s.s1 - 2 * (s.s1 / 3)),
               roundJson(2, 3, 15, s.s2 - 2 * (s.s2 / 3))},
           {}, {});
    go("scenes.summary");
    // The length of this wait decides which moment of the ending the picture catches; the won game
    // is meant to be caught in mid-burst.
    run(500);
    shoot(s.name, "scenes.summary");
  }
}

// The same two heights as the fixture's file names carry, such as summary-tie-640x960.png.
INSTANTIATE_TEST_SUITE_P(Screens, ResultsShot, ::testing::Values(960, 1136));

}  // namespace

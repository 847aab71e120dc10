#pragma once
// The round results and summary scenes on a fresh headless app, their online services on
// scripted fakes, a match of the local player and the opponent made by the real factories.
#include <memory>
#include <string>
#include <vector>

#include "app.h"
#include "data/dictionaryNetwork.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "network/screenLinks.h"
#include "storyboard/storyboard.h"
#include "support/screenFakes.h"
#include "support/testApp.h"
#include "support/turnFakes.h"

namespace results_test {

using game::data::Json;

// One player's round record as the server sends it: `used` attempts, `score` points.
Json roundJson(int qvid, int round, int used, int score, const std::vector<std::string>& words = {"LATER", "CRANE", "PLANT", "MOUSE"});
// A guess (or "-" for a skip) as the server sends it, attempt `n` of `round`, 10 points a guess.
Json attemptJson(int round, int n, const std::string& guess);

struct ResultsFixture {
  explicit ResultsFixture(engine::DeviceProfile profile = {});

  // The local player is `local` (1 or 2) of a match between players 1 and 2 in `round`.
  game::data::MatchPtr makeMatch(int local, int round, bool random = true, int next = 1,
                                 const std::string& opponentFb = "", int gameid = 77);
  // Scripts the rounds answer and the attempts answers (player 1's first, then player 2's).
  void script(const std::vector<Json>& rounds, const std::vector<Json>& p1Attempts, const std::vector<Json>& p2Attempts);
  void go(const std::string& scene, game::SceneParams params = {});
  const std::string& current() { return app.app().storyboard().getCurrentSceneName(); }
  void tapCentreOf(const engine::DisplayObject& o);
  bool key(const std::string& name, const std::string& phase) { return app.rt().dispatchKey({name, phase}); }
  // Loads a small downloaded dictionary, so that the summary finds it ready.
  void readyDictionary();

  testing_support::TestApp app;
  testing_support::FakeServer server;
  testing_support::FakeAds ads;
  testing_support::FakeTapi tapi;
  testing_support::FakeSocial social;
  game::data::MatchPtr match;
  int attemptsAnswered = 0;
};

// Loads a small downloaded dictionary into the app, so that the summary finds it ready.
void readyDictionary(game::App& app, engine::Runtime& rt);

}  // namespace results_test

#pragma once
// Server objects and module set-ups shared by the model tests.
#include <string>
#include <vector>

#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "engine/clock.h"
#include "lang/formatText.h"

namespace data = game::data;

namespace model_test {

using data::Json;

// A game object with every key the server sends.
inline Json completeGame() {
  return Json::parse(R"({
    "gameid": 77, "qvid": 1, "fqvid": 2, "nextqvid": 1, "currentround": 0, "name": "Duel",
    "forfeit": false, "forfeitqvid": 0, "lastupdate": 1700000000500, "randompopup": false,
    "israndom": true, "facebookid": "fb1", "friendfacebookid": "fb2",
    "scoreqvid": 10, "scorefqvid": 20,
    "scoringchart": [
      {"turnindex": 0, "attempt1": 300, "attempt2": 250, "attempt3": 200, "attempt4": 150,
       "attempt5": 100, "attempt6": 50, "word": 100},
      {"turnindex": 1, "attempt1": 30, "attempt2": 25, "attempt3": 20, "attempt4": 15,
       "attempt5": 10, "attempt6": 5, "word": 200},
      {"turnindex": 2, "attempt1": 3, "attempt2": 2, "attempt3": 1, "attempt4": 1,
       "attempt5": 1, "attempt6": 1, "word": 300}],
    "onepowerupcost": 10, "twopowerupcost": 20, "threepowerupcost": 30})");
}

// A round object of player `qvid`, 0-based as the server counts.
inline Json roundObject(int qvid, int roundid, int currentattempt, int score = 0) {
  return Json{{"roundid", roundid},
              {"qvid", qvid},
              {"score", score},
              {"attemptcounter", 0},
              {"currentattempt", currentattempt},
              {"huntedwordindex", 0},
              {"words", Json::array({{{"word", "LATER"}, {"hint", "not now"}}, {{"word", "CRANE"}, {"hint", "bird"}}})},
              {"poweruplist", Json::array({{{"typeid", 0}, {"charge", 1}}})},
              {"yellowletter", Json::array({2, 4})}};
}

inline Json attemptObject(int roundid, int attemptid, const std::string& word = "CRANE") {
  return Json{{"roundid", roundid},  {"attemptid", attemptid}, {"pallix", "LATER"}, {"huntedwordindex", 0},
              {"score", 40},         {"specialaction", 1},     {"wordattempt", word}, {"lastupdate", 1700000000123}};
}

// The string table the tests use.
inline std::string testText(const std::string& key, const std::vector<std::string>& values) {
  if (key == "Guest_Name") return "Guest";
  if (key == "Anonymous_Name") return game::formatText("Player %s", values);
  return key;
}

// The player registry and the match module, with a log that the test can read.
struct Model {
  std::vector<std::string> logLines;
  engine::VirtualClock clock{1700000000.75};
  data::PlayerDataModule players{testText};
  data::MatchDataModule matches{[this]() -> data::PlayerDataModule& { return players; }, clock,
                                [this](const std::string& cat, const std::string& text) {
                                  logLines.push_back(cat + ": " + text);
                                }};

  // Makes the local player the player with id `id`.
  void logIn(int id) {
    players.localPlayer1()->updateServerData(Json{{"qvid", id}, {"tokens", 5}});
  }
  data::MatchPtr match(const Json& game = completeGame()) { return matches.createFromTable(game); }
};

}  // namespace model_test

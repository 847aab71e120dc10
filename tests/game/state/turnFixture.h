#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "recordingListener.h"
#include "state/gameState.h"
#include "state/tutorialGameState.h"
#include "support/testEngine.h"
#include "support/turnFakes.h"

namespace turn_test {

using game::data::AttemptData;
using game::data::Id;
using game::data::MatchPtr;
using game::data::PlayerPtr;
using game::data::PowerUpHistoryData;
using game::data::RoundData;
using game::data::RoundPtr;

// Fifteen words, so a round can reach its last attempt on a word of its own.
inline const std::vector<std::string> kWords = {"CRANE", "LEVEL", "ROBOT", "APPLE", "ALLOY", "TOTEM", "LEMON", "PAPER",
                                                "EERIE", "LLAMA", "SASSY", "SHOTS", "ASSES", "LATER", "CRATE"};

// A player with that id and no ads.
PlayerPtr makePlayer(const std::string& id);

// A headless engine, a recording screen and a scripted server around one live turn state.
class LiveTurn : public ::testing::Test {
 protected:
  testing_support::TestEngine te;
  RecordingListener screen{te.rt()};
  testing_support::FakeServer server;
  testing_support::FakeAds ads;
  testing_support::FakeTapi tapi;
  int busy = 0;  // the "network" category's count
  std::vector<std::string> scenes;
  std::vector<std::string> logLines;
  int nudgesReset = 0;
  std::vector<int> failedStatuses;  // the failures handed to the error manager
  std::mt19937 rng{7};
  std::set<std::string> dictionary = {"CRANE", "CRATE", "CLOTH", "CHAIR", "CHOSE", "CAUSE", "CURVE", "CRIME",
                                      "LEVEL", "LEMON", "LATER", "ROBOT", "TOTEM", "APPLE", "PAPER"};
  bool noAnimations = false;
  std::shared_ptr<game::TurnModuleSlot> module = std::make_shared<game::TurnModuleSlot>();

  PlayerPtr me = makePlayer("1");
  PlayerPtr opponent = makePlayer("2");
  MatchPtr match;
  std::shared_ptr<game::GameState> state;

  // A running match in `round` where it is my turn, with the round not yet created.
  MatchPtr newMatch(int round = 1);
  // My record of the match's current round: `used` attempts made, `wordUsed` of them on word `wordIndex`.
  RoundPtr addRound(int used = 0, int wordUsed = 0, int wordIndex = 1,
                    std::vector<std::pair<int, int>> powerUps = {{2, 1}, {3, 2}});
  void addAttempt(int number, int wordIndex, const std::string& guess);  // "" for a skip
  void addHistory(int type, int wordIndex, const std::string& letters);

  game::TurnEnvironment env();
  game::LiveTurnServices services();
  void make();
  // init and enter, with every answer given.
  void enterTurn();
  // Types the row so that it reads `guess`, over whatever stands in it.
  void typeRow(const std::string& guess);
  void guess(const std::string& g) {
    typeRow(g);
    state->confirm();
  }
  // Frames until the screen has called back every render continuation.
  void settle() { te.runFor(100); }
};

// The tutorial's turn on the same screen.
class TutorialTurn : public ::testing::Test {
 protected:
  testing_support::TestEngine te;
  RecordingListener screen{te.rt()};
  std::set<std::string> tutorialWords = {"LATER", "LASER", "LOSER", "LEVER", "LIVER", "LAKER", "LUGER"};
  bool noAnimations = false;
  bool noDictValidation = false;
  std::vector<std::string> sounds;
  std::shared_ptr<game::TurnModuleSlot> module = std::make_shared<game::TurnModuleSlot>();
  MatchPtr match;
  std::shared_ptr<game::TutorialGameState> state;

  void make();
  void enterTurn();
  void typeRow(const std::string& guess);
};

}  // namespace turn_test

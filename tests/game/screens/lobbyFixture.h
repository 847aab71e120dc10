#pragma once
// The lobby on a fresh headless app: the real layouts and scene, its online services on
// scripted fakes that answer when the test says, matches made by the real factories.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "scenes/mainMenu.h"
#include "storyboard/storyboard.h"
#include "support/screenFakes.h"
#include "support/testApp.h"
#include "support/turnFakes.h"

namespace lobby_test {

using game::data::Json;

// One game as the server sends it. The local player is qvid 5; `opponent` the other player.
struct Game {
  int id = 1;
  int opponent = 9;
  bool localIsP1 = true;
  int next = 5;             // whose turn
  int round = 1;            // 1-based; 4: the server moved past the last round
  bool forfeit = false;
  int forfeitqvid = 0;
  int myScore = 0, theirScore = 0;
  bool popup = false;
  std::string opponentFb = "";  // the opponent's social id
  double lastUpdateSec = 1767225000;
};
Json gameJson(const Game& g);

struct LobbyFixture {
  explicit LobbyFixture(engine::DeviceProfile profile = {}, bool link = true);

  // The local player: id 5, a guest or not, with ads or not, `tokens` tokens.
  void setLocal(bool guest = false, bool ads = false, int tokens = 7);
  game::data::MatchPtr addActive(const Game& g);
  game::data::MatchPtr addCompleted(const Game& g);
  // The chain's answers merge these into the lists (as the facade does): the actives answer
  // puts `actives` in the active list in this order, the completed answer `completed`.
  void scriptChain(std::vector<Game> actives, std::vector<Game> completed = {}, int pending = 0);
  // Changes to the scene at once.
  void go(const std::string& scene);
  // Enters the lobby scene and answers the profile (and the chain when `chain` is set).
  void enter(bool chain = true);
  // Answers the three requests of a refresh chain; false when none was pending.
  bool answerChain();

  game::MainMenuScreen& screen();
  game::MainMenuScroller& list() { return *screen().scroller(); }
  const std::string& current() { return app.app().storyboard().getCurrentSceneName(); }
  // The row kinds of the table, in order.
  std::vector<game::lobby::RowKind> kinds();
  // Index of the match row naming `gameId`; -1 when none.
  int rowOf(int gameId);
  // Scrolls row `index` into the middle of the view and draws it.
  engine::TableRowPtr showRow(std::size_t index);
  // The centre of a display object on the screen.
  engine::Point centreOf(const engine::DisplayObject& o);
  // Taps the body or the button area of a drawn match row.
  void tapRow(std::size_t index, bool button);
  // All texts drawn in a row.
  std::vector<std::string> rowTexts(std::size_t index);
  int networkCount();

  testing_support::TestApp app;
  testing_support::FakeServer server;
  testing_support::FakeAds ads;
  testing_support::FakeTapi tapi;
  testing_support::FakeSocial social;
  testing_support::FakeStrip strip;
  std::vector<Game> nextActives, nextCompleted;
  int nextPending = 0;
};

// Loads a small downloaded dictionary, so that Play finds it ready.
void readyDictionary(game::App& app, engine::Runtime& rt);

}  // namespace lobby_test

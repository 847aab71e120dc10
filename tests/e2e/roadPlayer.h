#pragma once
// One scripted player on the whole app against the in-process double: it reads what the
// screen shows (visible texts, the current scene) and taps what it reads, as a person would.
// With TINDRAL_SHOT_DIR set, every stop it names is kept there as a picture of the device
// TINDRAL_SHOT_DEVICE names ("640x1136"; 640 x 960 by default).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/shapes.h"
#include "storyboard/storyboard.h"
#include "devserver/database.h"
#include "support/liveGame.h"

namespace game {
class GameScreen;
}

namespace road {

using testing_support::LiveGame;
using testing_support::LiveServer;

// The device the road is played on (the screenshots' size).
engine::DeviceProfile roadDevice();

// One integer the double holds (the first column of the first row; -1 for none), read in a
// transaction of its own.
std::int64_t stored(LiveServer& server, const std::string& sql, const std::vector<devserver::SqlValue>& args);

class RoadPlayer {
 public:
  explicit RoadPlayer(LiveServer& server, LiveGame::Options options = {});

  LiveGame& g() { return *g_; }
  game::App& app() { return g_->app(); }
  LiveServer& server() { return server_; }
  const std::string& scene() { return g_->scene(); }

  // The topmost text on screen that reads exactly `text` (every group above it visible and
  // not transparent), or null.
  std::shared_ptr<engine::Text> seen(const std::string& text);
  bool sees(const std::string& text) { return seen(text) != nullptr; }
  // The topmost shown object named `name` (a layout's "inst_..." element), or null.
  engine::DisplayObjectPtr seenNamed(const std::string& name);
  bool tapNamed(const std::string& name);
  // Every visible text, in draw order (for failure messages).
  std::vector<std::string> visibleTexts();
  std::string screenDump();
  // What takes a touch at the middle of the text, top first (names and kinds).
  std::string hitsAt(const std::string& text);
  // Taps the middle of the text the player reads; false when it is not on screen.
  bool tapText(const std::string& text);
  void tap(const engine::DisplayObjectPtr& o) { g_->tap(o); }
  // Drags the list up, as a finger does, until the text stands well on screen; false when it
  // does not come.
  bool scrollTo(const std::string& text);
  // The alert on top, when one shows, and a press of its button that reads `button`
  // (false when no alert shows or it has no such button).
  engine::AlertHandle alert() { return app().rt().native().currentAlert(); }
  bool pressAlert(const std::string& button);
  bool waitAlert(const std::string& title, double maxMs = 20000);
  // Follows the first link of a loaded web view on screen whose text contains `text` (or,
  // with an empty text, whose address ends in `hrefEnd`), as the player clicks it.
  bool followLink(const std::string& text, const std::string& hrefEnd = "");
  // An interstitial ad shows over the screen (loaded).
  bool adShows();
  // Closes an interstitial ad showing over the screen through its close link.
  bool closeAd();
  // Steps until `text` shows (false after `maxMs` of the virtual clock).
  bool waitText(const std::string& text, double maxMs = 20000);
  // Steps until `name` is the current scene and its change is over.
  bool waitScene(const std::string& name, double maxMs = 20000);
  void runFor(double ms) { g_->runFor(ms); }
  bool runUntil(const std::function<bool()>& pred, double maxMs = 20000) { return g_->runUntil(pred, maxMs); }

  // The screen of a scene, when it has one.
  template <class Scene>
  auto screenOf(const std::string& sceneName) -> std::decay_t<decltype(std::declval<Scene&>().screen())> {
    auto s = std::dynamic_pointer_cast<Scene>(app().storyboard().getScene(sceneName));
    if (!s) return nullptr;
    return s->screen();
  }
  std::shared_ptr<game::GameScreen> gameScreen();

  // On the game screen with a turn in play: types the hunted word on the on-screen keyboard
  // (the letters the board does not give) and confirms it; returns once the board takes a
  // new row again or the turn ended.
  void guessTheWord();
  // Plays the rest of the turn, a word found with each guess, until the game screen is left.
  void playOutTheTurn();
  int adsClosed() const { return adsClosed_; }
  // On the round results: waits for the round-completion popup to go (it takes every tap
  // while it shows), taps NEXT, closes the interstitial a player with ads gets, and returns
  // once the summary is on screen.
  void nextToTheSummary();

  // Keeps a picture of the screen as `name`-WxH.png when TINDRAL_SHOT_DIR is set.
  void shot(const std::string& name);

 private:
  LiveServer& server_;
  std::unique_ptr<LiveGame> g_;
  int adsClosed_ = 0;
};

}  // namespace road

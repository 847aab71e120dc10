#pragma once
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/listeners.h"
#include "engine/shapes.h"
#include "storyboard/scene.h"

namespace game {

class App;

// Options of one scene change as the manager takes them.
struct SceneChangeOptions {
  std::optional<std::string> effect;  // "slideLeft", "slideRight", "instant"; absent: instant
  std::optional<double> time;         // slide length in ms; absent: 500
  SceneParams params;
};

// The scene manager: one current scene, changed one at a time behind a full-screen input
// lock, with slides or at once; changes asked for meanwhile wait in a queue. It sends each
// scene its lifecycle events, purges scenes that are off screen and routes the hardware
// back and menu keys to the current scene. Scene modules come from the factory table
// (sceneTable.h) by their dotted names; an unknown name is logged and ignored.
class Storyboard {
 public:
  static constexpr double kDefaultTime = 500;

  explicit Storyboard(App& app);
  ~Storyboard();
  Storyboard(const Storyboard&) = delete;
  Storyboard& operator=(const Storyboard&) = delete;

  // Makes the stage and the input lock and subscribes the key handler. Once, before the
  // first change.
  void init();

  void gotoScene(const std::string& sceneName, const SceneChangeOptions& options = {});
  // The change for a scene name that came from outside the game (a promoted entry, a push,
  // a launch address): a developer scene or a name of no scene is refused and logged.
  // Gives back whether the change was asked for.
  bool gotoOutsideScene(const std::string& sceneName, const SceneChangeOptions& options = {});
  // Runs the current scene through exit, did-exit, (purge and create,) will-enter and enter
  // in place. A change asked for meanwhile waits in the queue.
  void reloadScene(bool purge = false);
  const std::string& getCurrentSceneName() const { return current_; }
  const std::string& getPrevious() const { return previous_; }
  std::shared_ptr<Scene> getScene(const std::string& sceneName) const;
  // Whether a change to this name would find a scene (the game's table or a registered one).
  bool hasScene(const std::string& sceneName) const { return knows(sceneName); }
  static std::shared_ptr<Scene> newScene() { return std::make_shared<Scene>(); }
  void purgeScene(const std::string& sceneName);
  void purgeAll();
  void removeScene(const std::string& sceneName);
  void removeAll();
  // Not provided: each only writes its line to the native error log.
  void hideOverlay();
  void showOverlay();
  void loadScene();
  void printMemUsage();

  // The hardware-key handler; gives back whether the key was handled.
  bool _onHwKeyPressed(const engine::KeyEvent& e);

  // A factory for a scene name, ahead of the game's table (tests, tools).
  void registerScene(const std::string& sceneName, SceneFactory factory);

  const engine::GroupPtr& stage() const { return stage_; }
  const std::shared_ptr<engine::Rect>& inputLock() const { return lock_; }
  bool isInputLocked() const { return locked_; }
  bool isChanging() const { return changing_; }
  std::size_t queuedChanges() const { return queue_.size(); }

 private:
  struct Change {
    std::string sceneName;
    SceneChangeOptions options;
  };
  std::shared_ptr<Scene> ensureScene(const std::string& sceneName);
  bool knows(const std::string& sceneName) const;
  void makeView(Scene& scene);
  void reloadCurrent(bool purge);
  void runHalf(const engine::GroupPtr& view, double toX, double time, bool oldHalf);
  void halfEnded(bool oldHalf);
  void complete();
  void runNext();
  void notProvided(const char* what);

  App& app_;
  engine::GroupPtr stage_;
  std::shared_ptr<engine::Rect> lock_;
  bool locked_ = false;
  engine::ListenerId keyListener_ = 0;
  std::map<std::string, SceneFactory> extraFactories_;
  std::map<std::string, std::shared_ptr<Scene>> scenes_;
  std::string current_, previous_;
  bool changing_ = false;
  int reloading_ = 0;
  std::deque<Change> queue_;
  int halves_ = 0;
  // The running change's scenes and params, for the ends of its halves.
  std::shared_ptr<Scene> oldScene_, newScene_;
  SceneParams params_;
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

}  // namespace game

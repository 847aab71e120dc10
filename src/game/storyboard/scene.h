#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "closure/cmd.h"
#include "engine/events.h"
#include "engine/group.h"

namespace game {

class App;

// The parameters a scene change hands to the new scene (every key the game uses).
struct SceneParams {
  std::optional<bool> isTutorialMatch;
  Command tutorialQuitFunction;  // empty: absent
  Command exitSceneCmd;          // empty: absent
  std::optional<bool> paused;
  std::optional<int> page;
  std::optional<int> roundToSee;
  std::optional<bool> showCompletion;
};

// Scene event names.
namespace sceneEvent {
inline constexpr const char* createScene = "createScene";
inline constexpr const char* willEnterScene = "willEnterScene";
inline constexpr const char* enterScene = "enterScene";
inline constexpr const char* exitScene = "exitScene";
inline constexpr const char* didExitScene = "didExitScene";
inline constexpr const char* destroyScene = "destroyScene";
inline constexpr const char* onBackKeyPressed = "onBackKeyPressed";
inline constexpr const char* onMenuKeyPressed = "onMenuKeyPressed";
}  // namespace sceneEvent

struct SceneEvent {
  std::string name;
  SceneParams params;               // create, will-enter and enter
  std::optional<engine::KeyEvent> key;  // the key events
};

// A scene object of the scene manager: one listener per event name, and the view the
// manager makes and owns (absent before the first create and after a purge).
class Scene {
 public:
  // Gives back whether it handled the event (only the key events read it).
  using Listener = std::function<bool(Scene&, const SceneEvent&)>;
  virtual ~Scene() = default;

  void addEventListener(const std::string& name, Listener fn) { listeners_[name] = std::move(fn); }
  void removeEventListener(const std::string& name) { listeners_.erase(name); }
  bool hasEventListener(const std::string& name) const { return listeners_.count(name) != 0; }
  // The listener's answer; false when none listens to the event's name.
  bool dispatchEvent(const SceneEvent& e);

  engine::GroupPtr view;

 private:
  std::map<std::string, Listener> listeners_;
};

// A scene module: a scene object that handles its events itself. Override the handlers the
// scene needs; every event name is registered to them (the key handlers answer false,
// "not handled", unless overridden).
class SceneModule : public Scene {
 public:
  explicit SceneModule(App& app);

 protected:
  App& app() const { return app_; }
  virtual void createScene(const SceneEvent&) {}
  virtual void willEnterScene(const SceneEvent&) {}
  virtual void enterScene(const SceneEvent&) {}
  virtual void exitScene(const SceneEvent&) {}
  virtual void didExitScene(const SceneEvent&) {}
  virtual void destroyScene(const SceneEvent&) {}
  virtual bool onBackKeyPressed(const SceneEvent&) { return false; }
  virtual bool onMenuKeyPressed(const SceneEvent&) { return false; }

 private:
  App& app_;
};

// Makes the scene object of a scene module, given the app.
using SceneFactory = std::function<std::shared_ptr<Scene>(App&)>;

}  // namespace game

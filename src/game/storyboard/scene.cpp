/*
 * Routes scene events to listeners by name, and registers a scene module's virtual handlers as
 * such listeners, so an override is reached through the same dispatch as a plain scene's function.
 */
#include "storyboard/scene.h"

namespace game {

bool Scene::dispatchEvent(const SceneEvent& e) {
  auto it = listeners_.find(e.name);
  if (it == listeners_.end()) return false;
  // Replacing or erasing the map entry would destroy the running closure; the copy keeps it alive
  // until the call returns.
  Listener fn = it->second;  // the listener may replace itself
  return fn(*this, e);
}

SceneModule::SceneModule(App& app) : app_(app) {
  // The handlers are virtual, so the listeners call through the object at dispatch time.
  auto on = [this](const char* name, void (SceneModule::*h)(const SceneEvent&)) {
    // The cast holds because these listeners are registered only on a SceneModule and receive the
    // scene that dispatches.
    addEventListener(name, [h](Scene& s, const SceneEvent& e) {
      (static_cast<SceneModule&>(s).*h)(e);
      return false;
    });
  };
  on(sceneEvent::createScene, &SceneModule::createScene);
  on(sceneEvent::willEnterScene, &SceneModule::willEnterScene);
  on(sceneEvent::enterScene, &SceneModule::enterScene);
  on(sceneEvent::exitScene, &SceneModule::exitScene);
  on(sceneEvent::didExitScene, &SceneModule::didExitScene);
  on(sceneEvent::destroyScene, &SceneModule::destroyScene);
  addEventListener(sceneEvent::onBackKeyPressed,
                   [](Scene& s, const SceneEvent& e) { return static_cast<SceneModule&>(s).onBackKeyPressed(e); });
  addEventListener(sceneEvent::onMenuKeyPressed,
                   [](Scene& s, const SceneEvent& e) { return static_cast<SceneModule&>(s).onMenuKeyPressed(e); });
}

}  // namespace game

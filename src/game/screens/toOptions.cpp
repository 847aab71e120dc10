/*
 * Packs a scene change into a callback that can be kept without keeping the app alive.
 */
#include "screens/toOptions.h"

#include "app.h"
#include "startup/utils.h"

namespace game {

std::function<void()> toOptions(App& app, const char* effect) {
  App* a = &app;
  std::weak_ptr<const void> alive = app.aliveToken();
  // Captures the effect pointer, not its characters, so that string must outlive the callback.
  return [a, alive, effect] {
    if (!alive.lock()) return;
    SceneOptions o;
    o.effect = effect;
    o.time = 500;
    o.immediate = true;
    a->utils().gotoScene("scenes.settings", o);
  };
}

}  // namespace game

/*
 * Packages a scene change as a command that can run now, later or from a timer. The command checks
 * that the app is still alive when it runs, not when it is made, and fills in the default effect
 * and time. The delayed form builds on the same command.
 */
#include "app.h"
#include "startup/utils.h"
#include "storyboard/storyboard.h"

namespace game {

Command Utils::gotoScene(const std::string& sceneName, std::shared_ptr<const SceneOptions> options) {
  if (!options) options = std::make_shared<const SceneOptions>();
  App* app = &app_;
  std::weak_ptr<const void> alive = app_.aliveToken();
  Command change = [app, alive, sceneName, options] {
    if (!alive.lock()) return;
    auto& utils = app->utils();
    utils.utilsAssert(!sceneName.empty(), "ERROR: Calling utils.goToScene() without a scene name to go to");
    // The assert only reports, so the empty name must still be stopped here.
    if (sceneName.empty()) return;
    SceneChangeOptions change;
    change.effect = options->effect.value_or("slideLeft");
    change.time = options->time.value_or(Storyboard::kDefaultTime);
    if (options->params) change.params = *options->params;
    app->storyboard().gotoScene(sceneName, change);
  };
  if (options->immediate) {
    change();
    // The change has already run, so the caller gets an empty command with nothing to invoke.
    return {};
  }
  return change;
}

Command Utils::gotoScene(const std::string& sceneName, const SceneOptions& options) {
  return gotoScene(sceneName, std::make_shared<const SceneOptions>(options));
}

void Utils::delayedGotoScene(double ms, const std::string& sceneName, std::shared_ptr<const SceneOptions> options) {
  if (options && options->immediate) {  // the delay is the point: never change at once
    auto copy = std::make_shared<SceneOptions>(*options);
    // Left set, gotoScene would switch now and hand the timer an empty command.
    copy->immediate = false;
    options = copy;
  }
  Command change = gotoScene(sceneName, options);
  app_.rt().performWithDelay(ms, change);
}

void Utils::delayedGotoScene(double ms, const std::string& sceneName, const SceneOptions& options) {
  delayedGotoScene(ms, sceneName, std::make_shared<const SceneOptions>(options));
}

}  // namespace game

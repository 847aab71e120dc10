/*
 * Ties the two turn states to the running app. Each factory fills a TurnEnvironment with lambdas
 * over the app's modules, adds the dictionary check its turn needs and, for the live turn, the
 * linked online services, then passes it all to the state's own create. The create functions that
 * take only a listener come back through the app to these factories. The lambdas keep a plain
 * pointer to the app, which must therefore outlive the states.
 */
#include "state/gameStateModule.h"

#include <random>
#include <stdexcept>

#include "app.h"
#include "audio/audio.h"
#include "data/dictionarySingleton.h"
#include "data/matchDataModule.h"
#include "lang/hal.h"
#include "network/activityIndicatorManager.h"
#include "network/networkErrorManager.h"
#include "startup/constants.h"
#include "startup/utils.h"
#include "storyboard/sceneOptions.h"

namespace game {

GameStateModule& App::gameState() { return module<GameStateModule>(); }

GameStateModule::GameStateModule(App& app) : app_(app) {}

TurnEnvironment GameStateModule::environment(const std::shared_ptr<TurnModuleSlot>& slot) {
  App* app = &app_;
  TurnEnvironment env(app_.rt());
  env.log = [app](const std::string& category, const std::string& text) { app->utils().log(category, text); };
  env.playSound = [app](const std::string& name) { app->audio().play(name); };
  // Both ends of the range are included, so n = 5 gives 0 to 4. n must be at least 1, because n -
  // 1 on an unsigned 0 wraps to a huge upper bound.
  env.pick = [app](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(app->random()); };
  env.module = slot;
  env.noAnimations = app_.constants().noAnimations;
  env.noDictValidation = app_.constants().noDictValidation;
  return env;
}

std::shared_ptr<GameState> GameStateModule::createGameState(GameStateListener& listener) {
  // This has to come before the dereferences below, which turn the four pointers into references.
  // A state keeps the objects linked at this moment; a later link() reaches only states created
  // after it.
  if (!links_.requests || !links_.client || !links_.ads || !links_.tapi)
    throw std::logic_error("GameState: the online services are not linked");
  App* app = &app_;
  TurnEnvironment env = environment(live_);
  env.isWord = [app](const std::string& w) { return app->dictionarySingleton().isWord(w); };
  // The fields are filled by position, so this order must follow the declaration of
  // LiveTurnServices.
  LiveTurnServices services{
      *links_.requests,
      *links_.client,
      *links_.ads,
      *links_.tapi,
      [app](bool show) {
        if (show)
          app->activityIndicatorManager().show(ActivityCategory::network);
        else
          app->activityIndicatorManager().hide(ActivityCategory::network);
      },
      [app](const data::MatchData& match) { app->matchData().resetNudged(match); },
      [app](const std::string& scene) {
        SceneOptions now;
        now.immediate = true;
        app->utils().gotoScene(scene, now);
      },
      [app](const std::string& key) { return app->hal().text(key); },
      [app](const ServerAnswer& answer) { app->networkErrorManager().onHighLevelError(answer); },
  };
  return GameState::create(listener, std::move(env), std::move(services));
}

std::shared_ptr<TutorialGameState> GameStateModule::createTutorialGameState(GameStateListener& listener) {
  App* app = &app_;
  TurnEnvironment env = environment(tutorial_);
  env.isWord = [app](const std::string& w) { return app->dictionarySingleton().isTutorialWord(w); };
  return TutorialGameState::create(listener, std::move(env));
}

std::shared_ptr<GameState> GameState::create(GameStateListener& listener) {
  return app().gameState().createGameState(listener);
}

std::shared_ptr<TutorialGameState> TutorialGameState::create(GameStateListener& listener) {
  return app().gameState().createTutorialGameState(listener);
}

}  // namespace game

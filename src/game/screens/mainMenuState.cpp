/*
 * Hands out the app's MainMenuState through its typed module lookup.
 */
#include "screens/mainMenuState.h"

#include "app.h"

namespace game {

MainMenuState& App::mainMenuState() { return module<MainMenuState>(); }

}  // namespace game

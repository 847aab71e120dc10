#pragma once
#include "screens/mainMenuScreen.h"
#include "storyboard/screenScene.h"

namespace game {

// The lobby's scene: the screen is made on create, entered on will-enter (under the
// "transition" busy indicator until the scene has slid in) and left on exit; the back key
// goes to the screen, which leaves it unhandled when no guest prompt shows, so the app quits.
class MainMenuScene : public ScreenScene<MainMenuScreen> {
 public:
  explicit MainMenuScene(App& app) : ScreenScene<MainMenuScreen>(app) { transitionIndicator = true; }
  const std::shared_ptr<MainMenuScreen>& screen() const { return screen_; }
};

}  // namespace game

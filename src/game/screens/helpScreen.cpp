#include "screens/helpScreen.h"

#include "app.h"
#include "modules/plainButton.h"
#include "startup/utils.h"

namespace game {

void HelpScreen::build(const ScreenParams& params) {
  BaseModule::build(params);
  App& a = app();
  PlainButtonOptions o;
  o.label = "Button";
  // The page's one way out: the scene its first form named was never part of the game.
  o.onRelease = [&a] {
    SceneOptions back;
    back.effect = "slideRight";
    back.immediate = true;
    a.utils().gotoScene("scenes.settings", back);
  };
  button_ = plainButton(a, o);
  insert(button_, true);
}

}  // namespace game

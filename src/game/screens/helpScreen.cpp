#include "screens/helpScreen.h"

#include "app.h"
#include "modules/plainButton.h"
#include "screens/toOptions.h"

namespace game {

void HelpScreen::build(const ScreenParams& params) {
  BaseModule::build(params);
  App& a = app();
  PlainButtonOptions o;
  o.label = "Button";
  // Its one way out leads back to the options list.
  o.onRelease = toOptions(a);
  button_ = plainButton(a, o);
  insert(button_, true);
}

}  // namespace game

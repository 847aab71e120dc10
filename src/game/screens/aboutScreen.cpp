/*
 * Builds a Back button with the version text directly beneath it, once, in build.
 */
#include "screens/aboutScreen.h"

#include "app.h"
#include "lang/formatText.h"
#include "modules/moduleText.h"
#include "modules/plainButton.h"
#include "screens/toOptions.h"
#include "startup/utils.h"

namespace game {

void AboutScreen::build(const ScreenParams& params) {
  BaseModule::build(params);
  App& a = app();
  PlainButtonOptions o;
  o.label = "Back";
  o.onRelease = toOptions(a);
  backButton_ = plainButton(a, o);
  insert(backButton_, true);
  versionText_ = moduleText(*group_, formatText("Version: %s", a.utils().getVersion()), a.fonts().hvnFontHeavy, 18,
                            std::nullopt);
  // With the top-left corner as reference, x and y give the text's corner, so it starts at the
  // button's lower edge; top and height are the option defaults, as neither is set here.
  versionText_->setReferencePoint(engine::ReferencePoint::TopLeft);
  versionText_->x = 0;
  versionText_->y = o.top + o.height;
}

}  // namespace game

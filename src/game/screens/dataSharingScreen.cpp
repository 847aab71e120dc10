/*
 * Builds the layout named in the params and gives one of its buttons a tap that returns to the
 * options list. A layout with neither button is logged and stays up without that handler.
 */
#include "screens/dataSharingScreen.h"

#include "app.h"
#include "screens/toOptions.h"
#include "startup/utils.h"

namespace game {

// Leaves the layout and atlas at the defaults of Params, then takes the same path as the other
// create.
std::shared_ptr<DataSharingScreen> DataSharingScreen::create(const ScreenParams& params) {
  Params p;
  p.group = params.group;
  p.sceneParams = params.sceneParams;
  return create(p);
}

std::shared_ptr<engine::sprite::SpriteButton> DataSharingScreen::closeButton() const {
  if (auto close = button("inst_buttonClose")) return close;
  return button("inst_buttonNo");
}

void DataSharingScreen::build(const Params& params) {
  LayoutParams lp;
  lp.group = params.group;
  lp.layoutFile = params.layoutFile;
  lp.atlasFile = params.atlasFile;
  LayoutModule::build(lp);
  auto close = closeButton();
  if (!close) {
    app().utils().log("GFX", "DataSharingScreen: no close button in", params.layoutFile);
    return;
  }
  close->onTap = [back = toOptions(app())](const engine::sprite::SpriteButton::Event&) { back(); };
}

}  // namespace game

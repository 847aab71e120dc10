/*
 * Fills a modal popup with two labelled buttons, two headings and a three-line warning. Only the
 * yes button carries the caller's command; the popup base must be built before any slot of its
 * layout is filled.
 */
#include "modules/facebookLogoutPromptModule.h"

#include "app.h"
#include "lang/hal.h"
#include "startup/fonts.h"

namespace game {

void FacebookLogoutPromptModule::build(const FacebookLogoutPromptParams& params) {
  ModalPopup::build(ModalPopupParams::of(params, layoutName));
  App& a = app();
  auto& f = a.fonts();
  auto& hal = a.hal();
  auto cancel = addSlotText(*layout_, "inst_textButton01", hal.text("PopUp_Anonymous_Cancel_Button"), f.hvnFontHeavy,
                            17, f.white, true);
  centreAcrossButton(*layout_, "inst_buttonNo", *cancel);
  // Cancel is wired with an empty command, so fbLogOutCmd is reachable only through the other
  // button.
  wireButton("inst_buttonNo", cancel, {});
  auto logout = addSlotText(*layout_, "inst_textButton02", hal.text("PopUp_Anonymous_Logout_Button"), f.hvnFontHeavy,
                            17, f.white, true);
  centreAcrossButton(*layout_, "inst_buttonYes", *logout);
  wireButton("inst_buttonYes", logout, params.fbLogOutCmd);
  addSlotText(*layout_, "inst_textHeader01", hal.text("PopUp_Anonymous_LogoutWarning_Title"), f.universFont, 17,
              f.brown, false, engine::TextAlign::center);
  addSlotText(*layout_, "inst_textHeader02", hal.text("PopUp_Anonymous_LogoutWarning_Subtitle"), f.universFont, 17,
              f.brown, true);
  // The fractions place each line's centre down the slot's height: in a slot 40 units high they
  // fall 10, 20 and 30 below its top. There must be one fraction for each text.
  addSlotLines(*layout_, "inst_textBrown",
               {hal.text("PopUp_Anonymous_LogoutWarning_Message1"), hal.text("PopUp_Anonymous_LogoutWarning_Message2"),
                hal.text("PopUp_Anonymous_LogoutWarning_Message3")},
               f.hvnFontBold, 12, f.brown, {0.25, 0.5, 0.75});
  curtain_->toBack();
}

}  // namespace game

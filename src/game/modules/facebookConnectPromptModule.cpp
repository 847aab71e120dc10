#include "modules/facebookConnectPromptModule.h"

#include "app.h"
#include "lang/hal.h"
#include "startup/fonts.h"

namespace game {

void FacebookConnectPromptModule::build(const FacebookPromptParams& params) {
  ModalPopup::build(ModalPopupParams::of(params, layoutName));
  App& a = app();
  auto& f = a.fonts();
  auto& hal = a.hal();
  auto login = addSlotText(*layout_, "inst_textBigButton01", hal.text("PopUp_Anonymous_Login_Button"), f.hvnFontHeavy,
                           17, f.white, true);
  wireButton("inst_buttonBlueFacebook", login, params.fbLogInCmd);
  auto later = addSlotText(*layout_, "inst_textBigButton02", hal.text("PopUp_Anonymous_Later_Button"), f.hvnFontHeavy,
                           17, f.white, true);
  wireButton("inst_buttonGreen", later, {});
  addSlotText(*layout_, "inst_textHeader", hal.text("PopUp_Anonymous_PlayFriend_Title"), f.universFont, 17, f.brown,
              false);
  addSlotText(*layout_, "inst_textBrown", params.message, f.hvnFontBold, 12, f.green, true);
  curtain_->toBack();
}

}  // namespace game

/*
 * Builds the log-in prompt on top of the frame that the guest prompts share. GuestPrompt sets up
 * the popup and its two buttons, then the derived build adds its own texts and sends the curtain
 * to the back.
 */
#include "modules/facebookConnectPromptModule.h"

#include "app.h"
#include "lang/hal.h"
#include "startup/fonts.h"

namespace game {

void GuestPrompt::buildGuestPrompt(const FacebookPromptParams& params, const char* layout,
                                   const std::string& secondLabel, Command secondCmd) {
  // Comes first, because the slots and buttons below are looked up through the popup's layout_.
  ModalPopup::build(ModalPopupParams::of(params, layout));
  auto& f = app().fonts();
  auto login = addSlotText(*layout_, "inst_textBigButton01", app().hal().text("PopUp_Anonymous_Login_Button"),
                           f.hvnFontHeavy, 17, f.white, true);
  wireButton("inst_buttonBlueFacebook", login, params.fbLogInCmd);
  auto second = addSlotText(*layout_, "inst_textBigButton02", secondLabel, f.hvnFontHeavy, 17, f.white, true);
  wireButton("inst_buttonGreen", second, std::move(secondCmd));
}

void FacebookConnectPromptModule::build(const FacebookPromptParams& params) {
  auto& hal = app().hal();
  // The later button gets an empty command, so this prompt adds no action of its own to it.
  buildGuestPrompt(params, layoutName, hal.text("PopUp_Anonymous_Later_Button"), {});
  auto& f = app().fonts();
  addSlotText(*layout_, "inst_textHeader", hal.text("PopUp_Anonymous_PlayFriend_Title"), f.universFont, 17, f.brown,
              false, engine::TextAlign::center);
  addSlotText(*layout_, "inst_textBrown", params.message, f.hvnFontBold, 12, f.green, true);
  // Puts the curtain behind its siblings, so it does not cover them.
  curtain_->toBack();
}

}  // namespace game

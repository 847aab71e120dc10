/*
 * Builds the popup shown when a pick costs more than the balance, by filling a layout's slots with
 * translated texts and wiring its two buttons. The base build runs first, because the slots are
 * looked up in layout_ and the curtain is moved at the end.
 */
#include "modules/notEnoughTokensModule.h"

#include "app.h"
#include "lang/hal.h"
#include "startup/fonts.h"
#include "startup/utils.h"
#include "storyboard/sceneOptions.h"

namespace game {

void NotEnoughTokensModule::build(const ModuleParams& params) {
  ModalPopup::build(ModalPopupParams::of(params, layoutName));
  App& a = app();
  auto& f = a.fonts();
  auto& hal = a.hal();
  auto backLabel = addSlotText(*layout_, "inst_textButton01", hal.text("PopUp_Tokens_NotEnough_Back_Button"),
                               f.hvnFontHeavy, 12, f.white, true);
  centreAcrossButton(*layout_, "inst_buttonBack", *backLabel);
  wireButton("inst_buttonBack", backLabel, {});
  auto moreLabel = addSlotText(*layout_, "inst_textButton02", hal.text("PopUp_Tokens_NotEnough_Store_Button"),
                               f.hvnFontHeavy, 12, f.white, true);
  centreAcrossButton(*layout_, "inst_buttonGetMore", *moreLabel);
  // The handler holds the popup weakly, so the button does not keep its own popup alive. The
  // change to the store goes ahead even if the popup is already gone.
  std::weak_ptr<BaseModule> weak = weak_from_this();
  wireButton("inst_buttonGetMore", moreLabel, [weak] {
    // Hidden before the scene change starts.
    if (auto self = std::static_pointer_cast<NotEnoughTokensModule>(weak.lock())) self->hide();
    SceneOptions now;
    now.immediate = true;
    app().utils().gotoScene("scenes.store", now);
  });
  addSlotText(*layout_, "inst_textHeader", hal.text("PopUp_Tokens_NotEnough_Title"), f.hvnFontHeavy, 17, f.brown, true);
  addSlotText(*layout_, "inst_textBody", hal.text("PopUp_Tokens_NotEnough_Message"), f.hvnFontBold, 12, f.green, true);
  curtain_->toBack();
}

}  // namespace game

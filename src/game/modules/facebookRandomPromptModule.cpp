/*
 * Fills the shared guest prompt with a title, a subtitle and two messages. Here the second button
 * does real work: it takes both its label and its command from the builder.
 */
#include "modules/facebookRandomPromptModule.h"

#include "app.h"
#include "lang/hal.h"
#include "startup/fonts.h"

namespace game {

void FacebookRandomPromptModule::build(const FacebookPromptParams& params) {
  // playBtnText is already a display text, so it skips the string table lookup. The command is
  // copied, since params is const.
  buildGuestPrompt(params, layoutName, params.playBtnText, params.playCmd);
  auto& f = app().fonts();
  auto& hal = app().hal();
  // The builder's message is not shown: this prompt has fixed texts.
  addSlotText(*layout_, "inst_textHeader01", hal.text("PopUp_Anonymous_AutoIncentive_Title"), f.universFont, 17,
              f.brown, false, engine::TextAlign::center);
  addSlotText(*layout_, "inst_textHeader02", hal.text("PopUp_Anonymous_AutoIncentive_Subtitle"), f.hvnFontBold, 17,
              f.brown, true);
  addSlotText(*layout_, "inst_textBrown", hal.text("PopUp_Anonymous_AutoIncentive_Message"), f.hvnFontBold, 12,
              f.brown, true);
  addSlotText(*layout_, "inst_textGreen01", hal.text("PopUp_Anonymous_AutoIncentive_Message2"), f.hvnFontBold, 12,
              f.green, true);
  curtain_->toBack();
}

}  // namespace game

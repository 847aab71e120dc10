/*
 * Adds a title, a message and a two-line note to the shared guest prompt, whose green button gets
 * the later label and an empty command. The texts come from the string table, so params.message is
 * not read here.
 */
#include "modules/facebookMTXPrompt.h"

#include "app.h"
#include "lang/hal.h"
#include "startup/fonts.h"

namespace game {

void FacebookMTXPrompt::build(const FacebookPromptParams& params) {
  auto& hal = app().hal();
  buildGuestPrompt(params, layoutName, hal.text("PopUp_Anonymous_Later_Button"), {});
  auto& f = app().fonts();
  addSlotText(*layout_, "inst_textHeader01", hal.text("PopUp_Anonymous_SaveMTX_Title"), f.universFont, 17, f.brown,
              false, engine::TextAlign::center);
  addSlotText(*layout_, "inst_textBrown", hal.text("PopUp_Anonymous_SaveMTX_Message1"), f.hvnFontBold, 12, f.brown,
              true);
  // Two lines: the first centred on the slot's top edge, the second on its middle.
  addSlotLines(*layout_, "inst_textGreen",
               {hal.text("PopUp_Anonymous_SaveMTX_Message2"), hal.text("PopUp_Anonymous_SaveMTX_Message3")},
               f.hvnFontBold, 12, f.green, {0, 0.5});
  // Done once the contents are in place, to keep the curtain beneath them.
  curtain_->toBack();
}

}  // namespace game

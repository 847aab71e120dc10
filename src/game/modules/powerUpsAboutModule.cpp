/*
 * Lays out the help popup by placing its texts relative to the measured bounds of named layout
 * elements, and joins Close to its label as one touch area. The longer texts get a box and wrap,
 * while the title and the Close label stay on one line. Showing the popup sets the flag that
 * PowerUpsModule::show() reads before opening it unasked.
 */
#include "modules/powerUpsAboutModule.h"

#include <cmath>

#include "app.h"
#include "lang/hal.h"
#include "modules/moduleText.h"
#include "startup/fonts.h"
#include "startup/settings.h"
#include "startup/utils.h"

namespace game {

void PowerUpsAboutModule::build(const ModuleParams& params) {
  ModalPopup::build(ModalPopupParams::of(params, layoutName));
  App& a = app();
  auto& f = a.fonts();
  auto& hal = a.hal();
  // Bounds start at the top left corner. The element is dereferenced unchecked, so each name used
  // here has to exist in the layout.
  auto bounds = [&](const char* name) { return Utils::getVaneBounds(*layout_->element(name)); };
  engine::Group& g = *popupGroup_;

  VaneBounds close = bounds("inst_buttonClose");
  auto label = moduleText(g, hal.text("PowerUpSelection_About_Close_Button"), f.hvnFontBold, 18, std::nullopt);
  // The white label reads on the light grey key only with a dark rim round its letters.
  addReadingRim(*label, kDarkRim, 1.2);
  label->x = close.x + close.w / 2;
  label->y = close.y + close.h / 2;
  std::weak_ptr<BaseModule> weak = weak_from_this();
  VaneButtonOptions opts;
  opts.cornerRadius = 30;
  closeArea_ = a.utils().createVaneButtonWrapper(
      layout_->button("inst_buttonClose"), label,
      [weak] {
        if (auto self = std::static_pointer_cast<PowerUpsAboutModule>(weak.lock())) self->hide();
      },
      opts);
  g.insert(closeArea_);

  VaneBounds header = bounds("inst_popupHeaderNormal");
  auto title = moduleText(g, hal.text("PowerUpSelection_About_Title"), f.universFont, 14, f.brown);
  title->setReferencePoint(engine::ReferencePoint::TopLeft);
  title->x = std::floor(header.x + 0.05 * header.w);
  title->y = header.y;

  // Starts halfway down the header, below the title, and wraps at 90% of the header's width.
  auto intro = moduleText(g, hal.text("PowerUpSelection_About_Instruction1"), f.hvnFontHeavy, 12, f.brown,
                         0.9 * header.w, header.h);
  intro->setReferencePoint(engine::ReferencePoint::TopCenter);
  intro->x = std::floor(header.x + 0.5 * header.w);
  intro->y = std::floor(header.y + 0.5 * header.h);

  double panelWidth = bounds("inst_popupPunchOutWindowBottom").w;
  for (auto [icon, key] : {std::pair{"inst_powerupClue", "PowerUpSelection_About_Clue_Description"},
                           std::pair{"inst_powerupHint", "PowerUpSelection_About_Hint_Description"},
                           std::pair{"inst_powerupSmash", "PowerUpSelection_About_Smash_Description"}}) {
    VaneBounds b = bounds(icon);
    // The text begins 1.05 icon widths from the icon's left edge and gives up another 46 units of
    // the panel: a panel of 300 and an icon 40 wide leave 300 - 42 - 46 = 212.
    auto d = moduleText(g, hal.text(key), f.hvnFontHeavy, 12, f.brown, panelWidth - 1.05 * b.w - 46, b.h);
    d->setReferencePoint(engine::ReferencePoint::TopLeft);
    d->x = std::floor(b.x + 1.05 * b.w);
    d->y = b.y;
  }

  VaneBounds bottom = bounds("inst_popupBottomExtended");
  auto note = moduleText(g, hal.text("PowerUpSelection_About_Instruction2"), f.hvnFontHeavy, 12, f.brown,
                        0.9 * bottom.w, bottom.h);
  note->setReferencePoint(engine::ReferencePoint::TopCenter);
  note->x = std::floor(bottom.x + 0.5 * bottom.w);
  // Starts a quarter of the bottom piece's height above it: y 400 and height 40 give 390.
  note->y = std::floor(bottom.y - 0.25 * bottom.h);
  curtain_->toBack();
}

// The flag is set for opening by the help button as well as by the picker itself.
void PowerUpsAboutModule::show() {
  ModalPopup::show();
  app().settings().set(Settings::ppAboutShown, true);  // written at the store's next save
}

}  // namespace game

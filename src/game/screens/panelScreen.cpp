/*
 * Builds a panel layout with a title and a message, plus one particle emitter behind it. build
 * leaves the emitter disabled; onEnter enables it and asks for a particle, and onExit disables it
 * again. Both check for a null emitter, because removeSelf drops it together with the layout.
 */
#include "screens/panelScreen.h"

#include "app.h"
#include "lang/hal.h"
#include "modules/moduleText.h"
#include "particles/letterFall.h"
#include "startup/fonts.h"
#include "startup/utils.h"

namespace game {

void PanelScreen::build(const ScreenParams& params, const std::string& titleKey, const std::string& messageKey) {
  BaseModule::build(params);
  App& a = app();
  auto pp = std::make_shared<Particle::Params>();
  pp->group = *this;
  pp->count = 1;
  pp->enabled = false;
  particles_ = LetterFall::create(a, pp);  // before the layout: the tiles fall behind it

  LayoutParams lp;
  lp.group = *this;
  lp.layoutFile = layoutName;
  lp.atlasFile = atlasName;
  _layoutScreen = LayoutModule::create(lp);
  auto& f = a.fonts();
  // A layout without this element leaves title_ null, so users of title() must allow for that. The
  // same holds for the window below and message_.
  if (auto header = _layoutScreen->element("inst_popupHeaderNormal")) {
    VaneBounds b = Utils::getVaneBounds(*header);
    title_ = moduleText(*group_, a.hal().text(titleKey), f.hvnFontHeavy, 21, f.brown);
    title_->setReferencePoint(engine::ReferencePoint::BottomCenter);
    title_->x = b.x + b.w / 2;
    // With a header at y 100 and 40 high, the title's bottom reference point lands at 136, a
    // little inside the header's far edge.
    title_->y = b.y + 0.9 * b.h;
  }
  if (auto window = _layoutScreen->element("inst_popupPunchOutWindowTile02")) {
    VaneBounds b = Utils::getVaneBounds(*window);
    message_ = moduleText(*group_, a.hal().text(messageKey), f.hvnFontHeavy, 12, f.green, 0.9 * b.w, 100);
    addReadingRim(*message_, kGreenRim, 0.6);  // green on the window reads only with a rim
    message_->setAlign(engine::TextAlign::center);
    message_->setReferencePoint(engine::ReferencePoint::TopCenter);
    message_->x = b.x + b.w / 2;
    message_->y = b.y;
  }
}

void PanelScreen::onEnter(const SceneParams&) {
  if (!particles_) return;
  particles_->enabled = true;
  particles_->addParticle();
}

void PanelScreen::onExit() {
  if (particles_) particles_->enabled = false;
}

void PanelScreen::removeSelf() {
  BaseModule::removeSelf();
  if (_layoutScreen) _layoutScreen->removeSelf();
  _layoutScreen.reset();
  if (particles_) particles_->removeSelf();
  particles_.reset();
}

}  // namespace game

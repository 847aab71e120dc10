/*
 * Wraps a small Popup with two lines of text and a touch listener on its panel that closes it. The
 * listener exists from show to hide, and touch_ holds its id, with 0 meaning none is registered.
 */
#include "popups/popupPickPowerUp.h"

#include "app.h"
#include "startup/fonts.h"
#include "startup/utils.h"

namespace game {

namespace {

void addText(App& app, PopupPickPowerUp& popup, const std::string& text, double size, double left, double top) {
  engine::Text::Options o;
  o.text = text;
  o.font = app.fonts().hvnFontHeavy;
  o.fontSize = size;
  auto t = app.rt().newText(nullptr, o);
  // Left and top are coordinates in the popup's group, not offsets from the panel's corner.
  t->setReferencePoint(engine::ReferencePoint::TopLeft);
  t->x = left;
  t->y = top;
  app.utils().setTextColor(t, app.fonts().black);
  popup._insert(t);
}

}  // namespace

std::shared_ptr<PopupPickPowerUp> PopupPickPowerUp::create(App& app) {
  std::shared_ptr<PopupPickPowerUp> p(new PopupPickPowerUp());
  p->_base = Popup::create(app, 150, 220);
  addText(app, *p, "Pick Power-UP", 18, 90, 170);
  addText(app, *p, "Touch to close", 14, 100, 230);
  // Hides the two texts, which were inserted after the base had hidden itself.
  p->_base->hide();
  return p;
}

void PopupPickPowerUp::setTouchHandler(bool on) {
  const auto& box = _base->background();
  // The touch_ test keeps repeated show or hide calls from adding a second listener or removing
  // one twice.
  if (on && !touch_) {
    // The popup owns the panel that keeps this listener, so a strong pointer here would form a
    // cycle.
    std::weak_ptr<PopupPickPowerUp> weak = weak_from_this();
    touch_ = box->addTouchListener([weak](engine::TouchEvent& e) {
      auto self = weak.lock();
      if (self && (e.phase == engine::TouchPhase::ended || e.phase == engine::TouchPhase::cancelled)) self->hide();
      return true;
    });
  } else if (!on && touch_) {
    box->removeTouchListener(touch_);
    touch_ = 0;
  }
}

void PopupPickPowerUp::show() {
  _base->show();
  setTouchHandler(true);
}

void PopupPickPowerUp::hide() {
  _base->hide();
  setTouchHandler(false);
}

void PopupPickPowerUp::removeSelf() {
  setTouchHandler(false);
  _base->removeSelf();
}

}  // namespace game

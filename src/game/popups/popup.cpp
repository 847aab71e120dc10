#include "popups/popup.h"

#include "app.h"
#include "startup/utils.h"

namespace game {

std::shared_ptr<Popup> Popup::create(App& app, double width, double height) {
  std::shared_ptr<Popup> p(new Popup());
  auto& rt = app.rt();
  const auto& screen = rt.screen();
  p->view_ = rt.newGroup();
  p->curtain_ = rt.newRect(p->view_.get(), screen.screenOriginX, screen.screenOriginY, app.utils().getFullscreenWidth(),
                           app.utils().getFullscreenHeight());
  p->curtain_->setFillColor(128 / 255.0, 128 / 255.0, 128 / 255.0, 0);
  p->curtain_->isHitTestable = true;  // transparent, yet it must catch touches
  const double cw = engine::ScreenMetrics::contentWidth, ch = engine::ScreenMetrics::contentHeight;
  p->dispBkg_ = rt.newRect(p->view_.get(), (cw - width) / 2, (ch - height) / 2, width, height, 4);
  p->dispBkg_->setFillColor(1, 1, 1);
  p->hide();
  return p;
}

void Popup::swallow(bool on) {
  if (on && !touch_) touch_ = curtain_->addTouchListener([](engine::TouchEvent&) { return true; });
  else if (!on && touch_) {
    curtain_->removeTouchListener(touch_);
    touch_ = 0;
  }
}

void Popup::setVisible(bool visible) {
  for (const auto& c : view_->children()) c->isVisible = visible;
  isVisible_ = visible;
}

void Popup::show() {
  setVisible(true);
  swallow(true);
}

void Popup::hide() {
  setVisible(false);
  swallow(false);
}

void Popup::_insert(const engine::DisplayObjectPtr& object, bool track) {
  if (!object) return;
  view_->insert(object);
  if (track) widgets_.push_back(object);
}

void Popup::removeSelf() {
  swallow(false);
  auto widgets = std::move(widgets_);
  widgets_.clear();
  for (auto& w : widgets) w->removeSelf();
}

}  // namespace game

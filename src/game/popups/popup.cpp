/*
 * Puts a curtain and a panel into one group and switches the popup by flipping each child of that
 * group, while show and hide also start and stop the curtain's swallowing.
 */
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
  // Centres the panel on the content area: a width of 150 in a content width of 320 gives left 85.
  p->dispBkg_ = rt.newRect(p->view_.get(), (cw - width) / 2, (ch - height) / 2, width, height, 4);
  p->dispBkg_->setFillColor(1, 1, 1);
  p->hide();
  return p;
}

void Popup::setVisible(bool visible) {
  // Reaches the children present now; an object inserted later keeps its own visibility until the
  // next call.
  for (const auto& c : view_->children()) c->isVisible = visible;
  isVisible_ = visible;
}

void Popup::show() {
  setVisible(true);
  swallow_.on(curtain_);
}

void Popup::hide() {
  setVisible(false);
  swallow_.off();
}

void Popup::_insert(const engine::DisplayObjectPtr& object, bool track) {
  if (!object) return;
  view_->insert(object);
  if (track) widgets_.push_back(object);
}

void Popup::removeSelf() {
  swallow_.off();
  // Empties the member first, so a repeated or nested call finds no widgets to remove twice.
  auto widgets = std::move(widgets_);
  widgets_.clear();
  for (auto& w : widgets) w->removeSelf();
  if (view_) view_->removeSelf();
}

}  // namespace game

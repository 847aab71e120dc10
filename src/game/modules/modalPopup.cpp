/*
 * Shows a layout as a modal popup over a dimming curtain and provides helpers that place text on
 * its slots and buttons. build() makes the curtain, the popup group and the layout inside it;
 * wireButton() then ties a button's press, release and tap to its label and to hide(). show() and
 * hide() switch visibility at once and share one timer handle, through which hide() puts off the
 * reordering and the end of input swallowing.
 */
#include "modules/modalPopup.h"

#include "app.h"
#include "modules/moduleText.h"
#include "audio/audio.h"
#include "startup/utils.h"

namespace game {

void ModalPopup::build(const ModalPopupParams& params) {
  BaseModule::build(params);
  App& a = app();
  const auto& screen = a.rt().screen();
  // Starts at the screen origin with the fullscreen size, so the letterbox margins are dimmed as
  // well.
  curtain_ = engine::Rect::create(nullptr, screen.screenOriginX, screen.screenOriginY, a.utils().getFullscreenWidth(),
                                  a.utils().getFullscreenHeight());
  curtain_->setFillColor(0, 0, 0, 128 / 255.0);
  curtain_->isHitTestable = true;
  insert(curtain_);
  popupGroup_ = engine::Group::create();
  insert(popupGroup_);
  LayoutParams lp;
  lp.group = popupGroup_;
  lp.layoutFile = params.layoutFile;
  lp.atlasFile = params.atlasFile;
  layout_ = LayoutModule::create(lp);
  curtain_->toBack();
}

void ModalPopup::show() {
  deferredHide_.cancel();  // a hide still finishing must not send the shown popup back
  if (popupGroup_) popupGroup_->isVisible = true;
  if (curtain_) curtain_->isVisible = true;
  if (group_) group_->toFront();
  swallow(true);
}

void ModalPopup::hide() {
  if (popupGroup_) popupGroup_->isVisible = false;
  if (curtain_) curtain_->isVisible = false;
  // Keeps a single hide pending when hide() is called twice in a row.
  deferredHide_.cancel();
  // The timer holds only a weak reference, so a popup released within the delay is neither kept
  // alive nor touched.
  std::weak_ptr<BaseModule> weak = weak_from_this();
  deferredHide_ = app().rt().performWithDelay(1, [weak] {
    auto self = std::static_pointer_cast<ModalPopup>(weak.lock());
    if (!self) return;
    if (self->group_ && !self->group_->isRemoved()) self->group_->toBack();
    self->swallow(false);
  });
}

// The layout goes first, while its parent group still exists, and swallowing ends before the
// curtain pointer is dropped. The base class then removes the popup's own group.
void ModalPopup::removeSelf() {
  if (layout_) layout_->removeSelf();
  layout_.reset();
  popupGroup_.reset();
  swallow_.off();
  curtain_.reset();
  BaseModule::removeSelf();
}

// Does nothing when the layout has no such button. A label may be null; the handlers hold it
// weakly.
void ModalPopup::wireButton(const std::string& buttonName, const engine::DisplayObjectPtr& label, Command action) {
  auto b = layout_ ? layout_->button(buttonName) : nullptr;
  if (!b) return;
  std::weak_ptr<engine::DisplayObject> weakLabel = label;
  // The resting place is read once, here, so the label must be in its final position before
  // wiring. With y 100 a press sets 102 and a release 100, and repeated presses cannot drift.
  double labelY = label ? label->y.get() : 0.0;
  std::weak_ptr<BaseModule> weak = weak_from_this();
  b->onPress = [weakLabel, labelY](const engine::sprite::SpriteButton::Event&) {
    if (auto l = weakLabel.lock()) l->y = labelY + 2;
  };
  b->onRelease = [weakLabel, labelY](const engine::sprite::SpriteButton::Event&) {
    if (auto l = weakLabel.lock()) l->y = labelY;
  };
  b->onTap = [weak, action](const engine::sprite::SpriteButton::Event&) {
    app().audio().play("Softkey");
    if (action) action();
    // The action runs first and may let go of the popup, so the popup is looked up again before
    // hiding.
    if (auto self = std::static_pointer_cast<ModalPopup>(weak.lock())) self->hide();
  };
}

std::shared_ptr<engine::Text> addSlotText(LayoutModule& layout, const std::string& slotName, const std::string& text,
                                          const std::string& font, double size, const ColorList& color, bool centred,
                                          engine::TextAlign boxAlign) {
  // Halved because the text goes beside the half-scale group, not into it. An unknown slot name
  // throws std::out_of_range.
  VaneBounds b = layout.getBounds(slotName, true);
  App& a = app();
  engine::Text::Options o;
  o.text = text;
  o.font = font;
  o.fontSize = size;
  std::shared_ptr<engine::Text> t;
  if (centred) {
    t = engine::Text::create(nullptr, a.rt().fontsPtr(), o);
    // The middle of the slot: x 10 and width 100 give 60.
    t->x = b.x + b.w / 2;
    t->y = b.y + b.h / 2;
  } else {
    o.boxWidth = b.w;
    o.boxHeight = b.h;
    o.align = boxAlign;
    t = engine::Text::create(nullptr, a.rt().fontsPtr(), o, b.x, b.y);
  }
  layout.insert(t);
  a.utils().setTextColor(t, color);
  // The game's green on the light panels and windows it is set on reads only with a rim.
  if (color == a.fonts().green) addReadingRim(*t, kGreenRim, 0.6);
  return t;
}

// Changes only x, so the label keeps its height; without such a button it stays put.
void centreAcrossButton(LayoutModule& layout, const std::string& buttonName, engine::DisplayObject& label) {
  if (auto button = layout.button(buttonName)) {
    VaneBounds b = Utils::getVaneBounds(*button);
    label.x = b.x + b.w / 2;
  }
}

void addSlotLines(LayoutModule& layout, const std::string& slotName, const std::vector<std::string>& lines,
                  const std::string& font, double size, const ColorList& color, const std::vector<double>& fractions) {
  VaneBounds b = layout.getBounds(slotName, true);
  // Stops at the shorter list, so lines without a fraction are left out.
  for (std::size_t i = 0; i < lines.size() && i < fractions.size(); ++i) {
    auto t = addSlotText(layout, slotName, lines[i], font, size, color, true);
    // Replaces the slot-centre y set by addSlotText: a slot at y 40 with height 60 and fraction
    // 0.25 puts the line at 55.
    t->y = b.y + b.h * fractions[i];
  }
}

}  // namespace game

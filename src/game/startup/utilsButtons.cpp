/*
 * Builds invisible touch areas and ties them to a sprite button and its label. A wrapper takes its
 * place and size from the button unless options override them, then turns touch phases into the
 * pressed look, the release command and the click sound. The handler shares one pressed flag
 * across events and holds the button and label weakly, so it does not keep them alive.
 */
#include <cmath>

#include "app.h"
#include "audio/audio.h"
#include "engine/sprite/spriteButton.h"
#include "startup/utils.h"

namespace game {

VaneBounds Utils::getVaneBounds(const engine::DisplayObject& element) {
  // Halves everything, rounding the position up and the size down: x 5 gives 3, width 101 gives
  // 50.
  return {std::ceil(element.x / 2), std::ceil(element.y / 2), std::floor(element.width() / 2),
          std::floor(element.height() / 2)};
}

bool Utils::withinBounds(double x, double y, const engine::Bounds& b) {
  return b.xMin <= x && x <= b.xMax && b.yMin <= y && y <= b.yMax;
}

engine::ButtonWidgetPtr Utils::createTemplateButton(double x, double y, double w, double h,
                                                    const TemplateButtonOptions& options) {
  engine::ButtonWidget::Options o;
  o.left = x;
  o.top = y;
  o.width = w;
  o.height = h;
  o.cornerRadius = options.cornerRadius;
  o.id = options.id;
  o.defaultColor = {128 / 255.0, 128 / 255.0, 128 / 255.0, 100 / 255.0};
  o.overColor = {200 / 255.0, 200 / 255.0, 200 / 255.0, 100 / 255.0};
  auto b = engine::ButtonWidget::create(app_.rt(), o);
  b->isVisible = false;  // a touch area only
  // Lets the area receive touches although it is not drawn.
  b->isHitTestable = true;
  return b;
}

engine::ButtonWidgetPtr Utils::createVaneButtonWrapper(const std::shared_ptr<engine::sprite::SpriteButton>& button,
                                                       const engine::DisplayObjectPtr& label, Command onRelease,
                                                       const VaneButtonOptions& options) {
  VaneBounds vb = button ? getVaneBounds(*button) : VaneBounds{};
  auto area = createTemplateButton(options.x.value_or(vb.x), options.y.value_or(vb.y), options.w.value_or(vb.w),
                                   options.h.value_or(vb.h), {options.cornerRadius, ""});
  const engine::Bounds held = area->contentBounds();
  // The label's resting place. Presses set labelY + 2 from it, so repeated presses do not push the
  // label further down.
  const double labelY = label ? label->y.get() : 0.0;
  auto pressed = std::make_shared<bool>(false);
  std::weak_ptr<engine::sprite::SpriteButton> weakButton = button;
  std::weak_ptr<engine::DisplayObject> weakLabel = label;
  App* app = &app_;
  std::weak_ptr<const void> alive = app_.aliveToken();
  area->onEvent = [=](const engine::ButtonWidget::Event& e) {
    auto b = weakButton.lock();
    auto l = weakLabel.lock();
    auto release = [&] {
      *pressed = false;
      if (b) b->showUp();
      if (l) l->y = labelY;
    };
    if (e.phase == "press" || e.phase == "tap") {
      *pressed = true;
      if (b) b->showDown();
      if (l) l->y = labelY + 2;
      return true;
    }
    // Fires only after a press that is still held: sliding out of bounds clears the flag, and a
    // later release then runs nothing.
    if (e.phase == "release" && *pressed) {
      release();
      if (onRelease) onRelease();
      // Checked after onRelease, since the command may have ended the app that the raw pointer
      // refers to.
      if (alive.lock()) app->audio().play("Softkey");
      return true;
    }
    // A cancelled touch must not leave the button down.
    if (e.phase == "cancelled" || !withinBounds(e.x, e.y, held)) {
      release();
      return false;
    }
    return true;
  };
  return area;
}

}  // namespace game

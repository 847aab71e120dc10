/*
 * Turns the touches on a sprite group into press, release and tap callbacks, swapping the shown
 * set to match. A touch that begins on an enabled button is tracked by its id and given the
 * runtime's focus, so its later moves and its end arrive here even off the button. Two flags carry
 * the state: one for a touch under way, one for whether it is on the button now.
 */
#include "engine/sprite/spriteButton.h"

#include "engine/runtime.h"
#include "engine/sprite/spriteFactory.h"

namespace engine::sprite {

void SpriteButton::attach() {
  // A weak pointer, because the button holds this listener and a strong one would keep it alive
  // for good. shared_from_this() also needs an owning shared_ptr, so this cannot run in the
  // constructor.
  std::weak_ptr<DisplayObject> weak = shared_from_this();
  addTouchListener([weak](TouchEvent& e) {
    auto self = std::static_pointer_cast<SpriteButton>(weak.lock());
    return self ? self->onTouch(e) : false;
  });
}

void SpriteButton::setup(const std::string& upSet, const std::string& downSet) {
  up_ = upSet;
  down_ = downSet;
  show(State::up);
}

void SpriteButton::show(State s) {
  state_ = s;
  setSet(s == State::up ? up_ : down_);
}

bool SpriteButton::isInside(double x, double y) const {
  // The point is taken back into local coordinates, so scaling and rotation count; a button scaled
  // to zero contains nothing.
  Affine t = contentTransform();
  if (!t.invertible()) return false;
  return localBounds().contains(t.inverse().apply({x, y}));
}

void SpriteButton::setEnabled(bool enabled, std::optional<State> showState) {
  enabled_ = enabled;
  if (!enabled && tracking_) {
    tracking_ = pressed_ = false;
    if (auto f = factory_.lock()) {
      auto self = shared_from_this();
      // The focus is released only if this button still holds it, as another object may have taken
      // the touch over.
      if (f->runtime().focus(touchId_) == self) f->runtime().setFocus(nullptr, touchId_);
    }
  }
  if (showState) show(*showState);
}

void SpriteButton::fire(const Callback& cb, Event::Phase phase, const TouchEvent& e) {
  if (!cb) return;
  Callback copy = cb;  // the callback may replace itself
  copy(Event{phase, e.x, e.y, this});
}

bool SpriteButton::onTouch(TouchEvent& e) {
  if (isRemoved()) return false;
  // Keeps the button alive to the end of this call, even if a callback drops the last other
  // reference.
  auto keep = shared_from_this();
  auto f = factory_.lock();
  if (e.phase == TouchPhase::began) {
    // A second finger during a press returns true but changes nothing.
    if (!enabled_ || tracking_) return enabled_;
    tracking_ = pressed_ = true;
    touchId_ = e.id;
    if (f) f->runtime().setFocus(keep, e.id);
    show(State::down);
    fire(onPress, Event::Phase::press, e);
    return true;
  }
  if (!tracking_ || e.id != touchId_) return false;
  bool inside = isInside(e.x, e.y);
  switch (e.phase) {
    case TouchPhase::moved:
      // Only crossing the edge matters; moves that stay on one side fire nothing.
      if (inside == pressed_) return true;
      pressed_ = inside;
      show(inside ? State::down : State::up);
      fire(inside ? onPress : onRelease, inside ? Event::Phase::press : Event::Phase::release, e);
      return true;
    case TouchPhase::ended:
    case TouchPhase::cancelled: {
      bool wasPressed = pressed_;
      // Cleared before the callbacks run, so they see a finished press and may disable the button
      // without ending it twice.
      tracking_ = pressed_ = false;
      if (f) f->runtime().setFocus(nullptr, e.id);
      if (!wasPressed) return true;  // released when it slid off
      show(State::up);
      fire(onRelease, Event::Phase::release, e);
      // The release callback may have removed the button, hence the second check.
      if (e.phase == TouchPhase::ended && inside && !isRemoved()) fire(onTap, Event::Phase::tap, e);
      return true;
    }
    case TouchPhase::began:
      break;
  }
  return true;
}

}  // namespace engine::sprite

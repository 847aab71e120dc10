/*
 * Holds one touch and one tap listener on a single curtain, known only weakly; touch_ doubles as
 * the on/off state.
 */
#include "modules/curtainSwallow.h"

namespace game {

void CurtainSwallow::on(const engine::DisplayObjectPtr& curtain) {
  if (!curtain) return;
  if (isOn()) {
    if (target_.lock() == curtain) return;
    // Release the old curtain first: its listener ids are about to be overwritten and could not be
    // removed later.
    off();
  }
  touch_ = curtain->addTouchListener([](engine::TouchEvent&) { return true; });
  tap_ = curtain->addTapListener([](engine::TapEvent&) { return true; });
  if (!touch_) {  // a removed curtain takes no listeners
    tap_ = 0;
    return;
  }
  target_ = curtain;
}

void CurtainSwallow::off() {
  if (auto c = target_.lock()) {
    c->removeTouchListener(touch_);
    c->removeTapListener(tap_);
  }
  target_.reset();
  touch_ = tap_ = 0;
}

}  // namespace game

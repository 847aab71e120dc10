#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/sprite/spriteGroup.h"

namespace engine::sprite {

// A two-state button over a sprite group: the up set when idle, the down set while a touch
// presses it. The touch that began on it keeps the focus until it ends. Every press is
// answered by exactly one release: sliding off releases, sliding back presses again; a tap
// follows the last release only when the touch ended inside.
class SpriteButton : public SpriteGroup {
 public:
  enum class State { up, down };
  struct Event {
    enum class Phase { press, release, tap } phase;
    double x = 0, y = 0;  // content coordinates of the touch
    SpriteButton* button = nullptr;
  };
  using Callback = std::function<void(const Event&)>;

  Callback onPress, onRelease, onTap;

  // New up and down sets; then the up state shows.
  void setup(const std::string& upSet, const std::string& downSet);
  const std::string& upSet() const { return up_; }
  const std::string& downSet() const { return down_; }
  void showUp() { show(State::up); }
  void showDown() { show(State::down); }
  void show(State s);
  State state() const { return state_; }
  // Is the content point inside the button's frame?
  bool isInside(double x, double y) const;
  // A disabled button ignores touches; a press in progress ends without callbacks.
  void setEnabled(bool enabled, std::optional<State> showState = std::nullopt);
  bool isEnabled() const { return enabled_; }
  bool isPressed() const { return pressed_; }

 private:
  friend class SpriteFactory;
  SpriteButton() = default;
  void attach();
  bool onTouch(TouchEvent& e);
  void fire(const Callback& cb, Event::Phase phase, const TouchEvent& e);

  std::string up_, down_;
  State state_ = State::up;
  bool enabled_ = true;
  bool tracking_ = false;  // a touch began on the button and has not ended
  bool pressed_ = false;   // that touch is on the button now
  int touchId_ = 0;
};

using SpriteButtonPtr = std::shared_ptr<SpriteButton>;

}  // namespace engine::sprite

#pragma once
#include <deque>

#include "engine/easing.h"

namespace engine {

// The scroll position of a list and how it moves, apart from any display: a finger drag
// (1:1 inside the range, at half rate past an end), the glide after a release, the spring
// back from past an end, and eased scrolls. Positions are "scroll y": how far the content
// is scrolled from its top (0 at the top, maxY() at the end); times are in ms.
class ScrollMotion {
 public:
  static constexpr double kVelocityWindowMs = 100;  // a release flings at the speed of the last 100 ms
  static constexpr double kStopVelocity = 0.01;     // a glide ends under this speed (units per ms)
  static constexpr double kSpringMs = 300;          // back from past an end in this time

  double maxVelocity = 5;  // units per ms
  double friction = 0.9;   // the glide's speed is multiplied by it each frame

  double y() const { return y_; }
  double maxY() const { return max_; }
  double velocity() const { return state_ == State::gliding ? v_ : 0; }
  bool isDragging() const { return state_ == State::dragging; }
  // Gliding, springing back or in an eased scroll.
  bool isMoving() const { return state_ == State::gliding || state_ == State::springing || state_ == State::easing; }

  // The end of the range changed (rows came or went): the position is clamped into it and a
  // drag goes on from where the finger is, without a jump.
  void setMaxY(double maxY);

  void beginDrag(double fingerY, double now);
  // `locked`: the finger moves but the content does not.
  void dragTo(double fingerY, double now, bool locked = false);
  // Glides on at the recent speed, or springs back when past an end.
  void endDrag(double fingerY, double now, bool locked = false);
  // Ends any glide, spring or eased scroll where it is (a drag is not touched).
  void stop();
  // To `y` (clamped) at once, or eased over `timeMs`; ends a glide.
  void scrollTo(double y, double timeMs, double now);
  // Advances a glide, spring or eased scroll to `now`; `frameMs` is the time since the last step.
  void step(double now, double frameMs);

 private:
  enum class State { idle, dragging, gliding, springing, easing };
  struct Sample {
    double t, y;
  };
  double clamp(double y) const;
  // Finger travel to position past the ends (half rate) and back.
  double rubber(double raw) const;
  double unrubber(double y) const;
  double releaseVelocity(double now) const;
  void anchor(double fingerY);
  void startEase(double to, double timeMs, double now, const char* easing);

  State state_ = State::idle;
  double y_ = 0, max_ = 0;
  double v_ = 0;
  double anchorFinger_ = 0, anchorRaw_ = 0, lastFinger_ = 0;
  std::deque<Sample> samples_;
  double easeFrom_ = 0, easeTo_ = 0, easeStart_ = 0, easeTime_ = 0;
  EasingFn easing_;
};

}  // namespace engine

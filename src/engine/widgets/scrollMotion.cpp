/*
 * Turns finger positions and clock times into a scroll offset. beginDrag fixes an anchor, dragTo
 * measures travel from it and records samples, and endDrag uses both to choose between springing,
 * gliding and idling. step then advances whichever motion is running. Timed calls must share one
 * clock, because samples and ease starts are compared with later `now` values.
 */
#include "engine/widgets/scrollMotion.h"

#include <algorithm>
#include <cmath>

namespace engine {

double ScrollMotion::clamp(double y) const { return std::clamp(y, 0.0, max_); }

double ScrollMotion::rubber(double raw) const {
  if (raw < 0) return raw / 2;
  // With max_ 100, raw 140 gives 120, and unrubber(120) gives 140 again.
  if (raw > max_) return max_ + (raw - max_) / 2;
  return raw;
}

double ScrollMotion::unrubber(double y) const {
  if (y < 0) return y * 2;
  if (y > max_) return max_ + (y - max_) * 2;
  return y;
}

void ScrollMotion::anchor(double fingerY) {
  anchorFinger_ = lastFinger_ = fingerY;
  // The anchor is kept in raw travel, so a drag begun past an end does not jump: y_ -20 anchors at
  // -40, and rubber(-40) is -20.
  anchorRaw_ = unrubber(y_);
}

void ScrollMotion::setMaxY(double maxY) {
  // Content shorter than the view gives a negative value; 0 keeps the bounds of clamp in order.
  max_ = std::max(0.0, maxY);
  switch (state_) {
    case State::dragging:
      y_ = clamp(y_);
      anchor(lastFinger_);
      // Older samples would count the clamping jump as finger speed.
      samples_.clear();
      break;
    case State::gliding:
      if (y_ != clamp(y_)) {
        y_ = clamp(y_);
        state_ = State::idle;
      }
      break;
    case State::springing:
    case State::easing:
      easeTo_ = clamp(easeTo_);
      break;
    case State::idle:
      y_ = clamp(y_);
      break;
  }
}

void ScrollMotion::beginDrag(double fingerY, double now) {
  state_ = State::dragging;
  anchor(fingerY);
  samples_.clear();
  samples_.push_back({now, y_});
}

void ScrollMotion::dragTo(double fingerY, double now, bool locked) {
  if (state_ != State::dragging) return;
  if (locked) {
    // Moving the anchor along discards the travel, so an unlocked drag resumes from the finger's
    // current place.
    anchor(fingerY);
  } else {
    lastFinger_ = fingerY;
    y_ = rubber(anchorRaw_ + (anchorFinger_ - fingerY));
  }
  samples_.push_back({now, y_});
  // Keep one sample older than the window, to interpolate the window's start.
  while (samples_.size() > 2 && samples_[1].t <= now - kVelocityWindowMs) samples_.pop_front();
}

double ScrollMotion::releaseVelocity(double now) const {
  if (samples_.empty()) return 0;
  double from = now - kVelocityWindowMs;
  Sample base = samples_.front();
  if (base.t < from) {
    for (std::size_t i = 1; i < samples_.size(); ++i) {
      const Sample& b = samples_[i];
      if (b.t < from) continue;
      const Sample& a = samples_[i - 1];
      // With `from` 900 and samples at 880 (y 10) and 920 (y 30), f is 0.5 and the base y is 20.
      double f = b.t > a.t ? (from - a.t) / (b.t - a.t) : 1;
      base = {from, a.y + (b.y - a.y) * f};
      break;
    }
  }
  double dt = now - base.t;
  if (dt <= 0) return 0;
  double v = (y_ - base.y) / dt;
  return std::clamp(v, -maxVelocity, maxVelocity);
}

void ScrollMotion::endDrag(double fingerY, double now, bool locked) {
  if (state_ != State::dragging) return;
  dragTo(fingerY, now, locked);
  state_ = State::idle;
  // Checked before the speed, so a release past an end springs back however fast the finger was.
  if (y_ != clamp(y_)) {
    startEase(clamp(y_), kSpringMs, now, "outQuad");
    // Set after startEase, which leaves the state at easing.
    state_ = State::springing;
    return;
  }
  double v = locked ? 0 : releaseVelocity(now);
  if (std::fabs(v) >= kStopVelocity) {
    v_ = v;
    state_ = State::gliding;
  }
}

void ScrollMotion::stop() {
  if (isMoving()) state_ = State::idle;
  v_ = 0;
}

void ScrollMotion::startEase(double to, double timeMs, double now, const char* easing) {
  easeFrom_ = y_;
  easeTo_ = to;
  easeStart_ = now;
  easeTime_ = timeMs;
  easing_ = easingByName(easing);
  state_ = State::easing;
}

void ScrollMotion::scrollTo(double y, double timeMs, double now) {
  v_ = 0;
  if (timeMs <= 0) {
    y_ = clamp(y);
    if (state_ == State::dragging) anchor(lastFinger_);
    else state_ = State::idle;
    return;
  }
  startEase(clamp(y), timeMs, now, "outQuad");
}

void ScrollMotion::step(double now, double frameMs) {
  switch (state_) {
    case State::gliding: {
      y_ += v_ * frameMs;
      // Friction applies per step, whatever frameMs is: at speed 1 and friction 0.9, two 16 ms
      // frames move 16 and then 14.4 units.
      v_ *= friction;
      if (y_ <= 0 || y_ >= max_) {  // a glide stops at the end it reaches
        y_ = clamp(y_);
        state_ = State::idle;
      } else if (std::fabs(v_) < kStopVelocity) {
        state_ = State::idle;
      }
      if (state_ == State::idle) v_ = 0;
      break;
    }
    case State::springing:
    case State::easing: {
      double f = easeTime_ > 0 ? std::clamp((now - easeStart_) / easeTime_, 0.0, 1.0) : 1.0;
      y_ = easeFrom_ + (easeTo_ - easeFrom_) * easing_(f);
      if (f >= 1) {
        y_ = easeTo_;
        state_ = State::idle;
      }
      break;
    }
    case State::idle:
    case State::dragging:
      break;
  }
}

}  // namespace engine

/*
 * Keeps timers as shared states that the handles and the list both point to, so cancelling through
 * a handle only marks the state and update() removes it later. update() sets the clock, fires what
 * is due from a snapshot, then sweeps.
 */
#include "engine/timers.h"

#include <algorithm>

namespace engine {

void TimerHandle::cancel() {
  if (s_) {
    s_->cancelled = true;
    s_->fn = nullptr;  // drop what the callback captured at once
  }
}

void TimerHandle::pause() {
  if (!s_ || s_->cancelled || s_->paused) return;
  s_->paused = true;
  // Due at 500 and paused at 380 leaves 120; resumed at 1000, it is due at 1120.
  s_->remaining = std::max(0.0, s_->due - (s_->nowRef ? *s_->nowRef : 0));
}

void TimerHandle::resume() {
  if (!s_ || s_->cancelled || !s_->paused) return;
  s_->paused = false;
  s_->due = (s_->nowRef ? *s_->nowRef : 0) + s_->remaining;
}

bool TimerHandle::isActive() const { return s_ && !s_->cancelled; }
int TimerHandle::count() const { return s_ ? s_->fired : 0; }

TimerHandle Timers::performWithDelay(double ms, Fn fn, int iterations) {
  auto s = std::make_shared<TimerState>();
  s->delay = std::max(0.0, ms);
  s->due = now_ + s->delay;
  s->iterations = iterations;
  s->createdFrame = frame_;
  s->fn = std::move(fn);
  s->nowRef = &now_;
  timers_.push_back(s);
  return TimerHandle(s);
}

void Timers::update(double now, long frame, const std::function<void(const Fn&)>& guard) {
  now_ = now;
  frame_ = frame;
  // Walk a snapshot: timers made by callbacks wait for the next frame.
  auto due = timers_;
  for (auto& s : due) {
    if (s->cancelled || s->paused || s->createdFrame >= frame || s->lastFrame == frame) continue;
    if (now + 1e-9 < s->due) continue;
    s->lastFrame = frame;
    ++s->fired;
    bool last = s->iterations > 0 && s->fired >= s->iterations;
    // Copied because the callback may cancel its own timer, which clears s->fn while it runs.
    Fn fn = s->fn;
    if (last) {
      s->cancelled = true;
      s->fn = nullptr;
    } else {
      s->due += s->delay;
      // With a delay of 100, due at 100 and run at 350, the next due time becomes 350 and not 200.
      if (s->due < now) s->due = now;  // never try to catch up several periods at once
    }
    if (fn) guard(fn);
  }
  std::erase_if(timers_, [](const auto& s) { return s->cancelled; });
}

void Timers::cancelAll() {
  for (auto& s : timers_) {
    s->cancelled = true;
    s->fn = nullptr;
  }
  timers_.clear();
}

std::size_t Timers::activeCount() const {
  return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(), [](auto& s) { return !s->cancelled; }));
}

}  // namespace engine

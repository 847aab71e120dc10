/*
 * Moves object properties from a start value to a target over time. to() queues a shared state,
 * and update() starts it once its delay has passed, writes the eased values each frame and sweeps
 * out finished ones. It walks a snapshot, so callbacks may add transitions, which wait for the
 * next update.
 */
#include "engine/transitions.h"

#include <algorithm>

namespace engine {

namespace {
using Field = Tracked<double> DisplayObject::*;
struct Prop {
  std::optional<double> TweenProps::*tween;
  Field field;
};
// from() and update() loop over this table, so a tweened property missing here would be ignored.
const Prop kProps[] = {
    {&TweenProps::x, &DisplayObject::x},           {&TweenProps::y, &DisplayObject::y},
    {&TweenProps::alpha, &DisplayObject::alpha},   {&TweenProps::xScale, &DisplayObject::xScale},
    {&TweenProps::yScale, &DisplayObject::yScale}, {&TweenProps::rotation, &DisplayObject::rotation},
};
}  // namespace

void TransitionHandle::cancel() {
  if (s_) {
    s_->cancelled = true;
    s_->params.onComplete = nullptr;
    s_->params.onStart = nullptr;
  }
}

bool TransitionHandle::isActive() const { return s_ && !s_->cancelled; }

TransitionHandle Transitions::to(const DisplayObjectPtr& obj, TransitionParams p) {
  auto s = std::make_shared<TransitionState>();
  s->target = obj;
  s->raw = obj.get();
  s->ease = p.easingFn ? p.easingFn : easingByName(p.easing);
  s->params = std::move(p);
  s->created = now_;
  if (!obj || obj->isRemoved()) s->cancelled = true;
  else items_.push_back(s);
  return TransitionHandle(s);
}

// Swaps the values: an object at x 50 given x 10 jumps to 10 at once, even with a delay, and
// tweens back to 50.
TransitionHandle Transitions::from(const DisplayObjectPtr& obj, TransitionParams p) {
  if (!obj || obj->isRemoved()) return to(obj, std::move(p));
  TweenProps back;
  for (const auto& pr : kProps) {
    if (!(p.props.*pr.tween)) continue;
    back.*pr.tween = (*obj).*pr.field;
    (*obj).*pr.field = *(p.props.*pr.tween);
  }
  p.props = back;
  return to(obj, std::move(p));
}

void Transitions::update(double now, const Guard& guard) {
  now_ = now;
  auto snapshot = items_;
  for (auto& s : snapshot) {
    if (s->cancelled) continue;
    auto obj = s->target.lock();
    if (!obj || obj->isRemoved()) {
      s->cancelled = true;
      continue;
    }
    double elapsed = now - s->created - s->params.delay;
    if (elapsed < 0) continue;
    if (!s->started) {
      // Start values are read now and not in to(), so changes made during the delay count.
      s->started = true;
      for (const auto& pr : kProps)
        if (s->params.props.*pr.tween) s->start.*pr.tween = (*obj).*pr.field;
      if (s->params.onStart) guard(s->params.onStart);
      // onStart may have cancelled this transition.
      if (s->cancelled) continue;
    }
    // Created at 1000 with delay 200 and time 500, at 1450 elapsed is 250 and t is 0.5. A time of
    // 0 finishes at once.
    double t = s->params.time <= 0 ? 1.0 : std::min(1.0, elapsed / s->params.time);
    double f = t >= 1.0 ? 1.0 : s->ease(t);
    for (const auto& pr : kProps) {
      const auto& target = s->params.props.*pr.tween;
      if (!target) continue;
      double a = *(s->start.*pr.tween);
      (*obj).*pr.field = t >= 1.0 ? *target : a + (*target - a) * f;
    }
    if (t >= 1.0) {
      s->cancelled = true;
      // Moved out first, so a cancel() from inside the callback cannot destroy it while it runs.
      auto done = std::move(s->params.onComplete);
      s->params.onComplete = nullptr;
      if (done) guard(done);
    }
  }
  std::erase_if(items_, [](const auto& s) { return s->cancelled; });
}

void Transitions::cancelAll() {
  for (auto& s : items_) s->cancelled = true;
  items_.clear();
}

void Transitions::cancelFor(const DisplayObject* obj) {
  // Only marks the entries; the next update() removes them.
  for (auto& s : items_)
    if (s->raw == obj) {
      s->cancelled = true;
      s->params.onComplete = nullptr;
    }
}

std::size_t Transitions::activeCount() const {
  return static_cast<std::size_t>(std::count_if(items_.begin(), items_.end(), [](auto& s) { return !s->cancelled; }));
}

}  // namespace engine

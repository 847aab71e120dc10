#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace engine {

struct TimerState;

// A handle on a timer. Copies share the timer; calls on a fired or cancelled timer do nothing.
class TimerHandle {
 public:
  TimerHandle() = default;
  explicit TimerHandle(std::shared_ptr<TimerState> s) : s_(std::move(s)) {}
  void cancel();
  void pause();
  void resume();
  bool isActive() const;  // still to fire (paused counts)
  int count() const;      // times fired so far
  explicit operator bool() const { return isActive(); }

 private:
  friend class Timers;
  std::shared_ptr<TimerState> s_;
};

// Timers checked once per frame: a timer fires on the first frame whose time has reached
// its due time, never in the frame that created it, and at most once per frame.
class Timers {
 public:
  using Fn = std::function<void()>;
  // `iterations` 0 repeats for ever.
  TimerHandle performWithDelay(double ms, Fn fn, int iterations = 1);
  // Fires what is due at `now`; `guard` runs each callback inside the exception boundary.
  void update(double now, long frame, const std::function<void(const Fn&)>& guard);
  void cancelAll();
  std::size_t activeCount() const;
  void setNow(double now, long frame) { now_ = now; frame_ = frame; }

 private:
  std::vector<std::shared_ptr<TimerState>> timers_;
  double now_ = 0;
  long frame_ = 0;
};

struct TimerState {
  double delay = 0;
  double due = 0;
  double remaining = 0;  // while paused
  int iterations = 1;
  int fired = 0;
  long createdFrame = 0;
  long lastFrame = -1;
  bool cancelled = false;
  bool paused = false;
  Timers::Fn fn;
  double* nowRef = nullptr;
};

}  // namespace engine

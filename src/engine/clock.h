#pragma once
#include <chrono>
#include <ctime>

namespace engine {

// Source of time for the runtime: real for the desktop, virtual for tests.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a monotonic scale.
  virtual double nowMs() = 0;
  // Wall-clock seconds since the epoch.
  virtual double wallSeconds() = 0;
  // Waits until the monotonic time reaches `ms` (the virtual clock jumps there).
  virtual void waitUntil(double ms) = 0;
  virtual bool isVirtual() const = 0;
};

class RealClock : public Clock {
 public:
  double nowMs() override {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
  }
  double wallSeconds() override {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
  }
  void waitUntil(double ms) override;
  bool isVirtual() const override { return false; }
};

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(double wallStart = 1767225600.0) : wall_(wallStart) {}
  double nowMs() override { return now_; }
  double wallSeconds() override { return wall_ + now_ / 1000.0; }
  void waitUntil(double ms) override {
    if (ms > now_) now_ = ms;
  }
  void advance(double ms) { now_ += ms; }
  void setWallStart(double s) { wall_ = s; }
  bool isVirtual() const override { return true; }

 private:
  double now_ = 0;
  double wall_;
};

}  // namespace engine

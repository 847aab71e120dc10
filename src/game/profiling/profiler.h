#pragma once
#include <functional>
#include <string>
#include <utility>

#include "engine/timers.h"

namespace game {

class App;

// A developer aid: memory figures of the real process, a periodic memory report and a
// call-stack wrapper. Its printing goes to the console, which is silent in this build.
class Profiler {
 public:
  explicit Profiler(App& app) : app_(app) {}
  ~Profiler();
  Profiler(const Profiler&) = delete;
  Profiler& operator=(const Profiler&) = delete;

  // Enables the profiler when the Profiling switch is on.
  void init();
  // Once per process: sets enableProfiling and starts the memory report (every 1000 ms).
  void enable();
  bool isEnabled() const { return enabled_; }
  // C++ frees memory as it goes: there is nothing to collect.
  void collect();
  // Heap in use by the process, in kilobytes.
  long getLuaMemoryUsed() const;
  // Decoded pictures held for drawing, in kilobytes.
  long getTextureMemoryUsed() const;
  // A function that prints the call stack under "PROFILING" before it calls `fn`.
  template <class F>
  auto attachCallstack(F fn) {
    return [this, fn = std::move(fn)](auto&&... args) {
      printCallstack();
      return fn(std::forward<decltype(args)>(args)...);
    };
  }
  // A hook on every function call exists only in a scripting language: these only log that.
  void startStackWatcher();
  void stopStackWatcher();

  // The figures of the latest memory report (0 before the first).
  long lastHeapKb() const { return lastHeap_; }
  long lastTextureKb() const { return lastTexture_; }
  int reports() const { return reports_; }

 private:
  void printCallstack();
  void report();
  App& app_;
  bool enabled_ = false;
  long lastHeap_ = 0, lastTexture_ = 0;
  int reports_ = 0;
  engine::TimerHandle timer_;
};

}  // namespace game

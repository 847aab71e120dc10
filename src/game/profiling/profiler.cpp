/*
 * Reports heap and texture memory from a repeating timer that starts when the profiler is enabled,
 * either directly or by init when the constant is set. Each tick reads both figures and prints
 * them if one differs from the last printed pair.
 */
#include "profiling/profiler.h"

#include <malloc.h>

#include <fstream>

#include "app.h"
#include "startup/constants.h"
#include "startup/utils.h"

namespace game {

// The timer callback holds a raw this pointer, so the timer must stop before the object goes.
Profiler::~Profiler() { timer_.cancel(); }

void Profiler::init() {
  if (app_.constants().enableProfiling) enable();
}

void Profiler::enable() {
  if (enabled_) return;
  enabled_ = true;
  app_.constants().enableProfiling = true;
  // New global names cannot appear at run time in C++: the watch has nothing to watch.
  app_.utils().log("GLOBALWATCH", "the global-name watch has nothing to watch in this build");
  std::weak_ptr<const void> alive = app_.aliveToken();
  // The final 0 repeats the timer without end; the token skips the report once the app is gone.
  timer_ = app_.rt().performWithDelay(1000, [this, alive] {
    if (alive.lock()) report();
  }, 0);
}

void Profiler::collect() { app_.utils().print("PROFILING", "collect: nothing to collect"); }

long Profiler::getLuaMemoryUsed() const {
  struct mallinfo2 mi = ::mallinfo2();
  // Adds the bytes in use inside the allocator's arenas to those it mapped separately for large
  // blocks.
  std::size_t bytes = mi.uordblks + mi.hblkhd;
  if (bytes == 0) {
    // Allocators that keep their own books (the sanitizers') report nothing: use the
    // process's data segment instead.
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0, shared = 0, text = 0, lib = 0, data = 0;
    // The sixth field counts pages, taken as 4096 bytes: 2500 pages become 10240000 bytes,
    // returned as 10000 KB. If the read fails, the result is 0.
    if (statm >> size >> resident >> shared >> text >> lib >> data) bytes = static_cast<std::size_t>(data) * 4096;
  }
  return static_cast<long>(bytes / 1024);
}

long Profiler::getTextureMemoryUsed() const { return static_cast<long>(app_.rt().images().bytes() / 1024); }

void Profiler::printCallstack() { app_.utils().print("PROFILING", Utils::getCallstack("PROFILING", 1)); }

void Profiler::startStackWatcher() { app_.utils().print("PROFILING", "the call hook needs a scripting language"); }
void Profiler::stopStackWatcher() {}

void Profiler::report() {
  collect();
  long heap = getLuaMemoryUsed(), texture = getTextureMemoryUsed();
  // An unchanged pair prints nothing, so reports_ counts printed changes, not timer ticks.
  if (heap != lastHeap_ || texture != lastTexture_) {
    app_.utils().print("PROFILING", "Memory: heap ", heap, " KB, textures ", texture, " KB");
    lastHeap_ = heap;
    lastTexture_ = texture;
    ++reports_;
  }
}

Profiler& App::profiler() { return module<Profiler>(); }

}  // namespace game

/*
 * Sleeps off the time left until a deadline; a past one returns at once.
 */
#include "engine/clock.h"

#include <thread>

namespace engine {

void RealClock::waitUntil(double ms) {
  double left = ms - nowMs();
  if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
}

}  // namespace engine

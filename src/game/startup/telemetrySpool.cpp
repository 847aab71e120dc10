/*
 * Appends tracking events with their local time to a bounded queue and repeats each one in the
 * log, doing nothing while the tracking switch is off.
 */
#include "startup/telemetrySpool.h"

#include <ctime>

#include "app.h"
#include "startup/utils.h"
#include "startup/variables.h"

namespace game {

TelemetrySpool& App::telemetrySpool() { return module<TelemetrySpool>(); }

bool TelemetrySpool::trackingOn() {
  const engine::Json* logging = app_.variables().get("Logging");
  if (!logging || !logging->is_object()) return false;
  auto it = logging->find("TRACKING");
  // Only a boolean true switches it on; a missing key, a number or a text counts as off.
  return it != logging->end() && it->is_boolean() && it->get<bool>();
}

void TelemetrySpool::addEvent(const std::string& name, int id) {
  if (!trackingOn()) return;
  std::time_t t = static_cast<std::time_t>(app_.rt().wallSeconds());
  std::tm local{};
  localtime_r(&t, &local);
  char date[64] = "";
  std::strftime(date, sizeof date, "%c", &local);
  events_.push_back({name, id, date});
  // Each call adds one record, so dropping the oldest one is enough to keep the limit.
  if (events_.size() > kMaxRecords) events_.pop_front();
  app_.utils().log("TRACKING", "Tracked: " + name + "(" + std::to_string(id) + ") at time " + date);
}

}  // namespace game

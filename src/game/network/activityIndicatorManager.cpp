/*
 * Counts show and hide calls per category and switches the single native indicator when the total
 * state changes. Each show needs its own hide: after two shows and one hide the count is 1 and the
 * indicator stays on.
 */
#include "network/activityIndicatorManager.h"

#include "app.h"
#include "startup/utils.h"

namespace game {

const char* activityCategoryName(ActivityCategory c) {
  switch (c) {
    case ActivityCategory::transition: return "transition";
    case ActivityCategory::network: return "network";
    case ActivityCategory::facebook: return "facebook";
    case ActivityCategory::suspend: return "suspend";
  }
  return "";
}

bool ActivityIndicatorManager::anyShown() const {
  for (int n : counts_)
    if (n > 0) return true;
  return false;
}

void ActivityIndicatorManager::show(ActivityCategory c) {
  // Read before the count goes up; afterwards it would be true every time and the indicator would
  // never be switched on.
  bool wasShown = anyShown();
  int& n = counts_[static_cast<std::size_t>(c)];
  ++n;
  if (!wasShown) app_.rt().native().setActivityIndicator(true);
  if (n >= 2) app_.utils().printError(std::string("Counter for ") + activityCategoryName(c) + " is " + std::to_string(n));
}

void ActivityIndicatorManager::hide(ActivityCategory c) {
  int& n = counts_[static_cast<std::size_t>(c)];
  if (--n < 0) {
    n = 0;
    app_.utils().printError(std::string("Counter for ") + activityCategoryName(c) + " went below 0");
  }
  if (!anyShown() && app_.rt().native().activityIndicator()) {
    app_.rt().native().setActivityIndicator(false);
    app_.utils().log("ACT_IND", "Activity indicator hidden!");
  }
}

// Goes through hide, so the last step also switches the native indicator off if no other category
// is counted.
void ActivityIndicatorManager::clear(ActivityCategory c) {
  while (count(c) > 0) hide(c);
}

ActivityIndicatorManager& App::activityIndicatorManager() { return module<ActivityIndicatorManager>(); }

}  // namespace game

#pragma once
#include <array>
#include <string>

namespace game {

class App;

enum class ActivityCategory { transition, network, facebook, suspend };
const char* activityCategoryName(ActivityCategory c);

// The busy indicator: show and hide are counted per category, and the engine's one native
// indicator is on exactly while some category's count is above 0.
class ActivityIndicatorManager {
 public:
  explicit ActivityIndicatorManager(App& app) : app_(app) {}
  void show(ActivityCategory c);
  // Below 0 the count stays at 0 (and the error log says so).
  void hide(ActivityCategory c);
  // Hides the category until its count is 0.
  void clear(ActivityCategory c);
  bool isVisible(ActivityCategory c) const { return count(c) > 0; }
  int count(ActivityCategory c) const { return counts_[static_cast<std::size_t>(c)]; }

 private:
  bool anyShown() const;
  App& app_;
  std::array<int, 4> counts_{};
};

}  // namespace game

#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/shapes.h"
#include "engine/timers.h"
#include "engine/widgets/buttonWidget.h"
#include "modules/baseModule.h"
#include "storyboard/screen.h"

namespace game {

// A developer page of versions, ids and memory figures: twelve lines, of which the live ones
// are read again every second while the screen is entered. Only the options list's debug
// section leads here, and no run builds that section.
class DiagnosticsScreen : public BaseModule, public Screen {
 public:
  static constexpr int lineCount = 12;
  static constexpr double refreshMs = 1000;

  static std::shared_ptr<DiagnosticsScreen> create(const ScreenParams& params) {
    return instantiate<DiagnosticsScreen>(params);
  }
  ~DiagnosticsScreen() override;

  // Starts the refresh of the live lines; the first comes a second later.
  void onEnter(const SceneParams&) override;
  // Stops it; the live lines keep their last values.
  void onExit() override;
  void removeSelf() override;

  bool polling = false;
  // Line 1 to 12 as shown.
  std::string lineText(int line) const;
  const engine::ButtonWidgetPtr& backButton() const { return backButton_; }
  bool isRefreshing() const { return timer_.isActive(); }

 protected:
  friend struct ClassAccess;
  DiagnosticsScreen() = default;
  void build(const ScreenParams& params);

 private:
  struct Line {
    std::string label;
    bool live = false;
    std::shared_ptr<engine::Text> text;
  };
  // The value of a line now; nothing for a missing one.
  std::optional<std::string> valueOf(int line);
  void fill(int line);
  void refresh();
  void stopTimer();

  std::vector<Line> lines_;
  engine::ButtonWidgetPtr backButton_;
  engine::TimerHandle timer_;
};

}  // namespace game

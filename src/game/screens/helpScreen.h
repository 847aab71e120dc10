#pragma once
#include <memory>

#include "engine/widgets/buttonWidget.h"
#include "modules/baseModule.h"
#include "storyboard/screen.h"

namespace game {

// A placeholder page with one button, which leads back to the options list. No road of
// the game opens it: the options list shows the help page in its web frame.
class HelpScreen : public BaseModule, public Screen {
 public:
  static std::shared_ptr<HelpScreen> create(const ScreenParams& params) { return instantiate<HelpScreen>(params); }
  const engine::ButtonWidgetPtr& button() const { return button_; }

 protected:
  friend struct ClassAccess;
  HelpScreen() = default;
  void build(const ScreenParams& params);

 private:
  engine::ButtonWidgetPtr button_;
};

}  // namespace game

#pragma once
#include <memory>

#include "engine/shapes.h"
#include "engine/widgets/buttonWidget.h"
#include "modules/baseModule.h"
#include "storyboard/screen.h"

namespace game {

// A version page with a Back button to the options list. No road of the game opens it:
// the options list shows the about page in its web frame.
class AboutScreen : public BaseModule, public Screen {
 public:
  static std::shared_ptr<AboutScreen> create(const ScreenParams& params) { return instantiate<AboutScreen>(params); }
  const engine::ButtonWidgetPtr& backButton() const { return backButton_; }
  const std::shared_ptr<engine::Text>& versionText() const { return versionText_; }

 protected:
  friend struct ClassAccess;
  AboutScreen() = default;
  void build(const ScreenParams& params);

 private:
  engine::ButtonWidgetPtr backButton_;
  std::shared_ptr<engine::Text> versionText_;
};

}  // namespace game

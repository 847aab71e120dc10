#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "closure/cmd.h"
#include "engine/shapes.h"
#include "engine/timers.h"
#include "engine/widgets/buttonWidget.h"
#include "modules/curtainSwallow.h"
#include "modules/layoutModule.h"

namespace game {

struct PauseParams : LayoutParams {
  PauseParams() { layoutFile = "content.layouts.PauseMenuLayout"; }
};

// The pause menu of a live match: Resume, Main menu, Help (the rules tutorial) and the
// sound-effects switch over a dark curtain that takes every other touch. It is built hidden
// and its group is in no parent unless one is given: the game screen places it.
class PauseModule : public LayoutModule {
 public:
  // From a switch button's top to its label's top, in layout units.
  static constexpr double titleY = 27;

  static std::shared_ptr<PauseModule> create(const PauseParams& params = {}) {
    return instantiate<PauseModule>(params);
  }

  void show();
  // Hidden 1 ms later, so the touch that closed the menu still ends on its curtain; the
  // settings file is written at once.
  void hide();
  bool isVisible() const { return group_ && group_->isVisible; }
  // A title over a header element: universFont 14, brown, its left centre at 2% of the
  // header's width and 20% of its height.
  std::shared_ptr<engine::Text> setHeaderTitle(const engine::DisplayObjectPtr& element, const std::string& text);
  void removeSelf() override;

  // The sound switch's state as last shown.
  bool soundSwitchOn() const { return switchOn_; }
  const std::shared_ptr<engine::Rect>& curtain() const { return curtain_; }
  bool curtainSwallows() const { return swallow_.isOn(); }
  // The touch areas of the four buttons, in layout order.
  const std::vector<engine::ButtonWidgetPtr>& buttonAreas() const { return areas_; }

 protected:
  friend struct ClassAccess;
  PauseModule() = default;
  void build(const PauseParams& params);

 private:
  engine::GroupPtr labelGroup(const std::string& iconName, const std::string& text, double textTop);
  void plainButton(const std::string& buttonName, const std::string& iconName, const std::string& labelKey,
                   Command action);
  void soundSwitch(const std::string& buttonName, const std::string& iconName, const std::string& imageName,
                   const std::string& labelKey);
  void keepLabelClearOf(engine::Group& label, const engine::DisplayObject& right);
  void refreshSwitch(std::optional<bool> value);
  void swallow(bool on) { swallow_.set(curtain_, on); }

  std::shared_ptr<engine::Rect> curtain_;
  std::function<void()> updateToggles_;
  std::vector<engine::ButtonWidgetPtr> areas_;
  engine::sprite::SpriteButtonPtr switchButton_;
  engine::sprite::SpriteGroupPtr switchImage_;
  bool switchOn_ = true;
  CurtainSwallow swallow_;
  engine::TimerHandle deferredHide_;
};

}  // namespace game

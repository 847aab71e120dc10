#pragma once
#include <memory>

#include "modules/layoutModule.h"
#include "storyboard/screen.h"

namespace game {

class SettingsScroller;

// The options screen: the title bar (title, Cancel) over the options list.
class SettingsScreen : public BaseModule, public Screen {
 public:
  static constexpr const char* layoutName = "content.layouts.layoutPallix_Options";
  static std::shared_ptr<SettingsScreen> create(const ScreenParams& params);

  // Cancel: closes an open popup, else goes back to the lobby.
  void closePopupOrExit();
  void onEnter(const SceneParams& params) override;
  void onExit() override;
  bool onBackKeyPressed(const engine::KeyEvent& e) override;
  void removeSelf() override;

  const std::shared_ptr<SettingsScroller>& scroller() const { return _scroller; }
  const std::shared_ptr<LayoutModule>& title() const { return _title; }
  const std::shared_ptr<engine::Text>& titleText() const { return titleText_; }

 protected:
  friend struct ClassAccess;
  SettingsScreen() = default;
  void build(const ScreenParams& params);

 private:
  std::shared_ptr<LayoutModule> _title;
  std::shared_ptr<SettingsScroller> _scroller;
  std::shared_ptr<engine::Text> titleText_;
};

}  // namespace game

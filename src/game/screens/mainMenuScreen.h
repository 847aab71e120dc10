#pragma once
#include <memory>

#include "engine/events.h"
#include "engine/listeners.h"
#include "engine/shapes.h"
#include "engine/widgets/buttonWidget.h"
#include "modules/baseModule.h"
#include "modules/layoutModule.h"
#include "modules/scrollers/mainMenuScroller.h"
#include "storyboard/screen.h"

namespace game {

// The lobby: the title bar with the logo, the options button, the store button and the
// token count, the footer framing the banner ad while the player has ads, and the match list
// under them. Each entry fetches the profile for the token count, then enters the list;
// a resume after a suspend does both again.
class MainMenuScreen : public BaseModule, public Screen {
 public:
  static constexpr const char* layoutName = "content.layouts.mainMenu";
  static constexpr double listTop = 30;

  static std::shared_ptr<MainMenuScreen> create(const ScreenParams& params);

  void onEnter(const SceneParams& params) override;
  void onExit() override;
  void removeSelf() override;
  bool onBackKeyPressed(const engine::KeyEvent& e) override;
  // Fetches the profile, then shows the token count and enters the list.
  void updateData();
  void onSuspendResume(const engine::SystemEvent& e);

  // --- what the tests read
  const std::shared_ptr<MainMenuScroller>& scroller() const { return _scroller; }
  const std::shared_ptr<LayoutModule>& layout() const { return _titleLayoutScreen; }
  const std::shared_ptr<engine::Text>& tokens() const { return _playerTokensTxt; }
  const std::shared_ptr<engine::Text>& storeLabel() const { return storeLabel_; }
  const engine::ButtonWidgetPtr& storeArea() const { return storeArea_; }
  bool isEntered() const { return entered_; }

 protected:
  friend struct ClassAccess;
  MainMenuScreen() = default;
  void build(const ScreenParams& params);

 private:
  void onPurchase(const engine::RuntimeEvent& e);
  void unregister();

  std::shared_ptr<MainMenuScroller> _scroller;
  std::shared_ptr<LayoutModule> _titleLayoutScreen;
  std::shared_ptr<engine::Text> _playerTokensTxt, storeLabel_;
  engine::ButtonWidgetPtr storeArea_;
  engine::ListenerId _suspendResumeFct = 0, _onPurchase = 0;
  bool entered_ = false;
  int entry_ = 0;  // counts the entries; a profile answer of an earlier one is dropped
};

}  // namespace game

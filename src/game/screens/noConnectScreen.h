#pragma once
#include <memory>

#include "engine/timers.h"
#include "screens/panelScreen.h"

namespace game {

// Tells the player that the game server cannot be reached and checks every second; once the
// network is reachable it starts the automatic connect and hands over to the login screen.
class NoConnectScreen : public PanelScreen {
 public:
  static constexpr double CONNECTION_CHECK_INTERVAL_MS = 1000;

  static std::shared_ptr<NoConnectScreen> create(const ScreenParams& params) {
    return instantiate<NoConnectScreen>(params);
  }
  ~NoConnectScreen() override { check_.cancel(); }

  void onEnter(const SceneParams& params) override;
  void onExit() override;
  void removeSelf() override;
  bool checkPending() const { return check_.isActive(); }

 protected:
  friend struct ClassAccess;
  NoConnectScreen() = default;
  void build(const ScreenParams& params) {
    PanelScreen::build(params, "Popup_NoConnection_Header", "Popup_NoConnection_Content");
  }

 private:
  void armCheck();
  void check();
  engine::TimerHandle check_;
};

}  // namespace game

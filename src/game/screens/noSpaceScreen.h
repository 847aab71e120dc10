#pragma once
#include <memory>

#include "engine/listeners.h"
#include "engine/runtime.h"
#include "screens/panelScreen.h"

namespace game {

// Tells the player that the device lacks free storage; at each resume it checks again and,
// once there is enough, hands back to the boot sequence. No road of the game opens it.
class NoSpaceScreen : public PanelScreen {
 public:
  static std::shared_ptr<NoSpaceScreen> create(const ScreenParams& params) { return instantiate<NoSpaceScreen>(params); }
  ~NoSpaceScreen() override;

  void onEnter(const SceneParams& params) override;
  void onExit() override;
  void removeSelf() override;
  bool listening() const { return systemListener_ != 0; }
  // Enough room to go on: with the dictionary already on disk, the other files' share;
  // without it, the whole.
  bool hasEnoughSpace();

 protected:
  friend struct ClassAccess;
  NoSpaceScreen() = default;
  void build(const ScreenParams& params) { PanelScreen::build(params, "Popup_NoMoreSpace_Title", "Popup_NoMoreSpace_Message"); }

 private:
  void onSystem(const engine::SystemEvent& e);
  void stopListening();
  engine::ListenerId systemListener_ = 0;
  engine::Runtime* rt_ = nullptr;  // outlives the app and its screens
};

}  // namespace game

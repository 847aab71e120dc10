#pragma once
#include "scenes/stillScene.h"
#include "screens/diagnosticsScreen.h"

namespace game {

// The diagnostics page's scene, a developer scene: the screen starts its refresh when the
// scene has entered and stops it on exit.
class DiagnosticsScene : public StillScene<DiagnosticsScreen> {
 public:
  using StillScene<DiagnosticsScreen>::StillScene;

 protected:
  void enterScene(const SceneEvent& e) override {
    if (screen_) screen_->onEnter(e.params);
  }
  void exitScene(const SceneEvent&) override {
    if (screen_) screen_->onExit();
  }
};

}  // namespace game

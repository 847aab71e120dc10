#pragma once
#include "screens/noSpaceScreen.h"
#include "storyboard/screenScene.h"

namespace game {

// The no-space scene: the screen's onEnter runs when the scene has entered, not before.
class NoSpaceScene : public ScreenScene<NoSpaceScreen> {
 public:
  using ScreenScene<NoSpaceScreen>::ScreenScene;
  const std::shared_ptr<NoSpaceScreen>& screen() const { return screen_; }

 protected:
  void willEnterScene(const SceneEvent&) override {}
  void enterScene(const SceneEvent& e) override {
    if (screen_) screen_->onEnter(e.params);
  }
  bool onBackKeyPressed(const SceneEvent&) override { return false; }
  bool onMenuKeyPressed(const SceneEvent&) override { return false; }
};

}  // namespace game

#pragma once
#include "screens/loginDevIDScreen.h"
#include "storyboard/screenScene.h"

namespace game {

// The developer-id login scene: the screen's onEnter runs when the scene has entered.
class LoginDevIdScene : public ScreenScene<LoginDevIDScreen> {
 public:
  using ScreenScene<LoginDevIDScreen>::ScreenScene;
  const std::shared_ptr<LoginDevIDScreen>& screen() const { return screen_; }

 protected:
  void willEnterScene(const SceneEvent&) override {}
  void enterScene(const SceneEvent& e) override {
    if (screen_) screen_->onEnter(e.params);
  }
  bool onBackKeyPressed(const SceneEvent&) override { return false; }
  bool onMenuKeyPressed(const SceneEvent&) override { return false; }
};

}  // namespace game

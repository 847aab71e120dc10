#pragma once
#include "screens/loginScreen.h"
#include "storyboard/screenScene.h"
#include "storyboard/storyboard.h"

namespace game {

// The login scene: when it has entered, every other scene goes, then the screen's onEnter.
// No back-key handler: the release quits the app.
class LoginScene : public ScreenScene<LoginScreen> {
 public:
  using ScreenScene<LoginScreen>::ScreenScene;
  const std::shared_ptr<LoginScreen>& screen() const { return screen_; }

 protected:
  void willEnterScene(const SceneEvent&) override {}
  void enterScene(const SceneEvent& e) override {
    app().storyboard().purgeAll();
    if (screen_) screen_->onEnter(e.params);
  }
  bool onBackKeyPressed(const SceneEvent&) override { return false; }
  bool onMenuKeyPressed(const SceneEvent&) override { return false; }
};

}  // namespace game

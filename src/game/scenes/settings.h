#pragma once
#include "app.h"
#include "screens/settingsScreen.h"
#include "startup/settings.h"
#include "storyboard/screenScene.h"

namespace game {

// The scene of the options: leaving it saves the settings first.
class SettingsScene : public ScreenScene<SettingsScreen> {
 public:
  using ScreenScene<SettingsScreen>::ScreenScene;
  const std::shared_ptr<SettingsScreen>& screen() const { return screen_; }

 protected:
  void exitScene(const SceneEvent& e) override {
    app().settings().save();
    ScreenScene<SettingsScreen>::exitScene(e);
  }
};

}  // namespace game

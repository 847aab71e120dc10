#pragma once
#include "storyboard/scene.h"

namespace game {

// Stands in for the lobby under "scenes.mainMenu" until the lobby's own scene takes the
// name: the background and a line saying the player is in.
class MainMenuPlaceholderScene : public SceneModule {
 public:
  using SceneModule::SceneModule;

 protected:
  void createScene(const SceneEvent&) override;
};

}  // namespace game

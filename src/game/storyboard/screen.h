#pragma once
#include "engine/events.h"
#include "modules/baseModule.h"
#include "storyboard/scene.h"

namespace game {

// What a scene hands the screen it makes: the scene's view as the parent group, and the
// params of the change that created the scene (the game screen reads isTutorialMatch and
// tutorialQuitFunction there).
struct ScreenParams : ModuleParams {
  SceneParams sceneParams;
};

// The screen side of the scene contract. A screen class derives from BaseModule (directly
// or through LayoutModule) and from Screen, and offers a static create(const ScreenParams&).
class Screen {
 public:
  virtual ~Screen() = default;
  virtual void onEnter(const SceneParams&) {}
  virtual void onExit() {}
  // True when the screen handled the key.
  virtual bool onBackKeyPressed(const engine::KeyEvent&) { return false; }
  virtual bool onMenuKeyPressed(const engine::KeyEvent&) { return false; }
};

}  // namespace game

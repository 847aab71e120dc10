#pragma once
#include "storyboard/screenScene.h"

namespace game {

// A scene that only builds its screen on create and removes it on destroy: it calls no
// onEnter or onExit, and leaves the back and menu keys unhandled (the back key's release
// then quits, as on every screen that no road enters).
template <class ScreenT>
class StillScene : public ScreenScene<ScreenT> {
 public:
  using ScreenScene<ScreenT>::ScreenScene;
  const std::shared_ptr<ScreenT>& screen() const { return this->screen_; }

 protected:
  void willEnterScene(const SceneEvent&) override {}
  void enterScene(const SceneEvent&) override {}
  void exitScene(const SceneEvent&) override {}
  bool onBackKeyPressed(const SceneEvent&) override { return false; }
  bool onMenuKeyPressed(const SceneEvent&) override { return false; }
};

}  // namespace game

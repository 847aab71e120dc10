#pragma once
#include "screens/noConnectScreen.h"
#include "storyboard/screenScene.h"

namespace game {

// The connection-lost scene: the busy indicator from will-enter until enter; on enter the
// native alert (once per visit), the screen's onEnter, then every other scene goes. No
// back-key handler: the release quits the app.
class NoConnectionScene : public ScreenScene<NoConnectScreen> {
 public:
  explicit NoConnectionScene(App& app) : ScreenScene<NoConnectScreen>(app) { transitionIndicator = true; }
  const std::shared_ptr<NoConnectScreen>& screen() const { return screen_; }

 protected:
  void willEnterScene(const SceneEvent& e) override;
  void enterScene(const SceneEvent& e) override;
  void exitScene(const SceneEvent& e) override;
  bool onBackKeyPressed(const SceneEvent&) override { return false; }
  bool onMenuKeyPressed(const SceneEvent&) override { return false; }

 private:
  bool alertShown_ = false;
};

}  // namespace game

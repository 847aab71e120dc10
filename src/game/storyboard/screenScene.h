#pragma once
#include <memory>

#include "app.h"
#include "network/activityIndicatorManager.h"
#include "storyboard/scene.h"
#include "storyboard/screen.h"

namespace game {

// The usual scene module: it makes its screen on create (in the scene's view), calls its
// onEnter on will-enter and its onExit on exit, hands it the back and menu keys, and removes
// it on destroy. A scene that differs overrides the handler in question. With
// `transitionIndicator` set, the busy indicator shows under "transition" from will-enter
// until enter.
template <class ScreenT>
class ScreenScene : public SceneModule {
 public:
  using SceneModule::SceneModule;

 protected:
  virtual std::shared_ptr<ScreenT> makeScreen(const SceneEvent& e) {
    ScreenParams p;
    p.group = view;
    p.sceneParams = e.params;
    return ScreenT::create(p);
  }
  void createScene(const SceneEvent& e) override { screen_ = makeScreen(e); }
  void willEnterScene(const SceneEvent& e) override {
    showIndicator();
    if (screen_) screen_->onEnter(e.params);
  }
  void enterScene(const SceneEvent&) override { hideIndicator(); }
  void exitScene(const SceneEvent&) override {
    if (screen_) screen_->onExit();
  }
  void destroyScene(const SceneEvent&) override {
    hideIndicator();
    if (screen_) screen_->removeSelf();
    screen_.reset();
  }
  bool onBackKeyPressed(const SceneEvent& e) override { return screen_ && e.key && screen_->onBackKeyPressed(*e.key); }
  bool onMenuKeyPressed(const SceneEvent& e) override { return screen_ && e.key && screen_->onMenuKeyPressed(*e.key); }

  void showIndicator() {
    if (!transitionIndicator || indicatorShown_) return;
    app().activityIndicatorManager().show(ActivityCategory::transition);
    indicatorShown_ = true;
  }
  void hideIndicator() {
    if (!indicatorShown_) return;
    indicatorShown_ = false;
    app().activityIndicatorManager().hide(ActivityCategory::transition);
  }

  std::shared_ptr<ScreenT> screen_;
  bool transitionIndicator = false;

 private:
  bool indicatorShown_ = false;
};

}  // namespace game

#pragma once
#include "screens/storeScreen.h"
#include "startup/tapi.h"
#include "storyboard/screenScene.h"

namespace game {

// The store scene: the screen is made on create and entered on every will-enter, where the
// visit is also reported; exit and the back key go to the screen.
class StoreScene : public ScreenScene<StoreScreen> {
 public:
  using ScreenScene<StoreScreen>::ScreenScene;
  const std::shared_ptr<StoreScreen>& screen() const { return screen_; }

 protected:
  void willEnterScene(const SceneEvent& e) override {
    ScreenScene<StoreScreen>::willEnterScene(e);
    app().tapi().onEnterStore();
  }
};

}  // namespace game

#pragma once
#include "screens/gameScreen.h"
#include "storyboard/screenScene.h"

namespace game {

// The scene of the game screen: the screen is made on create with the tutorial flag and
// quit function, starts its turn on will-enter (with the busy indicator's "transition"
// category up until the scene has slid in), ends it on exit, clears the board once it has
// slid out (did-exit) and goes on destroy. The hardware back and menu keys go to the screen.
class GameScene : public ScreenScene<GameScreen> {
 public:
  explicit GameScene(App& app) : ScreenScene<GameScreen>(app) { transitionIndicator = true; }
  const std::shared_ptr<GameScreen>& screen() const { return screen_; }

 protected:
  void exitScene(const SceneEvent&) override {
    if (screen_) screen_->endTurn();
  }
  void didExitScene(const SceneEvent&) override {
    if (screen_) screen_->resetBoard();
  }
};

}  // namespace game

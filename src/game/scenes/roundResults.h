#pragma once
#include "screens/roundResultsScreen.h"
#include "storyboard/screenScene.h"

namespace game {

// The scene of the round results: the screen is made once on create and entered with
// roundToSee and showCompletion on every will-enter; the screen has no exit step.
class RoundResultsScene : public ScreenScene<RoundResultsScreen> {
 public:
  using ScreenScene<RoundResultsScreen>::ScreenScene;
  const std::shared_ptr<RoundResultsScreen>& screen() const { return screen_; }

 protected:
  void exitScene(const SceneEvent&) override {}
};

}  // namespace game

#pragma once
#include "screens/summaryScreen.h"
#include "storyboard/screenScene.h"

namespace game {

// The scene of the game summary: the screen is made on create, refreshed on every
// will-enter and told on exit; the back key goes to the screen.
class SummaryScene : public ScreenScene<SummaryScreen> {
 public:
  using ScreenScene<SummaryScreen>::ScreenScene;
  const std::shared_ptr<SummaryScreen>& screen() const { return screen_; }
};

}  // namespace game

#pragma once
#include "screens/friendsScreen.h"
#include "storyboard/screenScene.h"

namespace game {

// The scene of the friends list: the screen is entered on every will-enter and has no
// exit step, so the list it holds stays as it was when the player comes back.
class FriendsScene : public ScreenScene<FriendsScreen> {
 public:
  using ScreenScene<FriendsScreen>::ScreenScene;
  const std::shared_ptr<FriendsScreen>& screen() const { return screen_; }

 protected:
  void exitScene(const SceneEvent&) override {}
};

}  // namespace game

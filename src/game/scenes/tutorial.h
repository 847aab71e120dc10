#pragma once
#include "screens/tutorialScreen.h"
#include "storyboard/screenScene.h"

namespace game {

// The scene of the rules tutorial: every will-enter starts an entry with the page and the
// exit command of its params. It calls neither onEnter nor onExit of the screen.
class TutorialScene : public ScreenScene<TutorialScreen> {
 public:
  using ScreenScene<TutorialScreen>::ScreenScene;
  const std::shared_ptr<TutorialScreen>& screen() const { return screen_; }

 protected:
  void willEnterScene(const SceneEvent& e) override;
  void exitScene(const SceneEvent&) override {}
  // On the release: back to the previous scene with `paused`, or unhandled (the app quits)
  // when there is none. Page 2 alone swallows the key: going back would replay the match.
  bool onBackKeyPressed(const SceneEvent& e) override;
  bool onMenuKeyPressed(const SceneEvent&) override { return false; }
};

}  // namespace game

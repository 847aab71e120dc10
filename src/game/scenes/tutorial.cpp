/*
 * Hands the page and exit command to the screen on will-enter, and turns the back key's release
 * into a delayed return to the previous scene.
 */
#include "scenes/tutorial.h"

#include "app.h"
#include "startup/utils.h"
#include "storyboard/storyboard.h"

namespace game {

void TutorialScene::willEnterScene(const SceneEvent& e) {
  if (screen_) screen_->willEnter(e.params.page, e.params.exitSceneCmd);
}

bool TutorialScene::onBackKeyPressed(const SceneEvent& e) {
  if (!e.key || e.key->phase != "up") return false;
  // Tested before the previous scene is looked up, so page 2 alone keeps the key even when there
  // is none.
  if (screen_ && screen_->pageAlone() == 2) return true;
  const std::string previous = app().storyboard().getPrevious();
  if (previous.empty()) return false;
  SceneOptions back;
  back.effect = "slideRight";
  SceneParams p;
  p.paused = true;
  back.params = p;
  app().utils().delayedGotoScene(1, previous, back);
  return true;
}

}  // namespace game

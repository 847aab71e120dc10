/*
 * Builds the game screen's layout on the first enter and keeps it until destroy. The layout hangs
 * on the stage, not on the scene's view, so destroyScene has to remove it by hand.
 */
#include "scenes/previewer.h"

#include "app.h"
#include "screens/gameScreen.h"

namespace game {

void PreviewerScene::enterScene(const SceneEvent&) {
  if (layout_) return;
  LayoutParams p;
  p.group = app().rt().stage();
  p.layoutFile = GameScreen::layoutName;
  p.atlasFile = GameScreen::atlasName;
  layout_ = LayoutModule::create(p);
}

void PreviewerScene::destroyScene(const SceneEvent&) {
  if (!layout_) return;
  layout_->removeSelf();
  if (layout_->group()) layout_->group()->removeSelf();
  layout_.reset();
}

}  // namespace game

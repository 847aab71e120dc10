#pragma once
#include <memory>

#include "modules/layoutModule.h"
#include "storyboard/scene.h"

namespace game {

// A developer scene that shows the game board's layout alone, drawn on the stage rather
// than in the scene's view. Nothing in the app opens it.
class PreviewerScene : public SceneModule {
 public:
  using SceneModule::SceneModule;
  const std::shared_ptr<LayoutModule>& layout() const { return layout_; }

 protected:
  void enterScene(const SceneEvent&) override;
  void destroyScene(const SceneEvent&) override;

 private:
  std::shared_ptr<LayoutModule> layout_;
};

}  // namespace game

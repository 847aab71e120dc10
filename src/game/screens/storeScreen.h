#pragma once
#include <memory>

#include "engine/shapes.h"
#include "modules/baseModule.h"
#include "modules/layoutModule.h"
#include "modules/scrollers/storeScroller.h"
#include "storyboard/screen.h"

namespace game {

// The store: the title bar of the store layout over the list of products. Cancel and the
// back key return to the scene the store was entered from.
class StoreScreen : public BaseModule, public Screen {
 public:
  static constexpr const char* layoutName = "content.layouts.store";
  static constexpr double listTop = 40;

  static std::shared_ptr<StoreScreen> create(const ScreenParams& params);

  void onEnter(const SceneParams& params) override;
  void onExit() override;
  bool onBackKeyPressed(const engine::KeyEvent& e) override;
  void removeSelf() override;

  const std::shared_ptr<StoreScroller>& scroller() const { return _storeScroller; }
  const std::shared_ptr<LayoutModule>& layout() const { return _layout; }
  const std::shared_ptr<engine::Text>& title() const { return title_; }

 protected:
  friend struct ClassAccess;
  StoreScreen() = default;
  void build(const ScreenParams& params);

 private:
  std::shared_ptr<StoreScroller> _storeScroller;
  std::shared_ptr<LayoutModule> _layout;
  std::shared_ptr<engine::sprite::SpriteButton> _cancelButton;
  std::shared_ptr<engine::Text> title_;
};

}  // namespace game

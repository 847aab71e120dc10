#pragma once
#include <memory>

#include "modules/layoutModule.h"
#include "storyboard/screen.h"

namespace game {

class FriendsScroller;

// The friends list screen: the list, with the title bar (title, Cancel back to the lobby)
// over it.
class FriendsScreen : public BaseModule, public Screen {
 public:
  static constexpr const char* layoutName = "content.layouts.friendListLayout";
  static std::shared_ptr<FriendsScreen> create(const ScreenParams& params);

  void onEnter(const SceneParams& params) override;
  bool onBackKeyPressed(const engine::KeyEvent& e) override;
  void removeSelf() override;

  const std::shared_ptr<FriendsScroller>& scroller() const { return _friendsScroller; }
  const std::shared_ptr<LayoutModule>& layout() const { return _layout; }

 protected:
  friend struct ClassAccess;
  FriendsScreen() = default;
  void build(const ScreenParams& params);

 private:
  std::shared_ptr<FriendsScroller> _friendsScroller;
  std::shared_ptr<LayoutModule> _layout;
  Command cancel_;
};

}  // namespace game

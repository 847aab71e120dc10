#pragma once
#include <memory>
#include <string>

#include "modules/baseModule.h"
#include "modules/layoutModule.h"
#include "particles/particle.h"
#include "storyboard/screen.h"

namespace game {

// A message panel over falling letter tiles: the connection-lost and no-space screens. The
// title stands on the panel's header, the message in its window; the tiles fall behind the
// panel from onEnter to onExit.
class PanelScreen : public BaseModule, public Screen {
 public:
  static constexpr const char* layoutName = "content.layouts.connectionLostPopupLayout";
  static constexpr const char* atlasName = "content.atlasses.pallixSheet";

  void onEnter(const SceneParams&) override;
  void onExit() override;
  void removeSelf() override;

  const std::shared_ptr<Particle>& particles() const { return particles_; }
  const std::shared_ptr<LayoutModule>& layout() const { return _layoutScreen; }
  const std::shared_ptr<engine::Text>& title() const { return title_; }
  const std::shared_ptr<engine::Text>& message() const { return message_; }

 protected:
  PanelScreen() = default;
  void build(const ScreenParams& params, const std::string& titleKey, const std::string& messageKey);

  std::shared_ptr<Particle> particles_;
  std::shared_ptr<LayoutModule> _layoutScreen;
  std::shared_ptr<engine::Text> title_, message_;
};

}  // namespace game

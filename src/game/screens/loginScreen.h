#pragma once
#include <memory>

#include "engine/shapes.h"
#include "engine/widgets/buttonWidget.h"
#include "modules/baseModule.h"
#include "modules/layoutModule.h"
#include "particles/particle.h"
#include "storyboard/screen.h"

namespace game {

// Where a player who is not connected chooses how to play: the social-network login or a
// guest account. Letter tiles fall behind the panel while it shows. A tap while a connect or
// a social login runs does nothing: a second guest connect would make a second account.
class LoginScreen : public BaseModule, public Screen {
 public:
  static constexpr const char* layoutName = "content.layouts.facebookConnectLayout";
  static constexpr const char* atlasName = "content.atlasses.pallixSheet";

  static std::shared_ptr<LoginScreen> create(const ScreenParams& params) { return instantiate<LoginScreen>(params); }

  void onEnter(const SceneParams&) override;
  void onExit() override;
  void removeSelf() override;

  void socialLogin();
  void guestLogin();

  const std::shared_ptr<Particle>& particles() const { return particles_; }
  const std::shared_ptr<LayoutModule>& layout() const { return _layout; }
  const engine::ButtonWidgetPtr& socialArea() const { return socialArea_; }
  const engine::GroupPtr& socialLabel() const { return socialLabel_; }
  const engine::GroupPtr& guestLabel() const { return guestLabel_; }

 protected:
  friend struct ClassAccess;
  LoginScreen() = default;
  void build(const ScreenParams& params);

 private:
  bool busy() const;
  void placeTexts();
  void wireSocialButton();
  void wireGuestButton();

  std::shared_ptr<Particle> particles_;
  std::shared_ptr<LayoutModule> _layout;
  engine::GroupPtr socialLabel_, guestLabel_;
  engine::ButtonWidgetPtr socialArea_;
  bool socialPressed_ = false;
};

}  // namespace game

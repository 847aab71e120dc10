#pragma once
#include <memory>

#include "closure/cmd.h"
#include "modules/modalPopup.h"

namespace game {

struct FacebookLogoutPromptParams : ModuleParams {
  Command fbLogOutCmd;  // the logout button's command
};

// Warns a social-network player before the first logout: cancel, or log out.
class FacebookLogoutPromptModule : public ModalPopup {
 public:
  static constexpr const char* layoutName = "content.layouts.facebookLogoutLayout";
  static std::shared_ptr<FacebookLogoutPromptModule> create(const FacebookLogoutPromptParams& params) {
    return instantiate<FacebookLogoutPromptModule>(params);
  }

 protected:
  friend struct ClassAccess;
  FacebookLogoutPromptModule() = default;
  void build(const FacebookLogoutPromptParams& params);
};

}  // namespace game

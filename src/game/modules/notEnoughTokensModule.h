#pragma once
#include <memory>

#include "modules/modalPopup.h"

namespace game {

// Tells the player that the tokens do not cover a power-up: Back returns to the power-up
// picker, Get more goes to the store. The picker builds it with itself as the parent.
class NotEnoughTokensModule : public ModalPopup {
 public:
  static constexpr const char* layoutName = "content.layouts.notEnoughTokensPopupLayout";

  static std::shared_ptr<NotEnoughTokensModule> create(const ModuleParams& params) {
    return instantiate<NotEnoughTokensModule>(params);
  }

 protected:
  friend struct ClassAccess;
  NotEnoughTokensModule() = default;
  void build(const ModuleParams& params);
};

}  // namespace game

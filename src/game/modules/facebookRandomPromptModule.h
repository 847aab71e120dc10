#pragma once
#include <memory>

#include "modules/facebookConnectPromptModule.h"

namespace game {

// Shown to a guest in place of every third random match or rematch: log in, or play on with
// the very request the tap would have made.
class FacebookRandomPromptModule : public GuestPrompt {
 public:
  static constexpr const char* layoutName = "content.layouts.facebookRandomPromptPopupLayout";
  static std::shared_ptr<FacebookRandomPromptModule> create(const FacebookPromptParams& params) {
    return instantiate<FacebookRandomPromptModule>(params);
  }

 protected:
  friend struct ClassAccess;
  FacebookRandomPromptModule() = default;
  void build(const FacebookPromptParams& params);
};

}  // namespace game

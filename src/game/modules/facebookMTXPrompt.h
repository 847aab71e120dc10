#pragma once
#include <memory>

#include "modules/facebookConnectPromptModule.h"

namespace game {

// After a guest's purchase: log in with the social network to keep the tokens safe.
class FacebookMTXPrompt : public GuestPrompt {
 public:
  static constexpr const char* layoutName = "content.layouts.facebookTransactionPromptPopupLayout";
  static std::shared_ptr<FacebookMTXPrompt> create(const FacebookPromptParams& params) {
    return instantiate<FacebookMTXPrompt>(params);
  }

 protected:
  friend struct ClassAccess;
  FacebookMTXPrompt() = default;
  void build(const FacebookPromptParams& params);
};

}  // namespace game

#pragma once
#include <memory>
#include <string>

#include "closure/cmd.h"
#include "modules/modalPopup.h"

namespace game {

// What the builders of the guest prompts pass (each prompt reads its own keys).
struct FacebookPromptParams : ModuleParams {
  std::string message;     // the connect prompt's message (a display text)
  Command fbLogInCmd;      // the log-in button's command
  Command playCmd;         // the incentive prompt's play button
  std::string playBtnText; // and its label (a display text)
};

// The guest prompts' shared frame: the log-in label and command on the blue button and a
// second big button on the green one.
class GuestPrompt : public ModalPopup {
 protected:
  void buildGuestPrompt(const FacebookPromptParams& params, const char* layout, const std::string& secondLabel,
                        Command secondCmd);
};

// Asks a guest to log in with the social network for something that needs it: a title, the
// builder's message, a log-in button and a later button.
class FacebookConnectPromptModule : public GuestPrompt {
 public:
  static constexpr const char* layoutName = "content.layouts.facebookConnectPromptPopup";
  static std::shared_ptr<FacebookConnectPromptModule> create(const FacebookPromptParams& params) {
    return instantiate<FacebookConnectPromptModule>(params);
  }

 protected:
  friend struct ClassAccess;
  FacebookConnectPromptModule() = default;
  void build(const FacebookPromptParams& params);
};

}  // namespace game

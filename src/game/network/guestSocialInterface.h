#pragma once
#include "network/facebookManager.h"

namespace game {

class App;

// A guest's social-network login: logs in, links the guest account to the social account
// when the game server allows it (else connects with the social account), and brings the
// player back to a fresh lobby.
class GuestSocialInterface {
 public:
  explicit GuestSocialInterface(App& app) : app_(app) {}
  void guestFacebookLogin();

 private:
  bool onGuestSocialLogin(const FacebookManager::Event& event);
  void finishGuestSwitch();
  App& app_;
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

}  // namespace game

/*
 * Moves a guest onto a social account through a chain of callbacks: the login event, the server's
 * word on whether linking is allowed, then either a link or a connect. Both branches meet in
 * finishGuestSwitch, which clears the guest's lists and rebuilds the lobby. Each callback holds a
 * weak copy of alive_ and does nothing once this object is gone.
 */
#include "network/guestSocialInterface.h"

#include "app.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "network/activityIndicatorManager.h"
#include "network/client.h"
#include "network/onlineLinks.h"
#include "network/requests.h"
#include "startup/settings.h"
#include "startup/tapi.h"
#include "startup/utils.h"
#include "storyboard/storyboard.h"

namespace game {

GuestSocialInterface& App::guestSocialInterface() { return module<GuestSocialInterface>(); }

namespace {
constexpr const char* kLobby = "scenes.mainMenu";
}

void GuestSocialInterface::guestFacebookLogin() {
  auto& fb = app_.facebookManager();
  fb.login();
  // Added after login() told its start: the first walk this sees is that login's end.
  std::weak_ptr<const void> alive = alive_;
  fb.addLoginListener([this, alive](const FacebookManager::Event& e) {
    if (alive.lock()) onGuestSocialLogin(e);
    return false;
  });
}

bool GuestSocialInterface::onGuestSocialLogin(const FacebookManager::Event& event) {
  // Any other phase stops here, before the indicator shows or a request goes out.
  if (event.phase != "login") return false;
  auto local = app_.playerData().localPlayer1();
  app_.utils().log("GUEST", "linking player ", (local->kavoData.qvId ? local->kavoData.qvId->text() : std::string()), " to social id ",
                   local->facebookData.fbId.value_or(""));
  // Stays up across both requests; finishGuestSwitch hides it as its last step.
  app_.activityIndicatorManager().show(ActivityCategory::network);
  std::weak_ptr<const void> alive = alive_;
  app_.requests().checkFacebookLink([this, alive](bool mayLink) {
    if (!alive.lock()) return;
    app_.tapi().onGuestSwitchToFB();
    if (mayLink) {
      app_.requests().linkWithFacebook([this, alive](const ServerAnswer&) {
        if (alive.lock()) finishGuestSwitch();
      });
      return;
    }
    const auto& fb = app_.playerData().localPlayer1()->facebookData;
    Client::ConnectOptions o;
    o.method = Client::methods.fb;
    o.token = fb.token;
    app_.client().userConnect(fb.fbId, o, [this, alive] {
      if (alive.lock()) finishGuestSwitch();
    });
  });
  return false;
}

void GuestSocialInterface::finishGuestSwitch() {
  app_.settings().set(Settings::lastConnectMethodUsed, engine::Json("fb"));
  app_.settings().save();
  // Cleared before the lobby is shown again, so it cannot start from the guest's matches.
  app_.matchData().clean();
  app_.onlineLinks().discovery().clear();
  auto& board = app_.storyboard();
  // From another scene the lobby is purged and then entered; when it is already current it is
  // reloaded in place.
  if (board.getCurrentSceneName() != kLobby) {
    board.purgeScene(kLobby);
    SceneOptions now;
    now.immediate = true;
    app_.utils().gotoScene(kLobby, now);
  } else {
    board.reloadScene(true);
  }
  app_.activityIndicatorManager().hide(ActivityCategory::network);
}

}  // namespace game

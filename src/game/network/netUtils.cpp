#include "network/netUtils.h"

#include "app.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "network/client.h"
#include "network/onlineLinks.h"
#include "startup/utils.h"
#include "store/store.h"

namespace game {

NetUtils& App::netUtils() { return module<NetUtils>(); }

void NetUtils::logout(const std::optional<std::string>& sceneName, bool keepLogin) {
  app_.client().logout(keepLogin);
  app_.onlineLinks().facebook().logout();
  app_.matchData().clean();
  app_.playerData().clearLocalPlayer1Data();
  app_.playerData().clean();
  app_.onlineLinks().discovery().clear();
  // A store fetch whose request ended in this logout is never answered: the next one starts anew.
  if (app_.hasModule<Store>()) app_.store().resetFetch();
  SceneOptions o;
  o.effect = "slideRight";
  o.immediate = true;
  app_.utils().gotoScene(sceneName.value_or("scenes.login"), o);
}

}  // namespace game

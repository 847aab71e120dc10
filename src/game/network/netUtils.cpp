#include "network/netUtils.h"

#include "app.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "network/client.h"
#include "network/onlineLinks.h"
#include "startup/utils.h"

namespace game {

NetUtils& App::netUtils() { return module<NetUtils>(); }

void NetUtils::logout(const std::optional<std::string>& sceneName) {
  app_.client().logout();
  app_.onlineLinks().facebook().logout();
  app_.matchData().clean();
  app_.playerData().clearLocalPlayer1Data();
  app_.playerData().clean();
  app_.onlineLinks().discovery().clear();
  SceneOptions o;
  o.effect = "slideRight";
  o.immediate = true;
  app_.utils().gotoScene(sceneName.value_or("scenes.login"), o);
}

}  // namespace game

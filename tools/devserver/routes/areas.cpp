/*
 * Pairs the name of each area with the function that adds its routes, in one list built on the
 * first call.
 */
#include "devserver/routes/routes.h"

namespace devserver {

const std::vector<Area>& areas() {
  static const std::vector<Area> list = {
      {"connect", addConnectRoutes},
      {"game", addGameRoutes},
      {"store", addStoreRoutes},
      {"content", addContentRoutes},
      {"platformSdk", addPlatformSdkArea},
      {"ads", addAdsArea},
      {"social", addSocialRoutes},
  };
  return list;
}

}  // namespace devserver

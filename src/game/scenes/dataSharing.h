#pragma once
#include "scenes/stillScene.h"
#include "screens/dataSharingScreen.h"

namespace game {

// The usage-sharing page's scene, a developer scene that nothing opens.
using DataSharingScene = StillScene<DataSharingScreen>;

}  // namespace game

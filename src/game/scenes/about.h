#pragma once
#include "scenes/stillScene.h"
#include "screens/aboutScreen.h"

namespace game {

// The version page's scene, a developer scene that nothing opens.
using AboutScene = StillScene<AboutScreen>;

}  // namespace game

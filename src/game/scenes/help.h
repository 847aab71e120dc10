#pragma once
#include "scenes/stillScene.h"
#include "screens/helpScreen.h"

namespace game {

// The placeholder help page's scene, a developer scene that nothing opens.
using HelpScene = StillScene<HelpScreen>;

}  // namespace game

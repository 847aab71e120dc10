#pragma once
#include <map>
#include <string>

#include "storyboard/scene.h"

namespace game {

// The game's scene modules by dotted name ("scenes.login"). Each scene module adds its
// line in sceneTable.cpp.
const std::map<std::string, SceneFactory>& sceneTable();

}  // namespace game

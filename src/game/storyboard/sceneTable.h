#pragma once
#include <map>
#include <string>

#include "storyboard/scene.h"

namespace game {

// The game's scene modules by dotted name ("scenes.login"). Each scene module adds its
// line in sceneTable.cpp.
const std::map<std::string, SceneFactory>& sceneTable();

// The scenes only a developer opens (the options list's debug section, which no run
// builds). No scene name from outside input enters them (Storyboard::gotoOutsideScene).
bool isDeveloperScene(const std::string& sceneName);

}  // namespace game

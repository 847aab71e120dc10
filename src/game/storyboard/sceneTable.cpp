#include "storyboard/sceneTable.h"

namespace game {

const std::map<std::string, SceneFactory>& sceneTable() {
  // One line per scene module, for example:
  //   {"scenes.login", [](App& a) { return std::make_shared<LoginScene>(a); }},
  static const std::map<std::string, SceneFactory> table = {};
  return table;
}

}  // namespace game

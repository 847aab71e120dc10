#pragma once
#include <optional>
#include <string>

#include "storyboard/scene.h"

namespace game {

// The options of utils.gotoScene. Any of them may be left out.
struct SceneOptions {
  std::optional<std::string> effect;  // "slideLeft" (default), "slideRight", "instant"
  std::optional<double> time;         // ms of a slide, 500 by default
  std::optional<SceneParams> params;  // for the new scene
  bool immediate = false;             // change now instead of giving back a command
};

}  // namespace game

#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/group.h"
#include "engine/shapes.h"
#include "startup/fonts.h"

namespace game {

// A text of the game's modules in `parent`: one line, or a box of that size in which it
// wraps. Without a colour it keeps the engine's default text colour.
std::shared_ptr<engine::Text> moduleText(engine::Group& parent, const std::string& text, const std::string& font,
                                         double size, const std::optional<ColorList>& color, double boxWidth = 0,
                                         double boxHeight = 0);

}  // namespace game

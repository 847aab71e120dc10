#pragma once
#include <optional>
#include <string>

#include "engine/json.h"

namespace game {

// Values that depend on the screen's pixel size, keyed "<width>x<height>", with defaults.
class ResolutionConstants {
 public:
  ResolutionConstants(int pixelWidth, int pixelHeight);
  // The screen size's own value when it has one (and it is not false), else the default.
  std::optional<double> value(const std::string& name) const;

  // Extra vertical gap (content units) between neighbouring rows of the game grid.
  double gameScreenTileYOffset = 0;

 private:
  std::string size_;
  engine::Json table_;
};

}  // namespace game

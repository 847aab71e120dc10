/*
 * Turns a point on the screen into a 1-based column and row, or nothing outside the grid.
 */
#include "screens/gameScreenGeometry.h"

#include <algorithm>
#include <cmath>

namespace game {

std::optional<std::pair<int, int>> GridGeometry::cellAt(double x, double y) const {
  if (w <= 0 || h <= 0) return std::nullopt;
  if (x < left || x > right() || y < top || y > bottom()) return std::nullopt;
  const int col = std::clamp(static_cast<int>(std::floor((x - left) / w)) + 1, 1, columns);
  // The step includes the gap, so a point in a gap belongs to the row above: with top 0, height 40
  // and gap 10, y = 45 gives row 1.
  const int row = std::clamp(static_cast<int>(std::floor((y - top) / (h + rowOffset))) + 1, 1, rows);
  return std::make_pair(col, row);
}

}  // namespace game

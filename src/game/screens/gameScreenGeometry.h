#pragma once
#include <optional>
#include <utility>

#include "engine/geometry.h"

namespace game {

// Where the cells of the 6 x 5 grid lie, in the screen's content units: the top-left point
// and size of the first template cell, the extra gap between rows, and the x of the last
// template cell. Columns count 1..5 from the left, rows 1..6 from the top.
struct GridGeometry {
  static constexpr int columns = 5;
  static constexpr int rows = 6;

  double left = 0, top = 0, w = 0, h = 0;
  double rowOffset = 0;
  double lastColumnX = 0;

  // The cell's top-left point.
  engine::Point cell(int col, int row) const { return {left + (col - 1) * w, top + (row - 1) * (h + rowOffset)}; }
  engine::Point centre(int col, int row) const {
    engine::Point p = cell(col, row);
    return {p.x + w / 2, p.y + h / 2};
  }
  double right() const { return lastColumnX + w; }
  double bottom() const { return top + rows * h + (rows - 1) * rowOffset; }
  // The cell under a point of the grid box, edges included; nothing outside the box. A point
  // on the right or bottom edge belongs to the last column or row.
  std::optional<std::pair<int, int>> cellAt(double x, double y) const;
};

}  // namespace game

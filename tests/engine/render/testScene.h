#pragma once
#include <memory>
#include <string>

#include "engine/runtime.h"
#include "support/pngShot.h"

namespace render_test {

// Pictures made for the tests, written as PNG into `dir`:
//   halves.png  40x40, left half red, right half green
//   blue.png    40x40 blue
//   mask.png    40x40 black with a white disc of radius 16 in the middle
//   sheet.png   64x32: frame A (0,0,32,32) yellow with a black top band of 8 rows,
//               frame B (32,0,32,32) magenta with a black left band of 8 columns
struct Pictures {
  std::string halves, blue, mask, sheet;
};
Pictures writePictures(const std::string& dir);

// A scene on a 640x960 device (2 pixels per unit): background (0.2, 0.3, 0.4); the halves
// image at (20,20); the blue image masked round at (100,20); frame A rotated 90 degrees
// centred at (60,120); frame B mirrored centred at (140,120); a half-transparent rounded
// white rect at (200,20) 80x40 radius 10; a group at (200,120) scaled 2 holding a red
// 10x10 rect; the white text "Tindral" (size 24) at (20,200); a group at (200,300) holding
// the blue image at its origin, masked with the mask offset by (20,20).
void buildScene(engine::Runtime& rt, const Pictures& p);

using testing_support::near;
using testing_support::Png;
using testing_support::Rgba;
using testing_support::str;

}  // namespace render_test

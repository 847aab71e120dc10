#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/displayObject.h"

struct SDL_Surface;

namespace engine::render {

// Where a bitmap mask lies in its object's own coordinates: centred on a leaf's middle or
// on a group's origin, moved by maskX/maskY, one mask pixel per unit times maskScale.
struct MaskPlacement {
  Point centre;
  double scaleX = 1, scaleY = 1;
  int maskW = 0, maskH = 0;
  Bounds rect;  // the mask's extent; outside it nothing shows
};
MaskPlacement maskPlacement(const DisplayObject& o, const Mask& m, int maskW, int maskH);

// A hash of everything that decides how the subtree of `o` looks in o's own coordinates
// (o's own place and alpha excluded): a masked object is composed again only when it changes.
std::uint64_t subtreeSignature(const DisplayObject& o);
std::uint64_t hashMix(std::uint64_t h, std::initializer_list<double> values);
std::uint64_t hashMix(std::uint64_t h, std::uint64_t v);

// False when a mask scale is 0 or not finite: such a mask covers nothing, so the object
// is not composed (nor drawn).
bool usableScales(const Mask& m);

// `px` holds w x h RGBA pixels drawn over transparent black (so premultiplied) covering
// `region` of the object's coordinates. Makes them straight alpha and multiplies each
// alpha by the mask's luminance there (bilinear; zero outside the mask).
void applyMask(std::vector<std::uint8_t>& px, int w, int h, const Bounds& region, const MaskPlacement& place,
               SDL_Surface* mask);

}  // namespace engine::render

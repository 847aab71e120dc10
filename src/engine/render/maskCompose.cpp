/*
 * Works out where a mask lies, folds the look of a display subtree into a hash, and cuts rendered
 * pixels by a mask's luminance. The placement from maskPlacement is what applyMask needs to map
 * pixels of the object's region onto mask pixels. The hash lets a caller keep a finished composite
 * while the subtree looks the same. No state is kept between calls.
 */
#include "engine/render/maskCompose.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include "engine/group.h"
#include "engine/shapes.h"

namespace engine::render {

MaskPlacement maskPlacement(const DisplayObject& o, const Mask& m, int maskW, int maskH) {
  MaskPlacement p;
  Point c{0, 0};
  // Using a group's bounds here would shift the mask whenever a child changed them. A leaf with
  // empty bounds falls back to the origin too.
  if (o.kind() != DisplayObject::Kind::Group) {
    Bounds b = o.localBounds();
    if (!b.empty) c = {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  p.centre = {c.x + m.maskX, c.y + m.maskY};
  p.scaleX = m.maskScaleX;
  p.scaleY = m.maskScaleY;
  p.maskW = maskW;
  p.maskH = maskH;
  // The extent ignores the sign of the scale while p.scaleX keeps it, so a negative scale mirrors
  // the mask in place: 100 pixels at -0.5 reach 25 units to either side.
  double hw = maskW * std::fabs(m.maskScaleX) / 2, hh = maskH * std::fabs(m.maskScaleY) / 2;
  p.rect.add(Point{p.centre.x - hw, p.centre.y - hh});
  p.rect.add(Point{p.centre.x + hw, p.centre.y + hh});
  return p;
}

std::uint64_t hashMix(std::uint64_t h, std::uint64_t v) {
  // The old hash is shifted into the new one, so the order of the values matters as well as the
  // values.
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

std::uint64_t hashMix(std::uint64_t h, std::initializer_list<double> values) {
  for (double d : values) h = hashMix(h, std::bit_cast<std::uint64_t>(d));
  return h;
}

namespace {
std::uint64_t colorHash(std::uint64_t h, const Color& c) { return hashMix(h, {c.r, c.g, c.b, c.a}); }

// Recursive. The root leaves out its own transform, alpha, visibility and mask, so a caller that
// depends on one of those must mix it in itself.
std::uint64_t nodeHash(const DisplayObject& o, bool root) {
  std::uint64_t h = hashMix(0x51ed27, static_cast<std::uint64_t>(o.kind()));
  if (!root) {
    // A hidden child adds just its kind and a fixed mark, so edits inside it do not change the
    // parent's hash while it stays hidden.
    if (!o.isVisible || o.alpha <= 0) return hashMix(h, 0xdead);
    Affine t = o.localTransform();
    h = hashMix(h, {t.a, t.b, t.c, t.d, t.tx, t.ty, o.alpha});
    if (const auto& mask = o.mask.get()) {
      h = hashMix(h, {mask->maskX, mask->maskY, mask->maskScaleX, mask->maskScaleY});
      h = hashMix(h, std::hash<std::string>{}(mask->path));
    }
  }
  switch (o.kind()) {
    case DisplayObject::Kind::Group: {
      const auto& g = static_cast<const Group&>(o);
      const auto& kids = g.children();
      h = hashMix(h, kids.size());
      if (const auto& c = g.clip.get()) h = hashMix(h, {c->xMin, c->yMin, c->xMax, c->yMax});
      for (const auto& k : kids) h = hashMix(h, nodeHash(*k, false));
      break;
    }
    case DisplayObject::Kind::Rect: {
      const auto& r = static_cast<const Rect&>(o);
      h = hashMix(h, {r.width(), r.height(), r.cornerRadius, r.strokeWidth});
      h = colorHash(h, r.fill);
      if (r.stroke.get()) h = colorHash(h, *r.stroke.get());
      break;
    }
    case DisplayObject::Kind::Image: {
      const auto& img = static_cast<const Image&>(o);
      h = hashMix(h, std::hash<std::string>{}(img.path()));
      h = hashMix(h, {img.width(), img.height()});
      if (const auto& s = img.source()) h = hashMix(h, {double(s->x), double(s->y), double(s->w), double(s->h)});
      h = colorHash(h, img.tint);
      break;
    }
    case DisplayObject::Kind::Text: {
      // The revision is unique in the process, so a text made where a freed one lay differs.
      const auto& t = static_cast<const Text&>(o);
      h = hashMix(h, t.revision());
      h = hashMix(h, static_cast<std::uint64_t>(t.options().align));
      h = colorHash(h, t.color);
      if (const auto& ring = t.outline.get()) h = colorHash(hashMix(h, {ring->width}), ring->color);
      break;
    }
  }
  return h;
}

// Expects four bytes per pixel in the order R, G, B, A. The weights add up to 1, so opaque white
// gives 1 and white at half alpha gives about 0.5.
double luminanceAt(SDL_Surface* m, int x, int y) {
  if (x < 0 || y < 0 || x >= m->w || y >= m->h) return 0;
  const auto* p = static_cast<const std::uint8_t*>(m->pixels) + y * m->pitch + x * 4;
  return (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0 * (p[3] / 255.0);
}
}  // namespace

std::uint64_t subtreeSignature(const DisplayObject& o) { return nodeHash(o, true); }

bool usableScales(const Mask& m) {
  return std::isfinite(m.maskScaleX) && std::isfinite(m.maskScaleY) && m.maskScaleX != 0 && m.maskScaleY != 0;
}

void applyMask(std::vector<std::uint8_t>& px, int w, int h, const Bounds& region, const MaskPlacement& place,
               SDL_Surface* mask) {
  if (!std::isfinite(place.scaleX) || !std::isfinite(place.scaleY) || place.scaleX == 0 || place.scaleY == 0) {
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 0;  // a mask of no size shows nothing
    return;
  }
  // Mask coordinates far outside the mask all read as zero: clamped, they stay in int range.
  const double xLimit = place.maskW + 1.0, yLimit = place.maskH + 1.0;
  bool locked = SDL_MUSTLOCK(mask) && SDL_LockSurface(mask) == 0;
  double ux = region.width() / w, uy = region.height() / h;
  for (int j = 0; j < h; ++j) {
    double ly = region.yMin + (j + 0.5) * uy;
    // The 0.5 terms line up pixel centres: with centre 0, scale 1 and a mask 4 high, ly = -1.5
    // gives my = 0, exactly the first row. At the lower limit of -2 both sampled rows, -2 and -1,
    // lie outside.
    double my = std::clamp((ly - place.centre.y) / place.scaleY + place.maskH / 2.0 - 0.5, -2.0, yLimit);
    int y0 = static_cast<int>(std::floor(my));
    double fy = my - y0;
    for (int i = 0; i < w; ++i) {
      std::uint8_t* p = px.data() + (static_cast<std::size_t>(j) * w + i) * 4;
      double lx = region.xMin + (i + 0.5) * ux;
      double mx = std::clamp((lx - place.centre.x) / place.scaleX + place.maskW / 2.0 - 0.5, -2.0, xLimit);
      int x0 = static_cast<int>(std::floor(mx));
      double fx = mx - x0;
      double cover = (1 - fy) * ((1 - fx) * luminanceAt(mask, x0, y0) + fx * luminanceAt(mask, x0 + 1, y0)) +
                     fy * ((1 - fx) * luminanceAt(mask, x0, y0 + 1) + fx * luminanceAt(mask, x0 + 1, y0 + 1));
      int a = p[3];
      // Undoes the premultiplication: a channel of 64 at alpha 128 becomes 127. Alpha 0 would
      // divide by zero and 255 needs no change; the cap catches channels rounded above their
      // alpha.
      if (a > 0 && a < 255)
        for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(std::min(255, p[k] * 255 / a));
      p[3] = static_cast<std::uint8_t>(std::lround(a * std::clamp(cover, 0.0, 1.0)));
    }
  }
  if (locked) SDL_UnlockSurface(mask);
}

}  // namespace engine::render

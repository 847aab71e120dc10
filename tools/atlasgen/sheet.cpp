/*
 * Renders every frame of a sheet, packs the frames into one image and writes that image as a PNG
 * with a JSON description beside it. buildSheet drives the steps: each set is drawn as a still or
 * as an animation, pack chooses the positions, and the stored parts are then copied across. The
 * frames vector ties the steps together, because packing ids and the sets' start frames are
 * positions in it, so its order must not change once frames are added. A failing step is reported
 * to stderr and ends the build with false.
 */
#include "sheet.h"

#include "pngWrite.h"

#include <cairo.h>
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "art.h"

namespace atlasgen {

namespace {

using Json = nlohmann::ordered_json;
// drawStill offsets and clips by this, and buildSheet uses it as a still's registration point, so
// both shift together.
constexpr int kMargin = 2;  // transparent border around every still's art

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A null pixels marks an empty frame for pack and buildSheet, and the 1 x 1 stored size then
// stands for the shared clear pixel. The surface keeps its full size even when trimmed; cx, cy, cw
// and ch select what is copied.
struct Frame {
  std::string name;
  int fullW = 0, fullH = 0;
  Surface pixels;            // the full frame; null for an empty one
  int cx = 0, cy = 0, cw = 1, ch = 1;  // stored part within the full frame
  bool trimmed = false;
  int tx = 0, ty = 0;        // where the stored part lies in the sheet
};

// startFrame counts from 1 over the whole sheet. xRef and yRef give the registration point
// relative to the centre of the frame.
struct Set {
  std::string name;
  int w, h;
  double xRef, yRef;
  int startFrame, frameCount;
};

Surface newSurface(int w, int h) {
  return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
}

// The smallest rectangle holding every pixel with any coverage; false when there is none.
bool artBounds(cairo_surface_t* s, int& x0, int& y0, int& x1, int& y1) {
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // Starts inverted, so the first covered pixel sets all four bounds; x1 stays -1 when none is
  // found. The bounds are inclusive.
  x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      if ((row[x] >> 24) == 0) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  return x1 >= 0;
}

// Whole values become integers, so -28 is written as -28 and not -28.0.
Json number(double v) {
  if (v == std::floor(v)) return static_cast<long long>(v);
  return v;
}

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

bool drawStill(const SetSpec& setDef, Frame& f) {
  f.pixels = newSurface(setDef.width, setDef.height);
  cairo_t* cr = cairo_create(f.pixels.get());
  cairo_translate(cr, kMargin, kMargin);
  double aw = setDef.width - 2 * kMargin, ah = setDef.height - 2 * kMargin;
  cairo_rectangle(cr, 0, 0, aw, ah);
  // Art that strays past its area is cut off here, which keeps the margin clear.
  cairo_clip(cr);
  bool ok = paintStill(cr, setDef.name, aw, ah);
  cairo_destroy(cr);
  f.cx = 0, f.cy = 0, f.cw = setDef.width, f.ch = setDef.height;
  f.trimmed = false;
  if (!ok) std::fprintf(stderr, "atlasgen: no art for set \"%s\"\n", setDef.name.c_str());
  return ok;
}

bool drawAnimFrame(const SetSpec& setDef, const AnimSpec& anim, int n, Frame& f) {
  Surface s = newSurface(setDef.width, setDef.height);
  cairo_t* cr = cairo_create(s.get());
  paintAnimFrame(cr, anim, n, setDef.width, setDef.height);
  cairo_destroy(cr);
  int x0, y0, x1, y1;
  bool hasArt = artBounds(s.get(), x0, y0, x1, y1);
  bool wantEmpty = contains(anim.empty, n);
  // Equal flags mean a mismatch: art in a frame listed as empty, or nothing drawn in one that is
  // not.
  if (hasArt == wantEmpty) {
    std::fprintf(stderr, "atlasgen: frame %d of \"%s\" should %s\n", n, setDef.name.c_str(),
                 wantEmpty ? "be empty" : "hold art");
    return false;
  }
  if (!hasArt) {
    f.trimmed = true, f.cx = 0, f.cy = 0, f.cw = 1, f.ch = 1;
    return true;
  }
  if (contains(anim.untrimmed, n)) {
    f.trimmed = false, f.cx = 0, f.cy = 0, f.cw = setDef.width, f.ch = setDef.height;
  } else {
    // Inclusive bounds need the + 1: art in columns 10 to 19 is 10 wide.
    f.trimmed = true, f.cx = x0, f.cy = y0, f.cw = x1 - x0 + 1, f.ch = y1 - y0 + 1;
  }
  f.pixels = std::move(s);
  return true;
}

// One skyline packing of `rects` into w x h. `whole` lets the packer sort them itself, else
// they go in one by one in the given order. Transposed, the skyline grows from the left
// instead of from the top; the result is turned back, the frames themselves never rotate.
bool packOnce(std::vector<stbrp_rect>& rects, int w, int h, int heuristic, bool transposed, bool whole) {
  if (transposed) {
    std::swap(w, h);
    for (auto& r : rects) std::swap(r.w, r.h);
  }
  // One node per column of the target lets stb_rect_pack work at full width resolution, so this is
  // sized after the swap.
  std::vector<stbrp_node> nodes(static_cast<std::size_t>(w));
  stbrp_context ctx;
  stbrp_init_target(&ctx, w, h, nodes.data(), w);
  stbrp_setup_heuristic(&ctx, heuristic);
  // After the first one-by-one failure the && stops further placing and leaves the rectangles part
  // placed; pack uses them only on true.
  bool packed = true;
  if (whole)
    packed = stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())) != 0;
  else
    for (auto& r : rects) packed = packed && stbrp_pack_rects(&ctx, &r, 1) != 0;
  if (transposed)
    for (auto& r : rects) std::swap(r.w, r.h), std::swap(r.x, r.y);
  return packed;
}

// Packs the stored parts into the smallest allowed sheet; trimmed parts get a clear pixel
// to their right and below so that filtering never picks up a neighbour (stills carry
// their own clear margin). Empty frames share one clear pixel.
bool pack(std::vector<Frame>& frames, int& sheetW, int& sheetH, int& emptyX, int& emptyY) {
  std::vector<stbrp_rect> rects;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Frame& f = frames[i];
    if (!f.pixels) continue;
    int pad = f.trimmed ? 1 : 0;
    // The id is the frame's index, which leads back to the frame however the rectangles get
    // reordered; -1 below marks the shared clear pixel.
    rects.push_back({static_cast<int>(i), f.cw + pad, f.ch + pad, 0, 0, 0});
  }
  bool anyEmpty = std::any_of(frames.begin(), frames.end(), [](const Frame& f) { return !f.pixels; });
  if (anyEmpty) rects.push_back({-1, 1, 1, 0, 0, 0});

  // Orders in which to offer the rectangles to the skyline: the packer's own (by height), a few
  // plain sorts, then the area order shaken by a fixed-seed generator. The tightest packing of
  // the smallest sheet size that takes them all wins; the search is deterministic.
  using Order = bool (*)(const stbrp_rect&, const stbrp_rect&);
  const Order sorts[] = {
      [](const stbrp_rect& a, const stbrp_rect& b) { return a.w * a.h > b.w * b.h; },
      [](const stbrp_rect& a, const stbrp_rect& b) { return a.w > b.w || (a.w == b.w && a.h > b.h); },
      [](const stbrp_rect& a, const stbrp_rect& b) { return std::max(a.w, a.h) > std::max(b.w, b.h); },
      [](const stbrp_rect& a, const stbrp_rect& b) { return a.w + a.h > b.w + b.h; },
  };
  std::vector<std::vector<stbrp_rect>> orders;
  for (Order o : sorts) {
    orders.push_back(rects);
    std::stable_sort(orders.back().begin(), orders.back().end(), o);
  }
  std::uint32_t seed = 12345;
  for (int k = 0; k < 1000; ++k) {
    // The start order cycles through the four sorts in step with the odds, so each sort keeps its
    // own odds: 24, 64, 104 and 144 of 256. The seed runs on between rounds, which makes the
    // rounds differ.
    std::vector<stbrp_rect> o = orders[static_cast<std::size_t>(k) % std::size(sorts)];
    std::uint32_t odds = 24 + 40 * static_cast<std::uint32_t>(k % 4);  // of 256
    for (std::size_t i = 0; i + 1 < o.size(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      // Swaps with a rectangle one to three places later, clamped to the last: with 10 rectangles
      // and i = 8, all three choices give 9.
      if ((seed >> 24) < odds) std::swap(o[i], o[std::min(o.size() - 1, i + 1 + (seed >> 8) % 3)]);
    }
    orders.push_back(std::move(o));
  }

  const int sizes[][2] = {{1024, 1024}, {1024, 2048}, {2048, 2048}};
  for (auto [w, h] : sizes) {
    std::vector<stbrp_rect> best;
    long long bestArea = 0;
    // Compares the bounding area in use, not the target size. Only a strictly smaller area
    // replaces the best, so the earliest of equals stays.
    auto consider = [&](std::vector<stbrp_rect>& trial) {
      int usedW = 0, usedH = 0;
      for (const auto& r : trial) usedW = std::max(usedW, r.x + r.w), usedH = std::max(usedH, r.y + r.h);
      long long area = static_cast<long long>(usedW) * usedH;
      if (best.empty() || area < bestArea) best = trial, bestArea = area;
    };
    for (int heuristic : {STBRP_HEURISTIC_Skyline_BL_sortHeight, STBRP_HEURISTIC_Skyline_BF_sortHeight}) {
      for (bool transposed : {false, true}) {
        std::vector<stbrp_rect> trial = rects;
        if (packOnce(trial, w, h, heuristic, transposed, true)) consider(trial);
        for (const auto& order : orders) {
          trial = order;
          if (packOnce(trial, w, h, heuristic, transposed, false)) consider(trial);
        }
      }
    }
    if (best.empty()) continue;
    // The sheet shrinks to the extent in use, padding included: if the furthest right edge is 1000
    // and the lowest 900, it is 1000 x 900.
    sheetW = sheetH = 0;
    for (const auto& r : best) {
      sheetW = std::max(sheetW, r.x + r.w);
      sheetH = std::max(sheetH, r.y + r.h);
      if (r.id < 0) {
        emptyX = r.x, emptyY = r.y;
      } else {
        frames[static_cast<std::size_t>(r.id)].tx = r.x;
        frames[static_cast<std::size_t>(r.id)].ty = r.y;
      }
    }
    return true;
  }
  return false;
}

bool writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

bool buildSheet(const SheetSpec& sheet, const std::string& dir, const std::string& imagePrefix) {
  std::vector<Frame> frames;
  std::vector<Set> sets;
  for (const SetSpec& setDef : sheet.sets) {
    const AnimSpec* anim = findAnimation(setDef.name);
    int count = anim ? anim->frameCount : 1;
    // The start is taken before the set's frames are added: after a first set of 10 frames the
    // next starts at 11.
    Set set{setDef.name, setDef.width, setDef.height, 0, 0, static_cast<int>(frames.size()) + 1, count};
    double regX = anim ? anim->regX : kMargin, regY = anim ? anim->regY : kMargin;
    // A still 60 wide gives 2 - 30 = -28.
    set.xRef = regX - setDef.width / 2.0;
    set.yRef = regY - setDef.height / 2.0;
    for (int n = 1; n <= count; ++n) {
      Frame f;
      f.name = setDef.name + "-" + std::to_string(n);
      f.fullW = setDef.width, f.fullH = setDef.height;
      bool ok = anim ? drawAnimFrame(setDef, *anim, n, f) : drawStill(setDef, f);
      if (!ok) return false;
      frames.push_back(std::move(f));
    }
    sets.push_back(set);
  }

  int sheetW = 0, sheetH = 0, emptyX = 0, emptyY = 0;
  if (!pack(frames, sheetW, sheetH, emptyX, emptyY)) {
    std::fprintf(stderr, "atlasgen: the frames of %s do not fit in 2048 x 2048\n", sheet.module.c_str());
    return false;
  }
  Surface image = newSurface(sheetW, sheetH);
  cairo_t* cr = cairo_create(image.get());
  // SOURCE copies colour and alpha as they are instead of blending.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  for (Frame& f : frames) {
    if (!f.pixels) {
      // Set before the JSON is built, which reads tx and ty for empty frames too.
      f.tx = emptyX, f.ty = emptyY;
      continue;
    }
    // Places the full frame so that its stored part lands on tx, ty, and the rectangle cuts off
    // the rest: with cx = 10 and tx = 100 the frame starts at 90 and its column 10 falls on 100.
    cairo_set_source_surface(cr, f.pixels.get(), f.tx - f.cx, f.ty - f.cy);
    cairo_rectangle(cr, f.tx, f.ty, f.cw, f.ch);
    cairo_fill(cr);
  }
  cairo_destroy(cr);

  std::string png = dir + "/" + sheet.module + ".png";
  if (!writeUnfilteredPng(image.get(), png)) {
    std::fprintf(stderr, "atlasgen: cannot write %s\n", png.c_str());
    return false;
  }

  Json jframes = Json::array();
  for (const Frame& f : frames) {
    jframes.push_back({{"name", f.name},
                       {"textureRect", {{"x", f.tx}, {"y", f.ty}, {"width", f.cw}, {"height", f.ch}}},
                       {"spriteColorRect", {{"x", f.cx}, {"y", f.cy}}},
                       {"spriteSourceSize", {{"width", f.fullW}, {"height", f.fullH}}},
                       {"spriteTrimmed", f.trimmed}});
  }
  Json jsets = Json::array();
  for (const Set& s : sets) {
    // startFrame counts from 1, the vector from 0. The rectangle written for the set is that of
    // its first frame alone.
    const Frame& first = frames[static_cast<std::size_t>(s.startFrame - 1)];
    jsets.push_back({{"name", s.name},
                     {"frameCount", s.frameCount},
                     {"startFrame", s.startFrame},
                     {"frameRate", 30},
                     {"fpss", 0.03},
                     {"xReference", number(s.xRef)},
                     {"yReference", number(s.yRef)},
                     {"spriteSourceSize", {{"width", s.w}, {"height", s.h}}},
                     {"unscaledSpriteRect",
                      {{"x", first.cx}, {"y", first.cy}, {"width", first.cw}, {"height", first.ch}}}});
  }
  Json module = {{"image", imagePrefix + sheet.module + ".png"},
                 {"durationScale", sheet.durationScale},
                 {"frames", jframes},
                 {"sets", jsets}};
  std::string json = dir + "/" + sheet.module + ".json";
  if (!writeText(json, module.dump(1) + "\n")) {
    std::fprintf(stderr, "atlasgen: cannot write %s\n", json.c_str());
    return false;
  }
  return true;
}

}  // namespace atlasgen

/*
 * Draws the generated images that stand apart from the sprite sheets and writes them as PNG files.
 * Each writer makes its own Cairo surface, draws through a context, destroys that context and
 * hands the surface to save, which writes and releases it. The result is false when a write or a
 * borrowed still fails.
 */
#include "extras.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "art.h"
#include "artRegistry.h"

namespace atlasgen {

namespace {

// Takes over the surface and releases it whether or not the write worked, so callers must not use
// it afterwards.
bool save(cairo_surface_t* s, const std::string& path) {
  bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  if (!ok) std::fprintf(stderr, "atlasgen: cannot write %s\n", path.c_str());
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

bool writeAvatarMask(const std::string& path) {
  // 104 x 104 like the avatar frames, a disc of 96 inside a clear border. The coverage is both
  // the alpha and the grey level, so the mask works whether it is read by alpha or luminance.
  const int size = 104;
  cairo_surface_t* cover = cairo_image_surface_create(CAIRO_FORMAT_A8, size, size);
  cairo_t* cr = cairo_create(cover);
  cairo_arc(cr, size / 2.0, size / 2.0, 48, 0, 2 * 3.14159265358979323846);
  cairo_fill(cr);
  cairo_destroy(cr);
  // Pending drawing has to be finished before the bytes are read directly.
  cairo_surface_flush(cover);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  const unsigned char* src = cairo_image_surface_get_data(cover);
  unsigned char* dst = cairo_image_surface_get_data(out);
  // Strides are in bytes and may include padding, so rows are stepped by them, before the cast to
  // 32-bit pixels.
  int ss = cairo_image_surface_get_stride(cover), ds = cairo_image_surface_get_stride(out);
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * ds);
    for (int x = 0; x < size; ++x) {
      std::uint32_t c = src[static_cast<std::ptrdiff_t>(y) * ss + x];
      // Grey c times alpha c: a coverage of 128 gives 128 * 128 / 255 = 64 and the pixel
      // 0x80404040, while 255 stays 255.
      std::uint32_t pre = static_cast<std::uint32_t>(std::lround(c * c / 255.0));  // premultiplied grey
      row[x] = (c << 24) | (pre << 16) | (pre << 8) | pre;
    }
  }
  cairo_surface_mark_dirty(out);
  cairo_surface_destroy(cover);
  return save(out, path);
}

bool writeButtonImage(const std::string& path, bool pressed) {
  const int w = 308, h = 80;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  // Both states use the same 304 x 76 rectangle; held, only the face sinks, by 7 * 0.7 = 4.9
  // units, so swapping the images does not shift the button.
  block(cr, {2, 2, w - 4.0, h - 4.0}, pal::green, 22, 7, pressed);
  cairo_destroy(cr);
  return save(s, path);
}

bool writeLaunchImage(const std::string& path, int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(s);
  // The background is drawn for the 640 x 960 screen; scale it to cover this one.
  double k = std::max(width / 640.0, height / 960.0);
  cairo_save(cr);
  // The larger ratio wins and the overflow is cropped evenly: 768 x 1024 gives k = 1.2, a height
  // of 1152, and 64 pixels lost at both top and bottom.
  cairo_translate(cr, (width - 640 * k) / 2, (height - 960 * k) / 2);
  cairo_scale(cr, k, k);
  paintBackground(cr, {0, 0, 640, 960});
  cairo_restore(cr);
  double lw = width * 0.7, lh = lw * 92 / 264;
  cairo_translate(cr, (width - lw) / 2, height * 0.4 - lh / 2);
  cairo_scale(cr, lw / 264, lh / 92);
  paintLogo(cr, {0, 0, 264, 92});
  cairo_destroy(cr);
  return save(s, path);
}

bool writeProfilePicture(const std::string& path, int seed) {
  const int size = 100;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  static const double palette[][3] = {{0.85, 0.35, 0.30}, {0.25, 0.55, 0.85}, {0.30, 0.70, 0.40}, {0.90, 0.65, 0.20}};
  // The unsigned cast keeps the index in range for a negative seed; seeds 0 to 3 differ and 4
  // repeats the first colour.
  const double* c = palette[static_cast<unsigned>(seed) % 4];
  cairo_set_source_rgb(cr, c[0], c[1], c[2]);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.98, 0.92, 0.84);
  cairo_arc(cr, 50, 40, 20, 0, 2 * 3.14159265358979323846);
  cairo_fill(cr);
  // Angles from pi to 2 pi are the upper half, so the shoulders peak at y = 62, just below the
  // head, which ends at 60.
  cairo_arc(cr, 50, 100, 38, 3.14159265358979323846, 2 * 3.14159265358979323846);
  cairo_fill(cr);
  cairo_destroy(cr);
  return save(s, path);
}

bool writeDiscoveryIcons(const std::string& dir) {
  // Each icon borrows a still of the game's sheets, or a glyph on one of its blocks.
  struct Icon {
    const char* name;
    const char* still;  // a set of the sheets, or null for a glyph block
    Rgb back;
    // Read only when `still` is null, as is `back`.
    Glyph glyph;
  };
  const Icon icons[] = {
      {"app", nullptr, pal::green, glyph::book},
      {"web", nullptr, pal::social, glyph::bulb},
      {"tokens", "storeSmallTokenPack", {}, nullptr},
      {"noads", "storeAdsRemoval", {}, nullptr},
      {"friends", nullptr, pal::orange, glyph::cart},
  };
  const int size = 80;
  bool ok = true;
  for (const auto& icon : icons) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    if (icon.still) {
      cairo_translate(cr, 2, 2);
      // The call stands before `&& ok`, so an earlier failure does not stop the later icons from
      // being drawn.
      ok = paintStill(cr, icon.still, size - 4, size - 4) && ok;
    } else {
      const Box b{3, 2, size - 6.0, size - 6.0};
      block(cr, b, icon.back, b.w * 0.22, 4, false);
      paintGlyph(cr, icon.glyph, blockFace(b, 4, false).square(0.58), pal::white, 0.18);
    }
    cairo_destroy(cr);
    ok = save(s, dir + "/" + icon.name + ".png") && ok;
  }
  return ok;
}

}  // namespace atlasgen

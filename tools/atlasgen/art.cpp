/*
 * Finds the painter for a still picture by its name and runs it. The registry is filled once, on
 * first use, and serves each later lookup; paintStill tries the exact name first, then the name
 * without "Pressed". dimmed wraps a painter into one that draws a greyed, faded version.
 */
#include "art.h"

#include <cmath>
#include <cstdint>

#include "artRegistry.h"

namespace atlasgen {

namespace {

const Registry& registry() {
  static const Registry r = [] {
    Registry reg;
    addButtons(reg);
    addTiles(reg);
    addPanels(reg);
    addIcons(reg);
    addPictures(reg);
    return reg;
  }();
  return r;
}

// The strict > leaves out a name that is nothing but the suffix, so cutting it off never yields an
// empty name.
bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

Painter dimmed(Painter base) {
  return [base](cairo_t* cr, Box art, bool pressed) {
    int w = static_cast<int>(std::ceil(art.x + art.w)), h = static_cast<int>(std::ceil(art.y + art.h));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* c = cairo_create(s);
    base(c, art, pressed);
    cairo_destroy(c);
    // Direct pixel access needs this flush before it and the mark_dirty after it.
    cairo_surface_flush(s);
    // Towards grey, keeping a hint of the colour, then faded.
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < w; ++x) {
        std::uint32_t p = row[x];
        double a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        // Cairo's channels are premultiplied by alpha; the weights sum to 1, so no result exceeds
        // it. Opaque red (255, 0, 0) has l = 76.5 and becomes (103, 65, 65).
        double l = 0.3 * r + 0.59 * g + 0.11 * b;
        auto grey = [&](double c) { return static_cast<std::uint32_t>(std::lround(l * 0.85 + c * 0.15)); };
        row[x] = (static_cast<std::uint32_t>(a) << 24) | (grey(r) << 16) | (grey(g) << 8) | grey(b);
      }
    }
    cairo_surface_mark_dirty(s);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint_with_alpha(cr, 0.55);
    cairo_surface_destroy(s);
  };
}

bool paintStill(cairo_t* cr, const std::string& set, double width, double height) {
  const Registry& reg = registry();
  Box art{0, 0, width, height};
  auto it = reg.find(set);
  if (it != reg.end()) {
    it->second(cr, art, false);
    return true;
  }
  if (endsWith(set, "Pressed")) {
    it = reg.find(set.substr(0, set.size() - 7));
    if (it != reg.end()) {
      it->second(cr, art, true);
      return true;
    }
  }
  return false;
}

}  // namespace atlasgen

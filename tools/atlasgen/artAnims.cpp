// The six animations. Every frame is drawn from its number alone, with a fixed-seed generator
// for the particles, so the sheets come out the same on every build.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "art.h"
#include "artRegistry.h"

namespace atlasgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A small linear congruential generator: the particles differ per effect, never per build.
class Random {
 public:
  explicit Random(std::uint32_t seed) : s_(seed) {}
  double next() {
    s_ = s_ * 1664525u + 1013904223u;
    return (s_ >> 8) / 16777216.0;
  }
  double range(double a, double b) { return a + (b - a) * next(); }

 private:
  std::uint32_t s_;
};

double easeOut(double t) { return 1 - (1 - t) * (1 - t); }

// The wipe turns a white tile green from the left; its last frame is the green tile itself.
void greenTileWipe(cairo_t* cr, int n, int w, int h) {
  cairo_translate(cr, 2, 2);
  Box art{0, 0, w - 4.0, h - 4.0};
  cairo_rectangle(cr, 0, 0, art.w, art.h);
  cairo_clip(cr);
  if (n == 6) {
    paintTile(cr, art, tileFace("green"));
    return;
  }
  paintTile(cr, art, tileFace("white"));
  double edge = art.w * 1.3 * n / 6.0 - art.w * 0.15, slant = art.h * 0.3;
  cairo_save(cr);
  cairo_move_to(cr, -1, -1);
  cairo_line_to(cr, edge + slant, -1);
  cairo_line_to(cr, edge - slant, art.h + 1);
  cairo_line_to(cr, -1, art.h + 1);
  cairo_close_path(cr);
  cairo_clip(cr);
  paintTile(cr, art, tileFace("green"));
  cairo_restore(cr);
  // The bright leading edge of the wipe, only over the tile's own art.
  cairo_push_group(cr);
  cairo_move_to(cr, edge + slant - 6, 0);
  cairo_line_to(cr, edge + slant + 6, 0);
  cairo_line_to(cr, edge - slant + 6, art.h);
  cairo_line_to(cr, edge - slant - 6, art.h);
  cairo_close_path(cr);
  setColor(cr, pal::lightGreen, 0.8);
  cairo_fill(cr);
  cairo_pattern_t* band = cairo_pop_group(cr);
  roundedRect(cr, art, art.w * 0.15);
  cairo_clip(cr);
  cairo_set_source(cr, band);
  cairo_paint(cr);
  cairo_pattern_destroy(band);
}

// A glint that crosses the keyboard key lying at (224, 224), 64 x 92, frames 6 to 19.
void keyShine(cairo_t* cr, int n) {
  if (n < 6 || n > 19) return;
  Box key{226, 226, 60, 88};
  double p = (n - 6) / 13.0;
  roundedRect(cr, key, key.w * 0.16);
  cairo_clip(cr);
  double d = (key.w + key.h) * p;  // distance along x + y from the key's corner
  double cx = key.x + d / 2, cy = key.y + d / 2;
  cairo_pattern_t* g = cairo_pattern_create_linear(cx - 16, cy - 16, cx + 16, cy + 16);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 0.9, 0.75);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
  cairo_paint(cr);
}

// Fragments of a smashed key fly out from the key's centre and fall, fading.
void particleBlocks(cairo_t* cr, int n, int w, int h) {
  Random rnd(0x5eed01);
  double t = n - 1;
  for (int i = 0; i < 16; ++i) {
    double x0 = rnd.range(-24, 24), y0 = rnd.range(-36, 36);
    double vx = x0 * 0.14 + rnd.range(-1.5, 1.5), vy = rnd.range(-5.2, -2.4);
    double spin = rnd.range(-0.25, 0.25), size = rnd.range(9, 17);
    int colour = static_cast<int>(rnd.range(0, 3));
    double x = 131 + x0 + vx * t, y = 97 + y0 + vy * t + 0.22 * t * t;
    x = std::clamp(x, size, w - size);  // the speeds keep them inside; this only guards
    y = std::clamp(y, size, h - size);
    double alpha = 1 - 0.6 * t / 19;
    Rgb c = colour == 0 ? tileFace("white") : colour == 1 ? pal::beige : pal::lightBrown;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, spin * t);
    roundedRect(cr, {-size / 2, -size / 2, size, size}, size * 0.2);
    setColor(cr, c, alpha);
    cairo_fill_preserve(cr);
    setColor(cr, darker(c, 0.45), alpha * 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
}

// A golden burst: it grows, flashes to fill the frame on frame 14, then settles and glows.
void starBurst(cairo_t* cr, int n, int w, int h) {
  double cx = w / 2.0, cy = h / 2.0;
  double scale, rayAlpha;
  if (n < 14) {
    scale = 0.15 + 0.7 * easeOut(n / 13.0);
    rayAlpha = 0.9;
  } else if (n == 14) {
    scale = 1;
    rayAlpha = 1;
  } else {
    scale = 0.85 - 0.15 * (n - 14) / 20.0;
    rayAlpha = 0.9 - 0.4 * (n - 14) / 20.0;
  }
  if (n == 14) {
    // The flash: a round glow, and rays long enough to reach every edge of the frame.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, cy);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.8, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, pal::gold.r, pal::gold.g, pal::gold.b, 0);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_paint(cr);
  }
  double rot = n * 0.05;
  double reach = std::min(cx, cy) * scale;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 1, static_cast<double>(h) / w);
  double rx = cx * scale;
  for (int i = 0; i < 12; ++i) {
    double a = rot + i * kPi / 6, len = (i % 2 ? 0.62 : 0.98) * rx, half = kPi / 40;
    if (n == 14) a = i * kPi / 6, len = (i % 2 ? 0.7 : 1.2) * rx;  // square to the edges
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, len * std::cos(a - half), len * std::sin(a - half));
    cairo_line_to(cr, len * std::cos(a + half), len * std::sin(a + half));
    cairo_close_path(cr);
  }
  setColor(cr, pal::yellow, rayAlpha * 0.85);
  cairo_fill(cr);
  cairo_restore(cr);
  starPath(cr, cx, cy, reach * 0.55, reach * 0.24, rot);
  cairo_pattern_t* s = cairo_pattern_create_radial(cx, cy - reach * 0.2, 0, cx, cy, reach * 0.55);
  cairo_pattern_add_color_stop_rgb(s, 0, 1, 1, 0.85);
  cairo_pattern_add_color_stop_rgb(s, 1, pal::gold.r, pal::gold.g, pal::gold.b);
  cairo_set_source(cr, s);
  cairo_pattern_destroy(s);
  cairo_fill_preserve(cr);
  setColor(cr, darker(pal::orange, 0.2));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// Particles thrown up from the centre of a tile; they fall and fade, and the last two frames
// are empty. The screen puts the frame's top-left corner half a cell up and left of the
// cell's corner, at half scale: the cell's centre lands at one cell (46 x 45 units) in.
constexpr double kFountainX = 92, kFountainY = 90;

template <typename DrawOne>
void particleFountain(cairo_t* cr, int n, std::uint32_t seed, int count, DrawOne drawOne) {
  if (n > 22) return;
  Random rnd(seed);
  double t = n - 1, alpha = 1 - t / 22.5;
  for (int i = 0; i < count; ++i) {
    double vx = rnd.range(-3.5, 4.5), vy = rnd.range(-7.5, -2.5), size = rnd.range(9, 17),
           spin = rnd.range(-0.3, 0.3);
    int colour = static_cast<int>(rnd.range(0, 3));
    double x = kFountainX + rnd.range(-20, 20) + vx * t, y = kFountainY + rnd.range(-20, 20) + vy * t + 0.38 * t * t;
    drawOne(x, y, size, spin * t, std::atan2(vy + 0.76 * t, vx), colour, alpha);
  }
  (void)cr;
}

void starsParticles(cairo_t* cr, int n) {
  particleFountain(cr, n, 0x57a125, 14, [&](double x, double y, double size, double spin, double, int colour, double a) {
    Rgb c = colour == 0 ? pal::yellow : colour == 1 ? pal::gold : pal::white;
    starPath(cr, x, y, size * 0.6, size * 0.26, spin);
    setColor(cr, c, a);
    cairo_fill_preserve(cr);
    setColor(cr, darker(pal::orange, 0.2), a * 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  });
}

void arrowParticles(cairo_t* cr, int n) {
  particleFountain(cr, n, 0xa770e5, 12, [&](double x, double y, double size, double, double heading, int colour, double a) {
    Rgb c = colour == 0 ? pal::green : colour == 1 ? pal::lightGreen : pal::orange;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, heading);
    // A small arrow flying head first: a shaft and a triangular head, outlined.
    double s = size * 0.75;
    cairo_move_to(cr, s, 0);
    cairo_line_to(cr, s * 0.1, -s * 0.6);
    cairo_line_to(cr, s * 0.1, -s * 0.22);
    cairo_line_to(cr, -s, -s * 0.22);
    cairo_line_to(cr, -s, s * 0.22);
    cairo_line_to(cr, s * 0.1, s * 0.22);
    cairo_line_to(cr, s * 0.1, s * 0.6);
    cairo_close_path(cr);
    setColor(cr, c, a);
    cairo_fill_preserve(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, darker(c, 0.4), a);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
  });
}

}  // namespace

void paintAnimFrame(cairo_t* cr, const AnimSpec& anim, int frame, int width, int height) {
  cairo_save(cr);
  if (anim.name == "greenTileWipe") greenTileWipe(cr, frame, width, height);
  else if (anim.name == "effect_buttonKBoardShine") keyShine(cr, frame);
  else if (anim.name == "effect_buttonKBoardParticleBlocks") particleBlocks(cr, frame, width, height);
  else if (anim.name == "animStarBurst") starBurst(cr, frame, width, height);
  else if (anim.name == "starsParticles") starsParticles(cr, frame);
  else if (anim.name == "arrowParticles") arrowParticles(cr, frame);
  cairo_restore(cr);
}

}  // namespace atlasgen

/*
 * Builds the artwork from Cairo paths: colour arithmetic, raised and sunken surfaces, and
 * single-colour glyphs. The surfaces choose their own colours and are layered from back to front,
 * while a glyph draws in whatever source is current, which lets paintGlyph run the same function
 * once for the shadow and once for the face. Shapes are placed relative to a Box with y growing
 * downward, so increasing angles turn clockwise. Line settings and the fill rule stay on the
 * context after a call unless a save and restore surrounds them, so drawing code must set, or put
 * back, what it depends on.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>

namespace atlasgen {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Strokes and consumes the current path. The round cap and join stay set afterwards, which is why
// lock and letterF ask for butt caps themselves.
void strokeRound(cairo_t* cr, double width) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}
}  // namespace

// Linear per channel: t = 0 gives a, 1 gives b, and 0.25 between 0.2 and 1.0 gives 0.4. Nothing is
// clamped, so t outside 0 to 1 overshoots.
Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighter(Rgb c, double t) { return mix(c, pal::white, t); }
Rgb darker(Rgb c, double t) { return mix(c, rgb255(0, 0, 0), t); }

// Keeps the centre of the box, so a factor below 1 shrinks the square evenly from all sides.
Box Box::square(double f) const {
  double s = side() * f;
  return {cx() - s / 2, cy() - s / 2, s, s};
}

void setColor(cairo_t* cr, Rgb c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Only adds a path; the caller fills, strokes or clips it. The corners run clockwise, which shapes
// that cut holes by winding direction rely on, and the new sub-path lets several rectangles share
// one fill without a joining line.
void roundedRect(cairo_t* cr, Box b, double r) {
  // A radius too large for the box becomes a pill end: 30 on a 100 x 20 box is cut to 10.
  r = std::min({r, b.w / 2, b.h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, b.x + b.w - r, b.y + r, r, -kPi / 2, 0);
  cairo_arc(cr, b.x + b.w - r, b.y + b.h - r, r, 0, kPi / 2);
  cairo_arc(cr, b.x + r, b.y + b.h - r, r, kPi / 2, kPi);
  cairo_arc(cr, b.x + r, b.y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Sets the source and leaves the current path alone, so it can be called between building a path
// and filling it. Destroying the pattern drops only this function's reference; the context holds
// its own.
void verticalGradient(cairo_t* cr, Box b, Rgb top, Rgb bottom, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

Box blockFace(Box b, double depth, bool pressed) {
  // Pressed, the face keeps its size and moves down 70% of the depth: with a depth of 10 it drops
  // 7 and 3 units of the side still show below.
  double sink = pressed ? depth * 0.7 : 0;
  return {b.x, b.y + sink, b.w, b.h - depth};
}

// Paints the side, the face over it, the shading clipped to the face, then the outline. Callers
// that place a glyph should take the same depth and pressed state to blockFace so that it follows
// the face.
void block(cairo_t* cr, Box b, Rgb base, double radius, double depth, bool pressed) {
  Box side{b.x, b.y + depth, b.w, b.h - depth};
  Box face = blockFace(b, depth, pressed);
  // The side: the block's thickness, darker and slightly warm.
  roundedRect(cr, side, radius);
  setColor(cr, darker(base, 0.38));
  cairo_fill(cr);
  // The face: light at the top when raised; pressed, flatter and a shade darker.
  roundedRect(cr, face, radius);
  if (pressed)
    verticalGradient(cr, face, darker(base, 0.16), darker(base, 0.04));
  else
    verticalGradient(cr, face, lighter(base, 0.32), base);
  cairo_fill(cr);
  // The clip keeps the shading inside the face; it must be undone before the outline, which also
  // runs around the side.
  cairo_save(cr);
  roundedRect(cr, face, radius);
  cairo_clip(cr);
  if (pressed) {
    // Inner shadow along the top edge: the face sits below the rim.
    Box top{face.x, face.y - 2, face.w, face.h + 2};
    roundedRect(cr, top, radius);
    setColor(cr, rgb255(0, 0, 0), 0.22);
    cairo_set_line_width(cr, std::max(3.0, depth * 0.8));
    cairo_stroke(cr);
  } else {
    // Bevel: a light rim at the top and a soft gloss over the upper half.
    Box rim = face.inset(1.5);
    // The radius shrinks by the same 1.5 as the box to keep the corners concentric, and stops at 0
    // for nearly square corners.
    roundedRect(cr, rim, std::max(0.0, radius - 1.5));
    cairo_pattern_t* p = cairo_pattern_create_linear(0, face.y, 0, face.y + face.h);
    // Fading the white to nothing at the bottom makes the rim read as light from above rather than
    // as a full border.
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.75);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.1);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    Box gloss{face.x + 3, face.y + 3, face.w - 6, face.h * 0.42};
    roundedRect(cr, gloss, std::max(0.0, radius - 3));
    cairo_pattern_t* g = cairo_pattern_create_linear(0, gloss.y, 0, gloss.y + gloss.h);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.28);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.04);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  // A thin outline keeps the shape crisp on any background.
  double top = face.y;
  // Runs from the top of the face to the bottom of the side, so it gets shorter when pressed. The
  // 0.75 inset is half the line width and keeps the stroke within the box.
  roundedRect(cr, {b.x + 0.75, top + 0.75, b.w - 1.5, b.y + b.h - top - 1.5}, radius);
  setColor(cr, darker(base, 0.55), 0.55);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void roundBlock(cairo_t* cr, Box b, Rgb base, double depth, bool pressed) {
  // The radius is half the full width, but the face is lower by `depth`, so roundedRect cuts it
  // down: a 60 square with depth 6 has a 60 x 54 face with radius 27, slightly wider than a
  // circle.
  Box s = b.square();
  block(cr, s, base, s.w / 2, depth, pressed);
}

// The border colour first fills the whole box and the opaque fill then hides all but a rim. To
// fade a panel, fade the finished result as a group, as scorePill does, or the border colour would
// show through the middle.
void panel(cairo_t* cr, Box b, Rgb fill, Rgb border, double radius, double borderWidth) {
  roundedRect(cr, b, radius);
  setColor(cr, border);
  cairo_fill(cr);
  Box in = b.inset(borderWidth);
  // A radius of 10 with a border of 3 gives 7 here, and 5.5 for the highlight, which keeps the
  // curves parallel.
  double r = std::max(0.0, radius - borderWidth);
  roundedRect(cr, in, r);
  verticalGradient(cr, in, lighter(fill, 0.25), fill);
  cairo_fill(cr);
  roundedRect(cr, in.inset(1.5), std::max(0.0, r - 1.5));
  setColor(cr, pal::white, 0.35);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void well(cairo_t* cr, Box b, Rgb fill, double radius) {
  roundedRect(cr, b, radius);
  // Dark at the top and plain at the bottom, the reverse of a raised block, which makes the
  // surface look sunken.
  verticalGradient(cr, b, darker(fill, 0.18), fill);
  cairo_fill(cr);
  cairo_save(cr);
  roundedRect(cr, b, radius);
  cairo_clip(cr);
  // With a 5-wide line, this offset box leaves 2.5 units of shadow inside the top edge, 0.5 at the
  // sides and none at the bottom, where the line lies 4 units outside the clip.
  roundedRect(cr, {b.x - 2, b.y, b.w + 4, b.h + 4}, radius);
  setColor(cr, rgb255(0, 0, 0), 0.22);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  cairo_restore(cr);
  roundedRect(cr, b.inset(0.75), radius);
  setColor(cr, pal::white, 0.35);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void ring(cairo_t* cr, Box b, Rgb base, double thickness) {
  Box s = b.square();
  // The thickness must stay below half the side of the square, or no inner radius is left.
  double cx = s.cx(), cy = s.cy(), ro = s.w / 2, ri = ro - thickness;
  // Even-odd filling turns the inner circle into a hole although both arcs run the same way. The
  // rule persists on the context, so it is set back to winding after the fill.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_arc(cr, cx, cy, ro, 0, 2 * kPi);
  // Without a new sub-path, the second arc would be joined to the first by a straight line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, ri, 0, 2 * kPi);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, s.y, 0, s.y + s.h);
  Rgb top = lighter(base, 0.35), bottom = darker(base, 0.25);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // Bevel: light on the outer top, shadow on the inner top edge.
  cairo_arc(cr, cx, cy, ro - 1.5, kPi * 1.05, kPi * 1.95);
  // The arc covers the upper half, stopping 9 degrees short of the horizontal at each end.
  setColor(cr, pal::white, 0.55);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, ri + 1, kPi * 1.1, kPi * 1.9);
  setColor(cr, rgb255(0, 0, 0), 0.25);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Both outlines lie inside the band: for an outer radius of 50 and a thickness of 10 they run at
  // 49.25 and 40.75.
  cairo_arc(cr, cx, cy, ro - 0.75, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, ri + 0.75, 0, 2 * kPi);
  setColor(cr, darker(base, 0.5), 0.6);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// Calls the glyph twice, so a glyph has to draw the same shape each time from its box and the
// current source. `shadow` is an opacity, multiplied by alpha so that both fade together; 0 skips
// the first pass.
void paintGlyph(cairo_t* cr, Glyph g, Box b, Rgb colour, double shadow, double alpha) {
  if (shadow > 0) {
    cairo_save(cr);
    // The shadow falls 4% of the side, but at least 1 unit: 2 for a side of 50, and 1 rather than
    // 0.8 for a side of 20.
    cairo_translate(cr, 0, std::max(1.0, b.side() * 0.04));
    setColor(cr, rgb255(0, 0, 0), shadow * alpha);
    g(cr, b);
    cairo_restore(cr);
  }
  setColor(cr, colour, alpha);
  g(cr, b);
}

// Adds ten points 36 degrees apart, alternating between the outer and inner radius. The first
// points straight up, turned by `rotation` in radians; filling is left to the caller.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double rotation) {
  for (int i = 0; i < 10; ++i) {
    double a = -kPi / 2 + rotation + i * kPi / 5;
    double r = (i % 2 == 0) ? outer : inner;
    double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

namespace glyph {

void check(cairo_t* cr, Box b) {
  Box s = b.square();
  cairo_move_to(cr, s.x + s.w * 0.14, s.y + s.h * 0.55);
  cairo_line_to(cr, s.x + s.w * 0.40, s.y + s.h * 0.80);
  cairo_line_to(cr, s.x + s.w * 0.88, s.y + s.h * 0.22);
  strokeRound(cr, s.w * 0.17);
}

void cross(cairo_t* cr, Box b) {
  Box s = b.square();
  double a = 0.2, z = 0.8;
  cairo_move_to(cr, s.x + s.w * a, s.y + s.h * a);
  cairo_line_to(cr, s.x + s.w * z, s.y + s.h * z);
  cairo_move_to(cr, s.x + s.w * z, s.y + s.h * a);
  cairo_line_to(cr, s.x + s.w * a, s.y + s.h * z);
  // One stroke for both bars keeps a translucent colour from doubling where they cross.
  strokeRound(cr, s.w * 0.16);
}

namespace {
// A fat arrow pointing right inside the unit square, then rotated.
void arrow(cairo_t* cr, Box b, double angle) {
  Box s = b.square();
  cairo_save(cr);
  cairo_translate(cr, s.cx(), s.cy());
  cairo_rotate(cr, angle);
  cairo_scale(cr, s.w, s.h);
  cairo_move_to(cr, -0.42, -0.14);
  cairo_line_to(cr, 0.02, -0.14);
  cairo_line_to(cr, 0.02, -0.36);
  cairo_line_to(cr, 0.44, 0);
  cairo_line_to(cr, 0.02, 0.36);
  cairo_line_to(cr, 0.02, 0.14);
  cairo_line_to(cr, -0.42, 0.14);
  cairo_close_path(cr);
  // The path is not part of the saved state, so the turned arrow survives the restore and is
  // filled afterwards.
  cairo_restore(cr);
  cairo_fill(cr);
}
}  // namespace

void arrowRight(cairo_t* cr, Box b) { arrow(cr, b, 0); }
void arrowLeft(cairo_t* cr, Box b) { arrow(cr, b, kPi); }
// With y pointing down, a positive quarter turn takes the right-pointing arrow downwards.
void arrowDown(cairo_t* cr, Box b) { arrow(cr, b, kPi / 2); }
void arrowUp(cairo_t* cr, Box b) { arrow(cr, b, -kPi / 2); }

void play(cairo_t* cr, Box b) {
  Box s = b.square();
  double r = s.w * 0.06;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, s.x + s.w * 0.28, s.y + s.h * 0.16);
  cairo_line_to(cr, s.x + s.w * 0.84, s.y + s.h * 0.5);
  cairo_line_to(cr, s.x + s.w * 0.28, s.y + s.h * 0.84);
  cairo_close_path(cr);
  // The path is kept for a stroke with round joins, which rounds the corners and widens the
  // triangle by r on every side.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, r * 2);
  cairo_stroke(cr);
}

void pause(cairo_t* cr, Box b) {
  Box s = b.square();
  roundedRect(cr, {s.x + s.w * 0.2, s.y + s.h * 0.15, s.w * 0.22, s.h * 0.7}, s.w * 0.05);
  roundedRect(cr, {s.x + s.w * 0.58, s.y + s.h * 0.15, s.w * 0.22, s.h * 0.7}, s.w * 0.05);
  cairo_fill(cr);
}

void skip(cairo_t* cr, Box b) {
  Box s = b.square();
  // The second chevron starts at 0.48 of the width, exactly where the tip of the first one ends.
  for (double off : {0.0, 0.3}) {
    cairo_move_to(cr, s.x + s.w * (0.18 + off), s.y + s.h * 0.22);
    cairo_line_to(cr, s.x + s.w * (0.48 + off), s.y + s.h * 0.5);
    cairo_line_to(cr, s.x + s.w * (0.18 + off), s.y + s.h * 0.78);
  }
  strokeRound(cr, s.w * 0.14);
}

void gear(cairo_t* cr, Box b) {
  Box s = b.square();
  double cx = s.cx(), cy = s.cy(), ro = s.w * 0.48, rt = s.w * 0.36, rh = s.w * 0.15;
  const int teeth = 8;
  for (int i = 0; i < teeth * 4; ++i) {
    double a = i * 2 * kPi / (teeth * 4);
    // Four points per tooth: steps 1 and 2 lie on the outer radius, 0 and 3 on the root, which
    // gives 32 points 11.25 degrees apart.
    double r = (i % 4 == 1 || i % 4 == 2) ? ro : rt;
    double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  // Running against the clockwise outline cancels the winding count, so the hub stays open.
  cairo_arc_negative(cr, cx, cy, rh, 0, -2 * kPi);
  cairo_fill(cr);
}

void question(cairo_t* cr, Box b) {
  // Taller than wide, as the mark is; fills a narrow box's height.
  double w = std::min(b.w, b.h * 0.72), h = w / 0.72;
  // Width and height keep the ratio 0.72, centred: a 100 x 50 box gives 36 x 50, and a 40 x 100
  // box gives 40 x 55.6.
  Box s{b.cx() - w / 2, b.cy() - h / 2, w, h};
  double cx = s.cx();
  double t = s.w * 0.2;
  // The centre sits half a line width plus the radius below the top, so the outer edge of the
  // stroke just touches it.
  cairo_arc(cr, cx, s.y + t / 2 + s.w * 0.3, s.w * 0.3, -kPi * 1.05, kPi * 0.3);
  cairo_line_to(cr, cx, s.y + s.h * 0.58);
  cairo_line_to(cr, cx, s.y + s.h * 0.64);
  strokeRound(cr, t);
  cairo_arc(cr, cx, s.y + s.h - s.w * 0.13, s.w * 0.13, 0, 2 * kPi);
  cairo_fill(cr);
}

void info(cairo_t* cr, Box b) {
  double w = std::min(b.w, b.h * 0.45);
  double cx = b.cx();
  cairo_arc(cr, cx, b.y + w * 0.5, w * 0.36, 0, 2 * kPi);
  cairo_fill(cr);
  roundedRect(cr, {cx - w * 0.3, b.y + b.h * 0.36, w * 0.6, b.h * 0.64}, w * 0.12);
  cairo_fill(cr);
}

// Sized from the height and anchored at the left; only the sound waves respond to the width.
void speaker(cairo_t* cr, Box b) {
  double h = b.h, x = b.x, y = b.y;
  cairo_move_to(cr, x, y + h * 0.32);
  cairo_line_to(cr, x + h * 0.3, y + h * 0.32);
  cairo_line_to(cr, x + h * 0.62, y + h * 0.04);
  cairo_line_to(cr, x + h * 0.62, y + h * 0.96);
  cairo_line_to(cr, x + h * 0.3, y + h * 0.68);
  cairo_line_to(cr, x, y + h * 0.68);
  cairo_close_path(cr);
  cairo_fill(cr);
  double cx = x + h * 0.62, cy = y + h * 0.5;
  for (double r : {0.28, 0.5}) {
    double rr = h * r;
    // Pulls a wave back when it would cross the right edge: in a 100 x 100 box the second radius
    // drops from 50 to 100 - 62 - 6 = 32. The box must be wider than 0.68 of its height for this
    // to stay positive.
    if (cx + rr > b.x + b.w) rr = b.x + b.w - cx - h * 0.06;
    cairo_arc(cr, cx, cy, rr, -kPi / 3.2, kPi / 3.2);
    strokeRound(cr, h * 0.1);
  }
}

void note(cairo_t* cr, Box b) {
  Box s = b;
  double hr = s.w * 0.2;
  cairo_save(cr);
  cairo_translate(cr, s.x + s.w * 0.26, s.y + s.h * 0.8);
  // Stretches the circle into an oval head; the restore puts the scale back but keeps the path.
  cairo_scale(cr, 1.25, 1);
  cairo_arc(cr, 0, 0, hr, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, s.x + s.w * 0.74, s.y + s.h * 0.68);
  cairo_scale(cr, 1.25, 1);
  cairo_arc(cr, 0, 0, hr, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_fill(cr);
  double t = s.w * 0.1;
  // The stem's right side is flush with the head's: at a width of 100 the first head ends at 51
  // and the stem spans 41 to 51. The second pair follows the same rule, and the beam spans both
  // stems.
  cairo_rectangle(cr, s.x + s.w * 0.26 + hr * 1.25 - t, s.y + s.h * 0.15, t, s.h * 0.66);
  cairo_rectangle(cr, s.x + s.w * 0.74 + hr * 1.25 - t, s.y + s.h * 0.05, t, s.h * 0.64);
  cairo_fill(cr);
  cairo_move_to(cr, s.x + s.w * 0.26 + hr * 1.25 - t, s.y + s.h * 0.15);
  cairo_line_to(cr, s.x + s.w * 0.74 + hr * 1.25, s.y + s.h * 0.02);
  cairo_line_to(cr, s.x + s.w * 0.74 + hr * 1.25, s.y + s.h * 0.2);
  cairo_line_to(cr, s.x + s.w * 0.26 + hr * 1.25 - t, s.y + s.h * 0.33);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void lock(cairo_t* cr, Box b) {
  Box s = b;
  double bw = s.w * 0.84, bh = s.h * 0.52;
  Box body{s.cx() - bw / 2, s.y + s.h - bh, bw, bh};
  cairo_arc(cr, s.cx(), s.y + s.h * 0.36, s.w * 0.27, kPi, 2 * kPi);
  // The legs run 2 units into the body so that no gap shows between them.
  cairo_line_to(cr, s.cx() + s.w * 0.27, body.y + 2);
  cairo_move_to(cr, s.cx() - s.w * 0.27, body.y + 2);
  cairo_line_to(cr, s.cx() - s.w * 0.27, s.y + s.h * 0.36);
  cairo_set_line_width(cr, s.w * 0.13);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_stroke(cr);
  roundedRect(cr, body, s.w * 0.1);
  cairo_new_sub_path(cr);
  // Drawn against the direction of the body, the keyhole becomes a hole in the same fill.
  cairo_arc_negative(cr, s.cx(), body.y + bh * 0.42, s.w * 0.08, 0, -2 * kPi);
  cairo_fill(cr);
}

void house(cairo_t* cr, Box b) {
  Box s = b.square();
  cairo_move_to(cr, s.x + s.w * 0.5, s.y + s.h * 0.06);
  cairo_line_to(cr, s.x + s.w * 0.98, s.y + s.h * 0.48);
  cairo_line_to(cr, s.x + s.w * 0.84, s.y + s.h * 0.48);
  cairo_line_to(cr, s.x + s.w * 0.84, s.y + s.h * 0.96);
  cairo_line_to(cr, s.x + s.w * 0.6, s.y + s.h * 0.96);
  // The outline steps in around the doorway, so what lies behind the glyph shows through it.
  cairo_line_to(cr, s.x + s.w * 0.6, s.y + s.h * 0.66);
  cairo_line_to(cr, s.x + s.w * 0.4, s.y + s.h * 0.66);
  cairo_line_to(cr, s.x + s.w * 0.4, s.y + s.h * 0.96);
  cairo_line_to(cr, s.x + s.w * 0.16, s.y + s.h * 0.96);
  cairo_line_to(cr, s.x + s.w * 0.16, s.y + s.h * 0.48);
  cairo_line_to(cr, s.x + s.w * 0.02, s.y + s.h * 0.48);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void star(cairo_t* cr, Box b) {
  Box s = b.square();
  // The lower points reach only cos 36 degrees of the radius, about 0.405 of the side against 0.5
  // above; moving the centre down by 0.04 balances the star in its box.
  starPath(cr, s.cx(), s.cy() + s.h * 0.04, s.w * 0.5, s.w * 0.21);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_fill(cr);
}

void flag(cairo_t* cr, Box b) {
  double t = b.w * 0.13;
  cairo_rectangle(cr, b.x + b.w * 0.08, b.y + b.h * 0.04, t, b.h * 0.94);
  cairo_fill(cr);
  double x0 = b.x + b.w * 0.08 + t;
  cairo_move_to(cr, x0, b.y + b.h * 0.06);
  cairo_curve_to(cr, x0 + b.w * 0.3, b.y, x0 + b.w * 0.45, b.y + b.h * 0.14, b.x + b.w * 0.96,
                 b.y + b.h * 0.08);
  cairo_line_to(cr, b.x + b.w * 0.96, b.y + b.h * 0.5);
  // The lower edge is the upper curve shifted down by 0.42 of the height and traced backwards, so
  // the cloth has an even depth.
  cairo_curve_to(cr, x0 + b.w * 0.45, b.y + b.h * 0.56, x0 + b.w * 0.3, b.y + b.h * 0.42, x0,
                 b.y + b.h * 0.48);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void document(cairo_t* cr, Box b) {
  double fold = std::min(b.w, b.h) * 0.3;
  cairo_move_to(cr, b.x, b.y);
  cairo_line_to(cr, b.x + b.w - fold, b.y);
  cairo_line_to(cr, b.x + b.w, b.y + fold);
  cairo_line_to(cr, b.x + b.w, b.y + b.h);
  cairo_line_to(cr, b.x, b.y + b.h);
  cairo_close_path(cr);
  // Text lines cut out of the page.
  int lines = b.h > b.w ? 4 : 3;
  for (int i = 0; i < lines; ++i) {
    // The lines share 0.52 of the height: four lines start at 0.34, 0.47, 0.60 and 0.73.
    double ly = b.y + b.h * (0.34 + i * (0.52 / lines));
    double lw = (i == lines - 1) ? 0.45 : 0.66;
    cairo_new_sub_path(cr);
    cairo_rectangle(cr, b.x + b.w * 0.17 + b.w * lw, ly, -b.w * lw, std::max(2.0, b.h * 0.07));
  }
  // Even-odd filling makes the line rectangles holes in the page; the winding rule is put back for
  // later shapes.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void eye(cairo_t* cr, Box b) {
  double cx = b.cx(), cy = b.cy();
  cairo_move_to(cr, b.x, cy);
  // The control points lie outside the box, but the curve does not: the lid peaks about 0.035 of
  // the height below the top edge.
  cairo_curve_to(cr, b.x + b.w * 0.25, b.y - b.h * 0.12, b.x + b.w * 0.75, b.y - b.h * 0.12,
                 b.x + b.w, cy);
  cairo_curve_to(cr, b.x + b.w * 0.75, b.y + b.h * 1.12, b.x + b.w * 0.25, b.y + b.h * 1.12, b.x,
                 cy);
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  // The reversed circle opens a ring in the eye, and the forward circle after it fills the pupil
  // again.
  cairo_arc_negative(cr, cx, cy, b.h * 0.3, 0, -2 * kPi);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, b.h * 0.16, 0, 2 * kPi);
  cairo_fill(cr);
}

void bars(cairo_t* cr, Box b) {
  // Four bars and three gaps fill the width exactly: at 100 the gap is 8 and each bar 19, so the
  // last spans 81 to 100.
  double gap = b.w * 0.08, bw = (b.w - 3 * gap) / 4;
  const double hs[] = {0.4, 0.65, 0.5, 0.95};
  for (int i = 0; i < 4; ++i) {
    double h = b.h * hs[i];
    roundedRect(cr, {b.x + i * (bw + gap), b.y + b.h - h, bw, h}, bw * 0.2);
  }
  cairo_fill(cr);
}

void hourglass(cairo_t* cr, Box b) {
  double t = b.h * 0.1;
  roundedRect(cr, {b.x, b.y, b.w, t}, t * 0.4);
  roundedRect(cr, {b.x, b.y + b.h - t, b.w, t}, t * 0.4);
  cairo_fill(cr);
  double x0 = b.x + b.w * 0.12, x1 = b.x + b.w * 0.88, cx = b.cx(), cy = b.cy();
  cairo_move_to(cr, x0, b.y + t);
  cairo_line_to(cr, x1, b.y + t);
  // Each side narrows to 0.08 of the width from the centre, leaving a neck 0.16 wide; the left
  // side mirrors this on the way back up.
  cairo_curve_to(cr, x1, cy - b.h * 0.1, cx + b.w * 0.08, cy - b.h * 0.04, cx + b.w * 0.08, cy);
  cairo_curve_to(cr, cx + b.w * 0.08, cy + b.h * 0.04, x1, cy + b.h * 0.1, x1, b.y + b.h - t);
  cairo_line_to(cr, x0, b.y + b.h - t);
  cairo_curve_to(cr, x0, cy + b.h * 0.1, cx - b.w * 0.08, cy + b.h * 0.04, cx - b.w * 0.08, cy);
  cairo_curve_to(cr, cx - b.w * 0.08, cy - b.h * 0.04, x0, cy - b.h * 0.1, x0, b.y + t);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void book(cairo_t* cr, Box b) {
  Box s = b.square();
  double cx = s.cx();
  // `side` mirrors one page into the other. The two outlines run in opposite directions but only
  // touch at the spine, so a single fill paints both.
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, cx, s.y + s.h * 0.2);
    cairo_curve_to(cr, cx + side * s.w * 0.18, s.y + s.h * 0.08, cx + side * s.w * 0.36,
                   s.y + s.h * 0.08, cx + side * s.w * 0.5, s.y + s.h * 0.14);
    cairo_line_to(cr, cx + side * s.w * 0.5, s.y + s.h * 0.86);
    cairo_curve_to(cr, cx + side * s.w * 0.36, s.y + s.h * 0.8, cx + side * s.w * 0.18,
                   s.y + s.h * 0.8, cx + side * s.w * 0.04, s.y + s.h * 0.92);
    cairo_line_to(cr, cx + side * s.w * 0.04, s.y + s.h * 0.22);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
}

void letterF(cairo_t* cr, Box b) {
  Box s = b.square();
  double t = s.w * 0.2;
  double x = s.x + s.w * 0.36;
  cairo_move_to(cr, x, s.y + s.h);
  cairo_line_to(cr, x, s.y + s.h * 0.32);
  cairo_arc(cr, x + s.w * 0.26, s.y + s.h * 0.32, s.w * 0.26, kPi, kPi * 1.5);
  cairo_line_to(cr, s.x + s.w * 0.8, s.y + s.h * 0.06);
  cairo_set_line_width(cr, t);
  // A butt cap ends the stem exactly at the bottom of the box, where a round one would stick out
  // by 0.1 of the side.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_stroke(cr);
  cairo_rectangle(cr, s.x + s.w * 0.2, s.y + s.h * 0.4, s.w * 0.56, t * 0.85);
  cairo_fill(cr);
}

void backspace(cairo_t* cr, Box b) {
  Box s = b;
  double h = s.h;
  // Drawn in a group so that the cut-out cross only removes the glyph, not what lies below.
  cairo_push_group(cr);
  cairo_move_to(cr, s.x, s.cy());
  cairo_line_to(cr, s.x + h * 0.45, s.y);
  cairo_line_to(cr, s.x + s.w, s.y);
  cairo_line_to(cr, s.x + s.w, s.y + h);
  cairo_line_to(cr, s.x + h * 0.45, s.y + h);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
  // Centres the cross at 45% of the part behind the pointed end: for 100 x 60 that is 27 + 73 *
  // 0.45, about 59.9.
  double cx = s.x + h * 0.45 + (s.w - h * 0.45) * 0.45, cy = s.cy(), r = h * 0.2;
  cairo_move_to(cr, cx - r, cy - r);
  cairo_line_to(cr, cx + r, cy + r);
  cairo_move_to(cr, cx + r, cy - r);
  cairo_line_to(cr, cx - r, cy + r);
  // The cut-out operator removes as much as the source is opaque, so full alpha is needed even if
  // the glyph's colour is translucent.
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  strokeRound(cr, h * 0.13);
  cairo_restore(cr);
  // Popping restores the state from before the push but leaves the group as the source, so the
  // caller's colour must be set again before further drawing.
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
}

void person(cairo_t* cr, Box b) {
  Box s = b.square();
  cairo_arc(cr, s.cx(), s.y + s.h * 0.36, s.w * 0.2, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_move_to(cr, s.x + s.w * 0.1, s.y + s.h);
  // The curve peaks at about 0.715 of the height, which leaves a gap below the head, whose lower
  // edge is at 0.56.
  cairo_curve_to(cr, s.x + s.w * 0.1, s.y + s.h * 0.62, s.x + s.w * 0.9, s.y + s.h * 0.62,
                 s.x + s.w * 0.9, s.y + s.h);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void magnifier(cairo_t* cr, Box b) {
  Box s = b.square();
  double r = s.w * 0.27, cx = s.x + s.w * 0.4, cy = s.y + s.h * 0.4;
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_set_line_width(cr, s.w * 0.11);
  cairo_stroke(cr);
  // The handle begins within the ring's stroke, about 0.305 of the side from the centre; its round
  // cap reaches in to 0.23, short of the lens edge at 0.215.
  cairo_move_to(cr, cx + r * 0.8, cy + r * 0.8);
  cairo_line_to(cr, s.x + s.w * 0.88, s.y + s.h * 0.88);
  strokeRound(cr, s.w * 0.15);
}

void bulb(cairo_t* cr, Box b) {
  Box s = b.square();
  double cx = s.cx(), r = s.w * 0.3, cy = s.y + s.h * 0.36;
  // Goes over the top from lower left to lower right, leaving the bottom quarter open for the
  // tapering neck.
  cairo_arc(cr, cx, cy, r, kPi * 0.75, kPi * 2.25);
  cairo_line_to(cr, cx + r * 0.45, s.y + s.h * 0.72);
  cairo_line_to(cr, cx - r * 0.45, s.y + s.h * 0.72);
  cairo_close_path(cr);
  cairo_fill(cr);
  roundedRect(cr, {cx - r * 0.5, s.y + s.h * 0.76, r, s.h * 0.08}, s.h * 0.03);
  roundedRect(cr, {cx - r * 0.4, s.y + s.h * 0.87, r * 0.8, s.h * 0.08}, s.h * 0.03);
  cairo_fill(cr);
}

void hammer(cairo_t* cr, Box b) {
  Box s = b.square();
  cairo_save(cr);
  cairo_translate(cr, s.cx(), s.cy());
  // The hammer is described upright around the origin; this turn carries its head to the upper
  // left.
  cairo_rotate(cr, -kPi / 4);
  double w = s.w;
  roundedRect(cr, {-w * 0.06, -w * 0.2, w * 0.12, w * 0.68}, w * 0.04);
  cairo_fill(cr);
  roundedRect(cr, {-w * 0.3, -w * 0.42, w * 0.6, w * 0.24}, w * 0.05);
  cairo_fill(cr);
  cairo_restore(cr);
}

void share(cairo_t* cr, Box b) {
  Box s = b.square();
  double r = s.w * 0.13;
  double ax = s.x + s.w * 0.76, ay = s.y + s.h * 0.2, bx = s.x + s.w * 0.24, by = s.cy(),
         cx = ax, cy = s.y + s.h * 0.8;
  cairo_move_to(cr, ax, ay);
  cairo_line_to(cr, bx, by);
  cairo_line_to(cr, cx, cy);
  cairo_set_line_width(cr, s.w * 0.08);
  cairo_stroke(cr);
  // The discs come after the lines to cover their butt ends and the sharp bend.
  for (auto [x, y] : {std::pair{ax, ay}, std::pair{bx, by}, std::pair{cx, cy}}) {
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

void cart(cairo_t* cr, Box b) {
  Box s = b.square();
  cairo_move_to(cr, s.x + s.w * 0.04, s.y + s.h * 0.18);
  cairo_line_to(cr, s.x + s.w * 0.2, s.y + s.h * 0.18);
  cairo_line_to(cr, s.x + s.w * 0.32, s.y + s.h * 0.66);
  cairo_line_to(cr, s.x + s.w * 0.82, s.y + s.h * 0.66);
  cairo_line_to(cr, s.x + s.w * 0.94, s.y + s.h * 0.32);
  // The open end stops on the slanted post, so the basket looks closed without another segment.
  cairo_line_to(cr, s.x + s.w * 0.25, s.y + s.h * 0.32);
  strokeRound(cr, s.w * 0.09);
  cairo_arc(cr, s.x + s.w * 0.38, s.y + s.h * 0.84, s.w * 0.08, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_arc(cr, s.x + s.w * 0.76, s.y + s.h * 0.84, s.w * 0.08, 0, 2 * kPi);
  cairo_fill(cr);
}

void revert(cairo_t* cr, Box b) {
  Box s = b.square();
  double cx = s.cx(), cy = s.cy(), r = s.w * 0.34;
  cairo_arc(cr, cx, cy, r, kPi * 0.2, kPi * 1.65);
  cairo_set_line_width(cr, s.w * 0.12);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  double a = kPi * 1.65;
  double tx = cx + r * std::cos(a), ty = cy + r * std::sin(a);
  // These offsets fit the direction of the arc at its end angle; a different angle needs different
  // offsets.
  cairo_move_to(cr, tx + s.w * 0.2, ty - s.w * 0.02);
  cairo_line_to(cr, tx - s.w * 0.04, ty + s.w * 0.2);
  cairo_line_to(cr, tx - s.w * 0.08, ty - s.w * 0.12);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void plus(cairo_t* cr, Box b) {
  Box s = b.square();
  cairo_move_to(cr, s.cx(), s.y + s.h * 0.15);
  cairo_line_to(cr, s.cx(), s.y + s.h * 0.85);
  cairo_move_to(cr, s.x + s.w * 0.15, s.cy());
  cairo_line_to(cr, s.x + s.w * 0.85, s.cy());
  strokeRound(cr, s.w * 0.16);
}

void dots(cairo_t* cr, Box b) {
  // Limiting the radius to a sixth of the width keeps the dots from overlapping: a 60 x 10 box
  // gives radius 5 with centres at 10, 30 and 50.
  double r = std::min(b.h / 2, b.w / 6);
  for (int i = 0; i < 3; ++i) {
    cairo_arc(cr, b.x + b.w * (1 + 2 * i) / 6.0, b.cy(), r, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

}  // namespace glyph

}  // namespace atlasgen

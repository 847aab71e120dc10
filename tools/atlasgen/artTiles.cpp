// Letter tiles, board cells, the cursor and the small score pieces.
#include <algorithm>
#include <cmath>

#include "artRegistry.h"

namespace atlasgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

Rgb tileFace(const std::string& kind) {
  if (kind == "green") return pal::green;
  if (kind == "orange") return pal::orange;
  if (kind == "grey") return pal::grey;
  return lighter(pal::cream, 0.55);
}

void paintTile(cairo_t* cr, Box b, Rgb colour) {
  block(cr, b, colour, b.w * 0.15, std::max(3.0, b.h * 0.07), false);
}

namespace {

Painter tile(Rgb colour) {
  return [colour](cairo_t* cr, Box b, bool) { paintTile(cr, b, colour); };
}

Painter cell(Rgb colour) {
  return [colour](cairo_t* cr, Box b, bool) { well(cr, b, colour, b.w * 0.15); };
}

void warningCell(cairo_t* cr, Box b, bool) {
  const double r = b.w * 0.15;
  well(cr, b, mix(pal::red, pal::orange, 0.15), r);
  roundedRect(cr, b.inset(3), r - 3);
  setColor(cr, lighter(pal::red, 0.45));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

void selectionBox(cairo_t* cr, Box b, bool) {
  double r = b.w * 0.16;
  // A soft glow, then the bright frame with a light inner edge.
  for (int i = 3; i >= 1; --i) {
    roundedRect(cr, b.inset(4), r);
    setColor(cr, pal::yellow, 0.16);
    cairo_set_line_width(cr, 4 + i * 2.5);
    cairo_stroke(cr);
  }
  roundedRect(cr, b.inset(4), r);
  setColor(cr, pal::orange);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  roundedRect(cr, b.inset(5.5), r - 1.5);
  setColor(cr, pal::yellow, 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

Painter scorePill(Rgb fill, Rgb border, double alpha) {
  return [=](cairo_t* cr, Box b, bool) {
    cairo_push_group(cr);
    panel(cr, b, fill, border, b.h * 0.35, 3);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
  };
}

void counter(cairo_t* cr, Box b, bool) {
  Box s = b.square();
  double cx = s.cx(), cy = s.cy(), r = s.w / 2;
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  setColor(cr, pal::white);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r - 3, 0, 2 * kPi);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, s.y, 0, s.y + s.h);
  Rgb t = lighter(pal::red, 0.25), d = darker(pal::red, 0.15);
  cairo_pattern_add_color_stop_rgb(p, 0, t.r, t.g, t.b);
  cairo_pattern_add_color_stop_rgb(p, 1, d.r, d.g, d.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r - 0.75, 0, 2 * kPi);
  setColor(cr, pal::darkRed, 0.6);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// The header's score boxes: the white title sits on a dark band across the top of the box
// (white on the pale box could not be read), the value below on the pale face.
void headerBox(cairo_t* cr, Box b, bool pressed) {
  scorePill(lighter(pal::cream, 0.5), pal::beige, 1)(cr, b, pressed);
  cairo_save(cr);
  roundedRect(cr, b.inset(3), std::max(0.0, b.h * 0.35 - 3));
  cairo_clip(cr);
  cairo_rectangle(cr, b.x, b.y, b.w, b.h * 0.3);
  setColor(cr, darker(pal::brown, 0.1));
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

void addTiles(Registry& r) {
  r["tileWhite"] = tile(tileFace("white"));
  r["tileGreen"] = tile(tileFace("green"));
  r["tileOrange"] = tile(tileFace("orange"));
  r["tileGrey"] = tile(tileFace("grey"));
  r["tileWhiteSmall"] = tile(tileFace("white"));
  r["tileGrid"] = cell(mix(pal::beige, pal::cream, 0.35));
  // The last-try row: a warning red with a bright rim, shown opaque (the screen lifts the
  // template's half opacity for it: red at half strength over green read as a dull olive).
  r["tileGridRed"] = warningCell;
  r["tileSelectionBox"] = selectionBox;
  r["lineScoreBoxOn"] = scorePill(pal::green, pal::darkGreen, 1);
  r["lineScoreBoxOff"] = scorePill(pal::lightGrey, pal::grey, 0.6);
  r["scoreBoxGreen"] = scorePill(pal::lightGreen, pal::green, 1);
  r["scoreBoxRed"] = scorePill(mix(pal::red, pal::cream, 0.35), pal::darkRed, 1);
  r["scoreBoxWhite"] = headerBox;
  r["powerupCounter"] = counter;
}

}  // namespace atlasgen

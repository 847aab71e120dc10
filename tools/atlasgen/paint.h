#pragma once
#include <cairo.h>

namespace atlasgen {

struct Rgb {
  double r, g, b;
};
constexpr Rgb rgb255(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);
Rgb darker(Rgb c, double t);

// The game's colour table, and the few shades the art derives from it.
namespace pal {
constexpr Rgb black = rgb255(49, 47, 43);
constexpr Rgb white = rgb255(255, 255, 255);
constexpr Rgb red = rgb255(183, 42, 18);
constexpr Rgb darkRed = rgb255(109, 15, 0);
constexpr Rgb lightBrown = rgb255(154, 106, 66);
constexpr Rgb yellow = rgb255(249, 255, 98);
constexpr Rgb brown = rgb255(133, 57, 0);
constexpr Rgb green = rgb255(83, 182, 4);
constexpr Rgb lightGreen = rgb255(217, 239, 125);
constexpr Rgb cream = rgb255(255, 237, 171);
constexpr Rgb beige = rgb255(186, 166, 127);
// Derived: the orange between yellow and red, a gold for trophies and tokens, neutral greys.
constexpr Rgb orange = rgb255(240, 142, 28);
constexpr Rgb gold = rgb255(247, 196, 46);
constexpr Rgb grey = rgb255(150, 146, 138);
constexpr Rgb lightGrey = rgb255(206, 202, 194);
constexpr Rgb darkGreen = rgb255(52, 120, 6);
constexpr Rgb social = rgb255(66, 103, 178);  // the social network's own blue
}  // namespace pal

struct Box {
  double x, y, w, h;
  double cx() const { return x + w / 2; }
  double cy() const { return y + h / 2; }
  double side() const { return w < h ? w : h; }
  Box inset(double d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
  Box inset(double dx, double dy) const { return {x + dx, y + dy, w - 2 * dx, h - 2 * dy}; }
  // The centred square of the smaller side, shrunk by `f`.
  Box square(double f = 1) const;
};

void setColor(cairo_t* cr, Rgb c, double a = 1);
void roundedRect(cairo_t* cr, Box b, double r);
// Sets a vertical linear gradient over the box as the source.
void verticalGradient(cairo_t* cr, Box b, Rgb top, Rgb bottom, double alpha = 1);

// A raised rounded block: a darker side below the face, a gradient face and a light bevel.
// Pressed, the face sinks onto the side and loses its shine, so the press reads at a glance.
void block(cairo_t* cr, Box b, Rgb base, double radius, double depth, bool pressed);
void roundBlock(cairo_t* cr, Box b, Rgb base, double depth, bool pressed);
// The face area of a block (where glyphs sit), raised or pressed.
Box blockFace(Box b, double depth, bool pressed);

// A flat panel with a border and a soft inner highlight.
void panel(cairo_t* cr, Box b, Rgb fill, Rgb border, double radius, double borderWidth);
// A recessed well: darker at the top edge, as if cut into the surface.
void well(cairo_t* cr, Box b, Rgb fill, double radius);
void ring(cairo_t* cr, Box b, Rgb base, double thickness);

// A glyph draws itself inside the box with the current source; paintGlyph gives it a shadow.
using Glyph = void (*)(cairo_t* cr, Box b);
void paintGlyph(cairo_t* cr, Glyph g, Box b, Rgb colour, double shadow = 0.3, double alpha = 1);

namespace glyph {
void check(cairo_t* cr, Box b);
void cross(cairo_t* cr, Box b);
void arrowLeft(cairo_t* cr, Box b);
void arrowRight(cairo_t* cr, Box b);
void arrowDown(cairo_t* cr, Box b);
void arrowUp(cairo_t* cr, Box b);
void play(cairo_t* cr, Box b);
void pause(cairo_t* cr, Box b);
void skip(cairo_t* cr, Box b);
void gear(cairo_t* cr, Box b);
void question(cairo_t* cr, Box b);
void info(cairo_t* cr, Box b);
void speaker(cairo_t* cr, Box b);
void note(cairo_t* cr, Box b);
void lock(cairo_t* cr, Box b);
void house(cairo_t* cr, Box b);
void star(cairo_t* cr, Box b);
void flag(cairo_t* cr, Box b);
void document(cairo_t* cr, Box b);
void eye(cairo_t* cr, Box b);
void bars(cairo_t* cr, Box b);
void hourglass(cairo_t* cr, Box b);
void book(cairo_t* cr, Box b);
void letterF(cairo_t* cr, Box b);
void backspace(cairo_t* cr, Box b);
void person(cairo_t* cr, Box b);
void magnifier(cairo_t* cr, Box b);
void bulb(cairo_t* cr, Box b);
void hammer(cairo_t* cr, Box b);
void share(cairo_t* cr, Box b);
void cart(cairo_t* cr, Box b);
void revert(cairo_t* cr, Box b);
void plus(cairo_t* cr, Box b);
void dots(cairo_t* cr, Box b);
}  // namespace glyph

// A five-pointed star path centred in the box.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double rotation = 0);

}  // namespace atlasgen

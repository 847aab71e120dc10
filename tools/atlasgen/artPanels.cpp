// Boxes, bars and the popup pieces. The popup pieces stack: header, any number of tiles or
// punch-out pieces, then a bottom; their side borders line up so the seams do not show.
#include <algorithm>
#include <cmath>

#include "artRegistry.h"

namespace atlasgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSide = 7;   // popup side border
constexpr double kInset = 24; // punch-out window inset from the popup's sides
const Rgb kBody = lighter(pal::cream, 0.35);
const Rgb kBorder = pal::lightBrown;
const Rgb kWindow = mix(pal::beige, pal::cream, 0.55);

Painter box(Rgb fill, Rgb border, double radius) {
  return [=](cairo_t* cr, Box b, bool) { panel(cr, b, fill, border, radius, 4); };
}

// Grain lines over a brown bar, from a fixed formula so every build draws the same wood.
void wood(cairo_t* cr, Box b, double radius) {
  roundedRect(cr, b, radius);
  verticalGradient(cr, b, lighter(pal::lightBrown, 0.1), darker(pal::lightBrown, 0.2));
  cairo_fill(cr);
  cairo_save(cr);
  roundedRect(cr, b, radius);
  cairo_clip(cr);
  for (int i = 0; i < 9; ++i) {
    double y0 = b.y + b.h * (i + 0.5) / 9;
    cairo_move_to(cr, b.x, y0);
    for (double x = 0; x <= b.w; x += 8)
      cairo_line_to(cr, b.x + x, y0 + std::sin(x / (37 + i * 5) + i * 1.7) * 3 + std::sin(x / 11 + i) * 0.8);
    setColor(cr, darker(pal::brown, 0.1), 0.18);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  roundedRect(cr, b.inset(1.5), std::max(0.0, radius - 1.5));
  cairo_pattern_t* p = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.45);
  cairo_pattern_add_color_stop_rgba(p, 0.3, 1, 1, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.25);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

void footer(cairo_t* cr, Box b, bool) { wood(cr, b, 10); }

void titleBar(cairo_t* cr, Box b, bool) {
  Box bar{b.x, b.y, b.w, b.h - 6};
  roundedRect(cr, {b.x, b.y + 6, b.w, b.h - 6}, 14);
  setColor(cr, rgb255(0, 0, 0), 0.2);
  cairo_fill(cr);
  roundedRect(cr, bar, 14);
  verticalGradient(cr, bar, lighter(pal::green, 0.2), darker(pal::green, 0.18));
  cairo_fill(cr);
  cairo_rectangle(cr, bar.x + 10, bar.y + 3, bar.w - 20, 2.5);
  setColor(cr, pal::lightGreen, 0.7);
  cairo_fill(cr);
}

// The popup body between its borders, optionally rounded at the bottom.
void body(cairo_t* cr, Box b, double bottomRadius) {
  auto outline = [&](Box o, double r) {
    cairo_move_to(cr, o.x, o.y);
    cairo_line_to(cr, o.x + o.w, o.y);
    if (r > 0) {
      cairo_arc(cr, o.x + o.w - r, o.y + o.h - r, r, 0, kPi / 2);
      cairo_arc(cr, o.x + r, o.y + o.h - r, r, kPi / 2, kPi);
    } else {
      cairo_line_to(cr, o.x + o.w, o.y + o.h);
      cairo_line_to(cr, o.x, o.y + o.h);
    }
    cairo_close_path(cr);
  };
  outline(b, bottomRadius);
  setColor(cr, kBorder);
  cairo_fill(cr);
  double bottom = bottomRadius > 0 ? kSide : 0;
  Box in{b.x + kSide, b.y, b.w - 2 * kSide, b.h - bottom};
  outline(in, std::max(0.0, bottomRadius - kSide));
  setColor(cr, kBody);
  cairo_fill(cr);
  // The light edge just inside each border.
  cairo_rectangle(cr, in.x, in.y, 2, in.h - std::max(0.0, bottomRadius - kSide));
  cairo_rectangle(cr, in.x + in.w - 2, in.y, 2, in.h - std::max(0.0, bottomRadius - kSide));
  setColor(cr, pal::white, 0.5);
  cairo_fill(cr);
}

void popupTile(cairo_t* cr, Box b, bool) { body(cr, b, 0); }

Painter popupBottom(double radius) {
  return [radius](cairo_t* cr, Box b, bool) { body(cr, b, radius); };
}

void popupFold(cairo_t* cr, Box b, bool) {
  body(cr, b, 22);
  double y = b.y + 12;
  cairo_rectangle(cr, b.x + kSide, y, b.w - 2 * kSide, 2);
  setColor(cr, pal::beige, 0.9);
  cairo_fill(cr);
  cairo_rectangle(cr, b.x + kSide, y + 2, b.w - 2 * kSide, 2);
  setColor(cr, pal::white, 0.8);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_rectangle(cr, b.x + kSide, y + 4, b.w - 2 * kSide, b.h - y - 4);
  cairo_clip(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y + 4, 0, y + 24);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.1);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The recessed window inside a popup, in three stacking pieces. Layouts overlap the pieces by
// a few pixels, so every row of a tile is the same and the window runs on past each open edge
// (clipped away): its rim and rounded corners exist only at the top and bottom pieces.
enum class Punch { top, tile, bottom };
Painter punchOut(Punch part) {
  return [part](cairo_t* cr, Box b, bool) {
    body(cr, b, 0);
    double r = 10, x0 = b.x + kInset, x1 = b.x + b.w - kInset, run = r + 4;
    double top = part == Punch::top ? b.y + 6 : b.y - run;
    double bottom = part == Punch::bottom ? b.y + b.h - 6 : b.y + b.h + run;
    Box win{x0, top, x1 - x0, bottom - top};
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    cairo_clip(cr);
    roundedRect(cr, win, r);
    setColor(cr, darker(kWindow, 0.35));
    cairo_fill(cr);
    roundedRect(cr, win.inset(2), r - 2);
    setColor(cr, kWindow);
    cairo_fill(cr);
    if (part == Punch::top) {
      // The top rim's shadow, faded out before the first tile's overlap begins.
      cairo_pattern_t* p = cairo_pattern_create_linear(0, win.y + 2, 0, b.y + b.h - 3);
      cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.22);
      cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.0);
      cairo_set_source(cr, p);
      cairo_pattern_destroy(p);
      cairo_rectangle(cr, win.x + 2, win.y + 2, win.w - 4, b.y + b.h - 3 - (win.y + 2));
      cairo_clip(cr);
      roundedRect(cr, win.inset(2), r - 2);
      cairo_fill(cr);
    }
    cairo_restore(cr);
  };
}

// A section's header band. The lists draw it wider than the panel below it (its frame is
// 12 pixels wider on the sides named), so the band is drawn only over the panel's width: its
// sides then run straight into the panel's, with no second border beside them. Its face is a
// light green on which the brown titles read; small top corners keep the frame line clear of
// a title that starts near the left edge.
void headerBand(cairo_t* cr, Box frame, double leftMargin, double rightMargin) {
  const Box b{frame.x + leftMargin, frame.y, frame.w - leftMargin - rightMargin, frame.h};
  const double radius = 14, top = 5;
  auto topRounded = [&](Box o, double r) {
    cairo_move_to(cr, o.x, o.y + o.h);
    cairo_arc(cr, o.x + r, o.y + r, r, kPi, 1.5 * kPi);
    cairo_arc(cr, o.x + o.w - r, o.y + r, r, 1.5 * kPi, 2 * kPi);
    cairo_line_to(cr, o.x + o.w, o.y + o.h);
    cairo_close_path(cr);
  };
  topRounded(b, radius);
  setColor(cr, kBorder);
  cairo_fill(cr);
  Box in{b.x + kSide, b.y + top, b.w - 2 * kSide, b.h - top};
  topRounded(in, radius - top);
  verticalGradient(cr, in, lighter(pal::lightGreen, 0.3), mix(pal::lightGreen, pal::green, 0.4));
  cairo_fill(cr);
  cairo_save(cr);
  topRounded(in, radius - top);
  cairo_clip(cr);
  cairo_rectangle(cr, in.x, in.y, in.w, 3);
  setColor(cr, pal::white, 0.45);
  cairo_fill(cr);
  cairo_restore(cr);
}

void headerNormal(cairo_t* cr, Box b, bool) { headerBand(cr, b, 12, 12); }

// The YOUR TURN piece is placed 6 units further left than the others, and the THEIR TURN
// piece flush with the screen's right edge: each is wider than the panel on one side only.
Painter headerSide(bool left) {
  return [left](cairo_t* cr, Box b, bool) { headerBand(cr, b, left ? 12 : 0, left ? 0 : 12); };
}

// The player banners of the results and summary headers, with a seat for the avatar.
Painter banner(Rgb fill, Rgb border, bool avatarLeft) {
  return [=](cairo_t* cr, Box b, bool) {
    panel(cr, b, fill, border, 30, 4);
    double r = b.h * 0.36;
    double cx = avatarLeft ? b.x + 18 + r : b.x + b.w - 18 - r;
    cairo_arc(cr, cx, b.cy(), r, 0, 2 * kPi);
    setColor(cr, darker(fill, 0.2), 0.55);
    cairo_fill(cr);
  };
}

void tokenWindow(cairo_t* cr, Box b, bool) {
  panel(cr, b, mix(pal::brown, pal::black, 0.35), pal::lightBrown, b.h / 2, 3);
}

void vsBadge(cairo_t* cr, Box b, bool) {
  panel(cr, b, pal::brown, pal::cream, b.h / 2, 3);
  double cx = b.cx(), cy = b.cy(), s = b.h * 0.22;
  setColor(cr, pal::cream);
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, cx - s * 2.2, cy - s);
  cairo_line_to(cr, cx - s * 0.9, cy);
  cairo_line_to(cr, cx - s * 2.2, cy + s);
  cairo_move_to(cr, cx + s * 2.2, cy - s);
  cairo_line_to(cr, cx + s * 0.9, cy);
  cairo_line_to(cr, cx + s * 2.2, cy + s);
  cairo_stroke(cr);
}

void speechBubble(cairo_t* cr, Box b, bool) {
  double tail = 9;
  Box body{b.x, b.y + tail, b.w, b.h - tail};
  double r = body.h / 2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, body.x + r, body.y + r, r, kPi / 2, 1.5 * kPi);
  cairo_line_to(cr, body.x + 34, body.y);
  cairo_line_to(cr, body.x + 46, b.y + 1);
  cairo_line_to(cr, body.x + 56, body.y);
  cairo_arc(cr, body.x + body.w - r, body.y + r, r, 1.5 * kPi, 2.5 * kPi);
  cairo_close_path(cr);
  setColor(cr, lighter(pal::cream, 0.4));
  cairo_fill_preserve(cr);
  setColor(cr, pal::lightBrown);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

void glowStrip(cairo_t* cr, Box b, bool) {
  cairo_pattern_t* p = cairo_pattern_create_linear(b.x, 0, b.x + b.w, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, pal::cream.r, pal::cream.g, pal::cream.b, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.5, pal::cream.r, pal::cream.g, pal::cream.b, 0.85);
  cairo_pattern_add_color_stop_rgba(p, 1, pal::cream.r, pal::cream.g, pal::cream.b, 0);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  roundedRect(cr, b, b.w / 2);
  cairo_fill(cr);
}

void powerUpSlot(cairo_t* cr, Box b, bool) {
  well(cr, b, mix(pal::beige, pal::cream, 0.45), 22);
  roundedRect(cr, b.inset(9), 15);
  const double dash[] = {9, 7};
  cairo_set_dash(cr, dash, 2, 0);
  setColor(cr, pal::lightBrown, 0.7);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  paintGlyph(cr, glyph::plus, b.square(0.32), pal::lightBrown, 0, 0.7);
}

// The keyboard's frame: a thin wooden rim up the outer side that turns into the bottom edge,
// which the bottom piece carries on between the two sides. The keys stand on the board's own
// background, as the grid's cells do: a solid side panel left the background showing through
// between the key rows, like holes in a tray.
constexpr double kRimSide = 6, kRimBottom = 3;

void keyboardSide(cairo_t* cr, Box b, bool) {
  const double bottom = b.y + b.h, inner = b.x + kRimSide, top = b.y + 8;
  cairo_move_to(cr, b.x, bottom);
  cairo_line_to(cr, b.x, top + kRimSide / 2);
  cairo_arc(cr, b.x + kRimSide / 2, top + kRimSide / 2, kRimSide / 2, kPi, 2 * kPi);
  cairo_line_to(cr, inner, bottom - kRimBottom - kRimSide);
  cairo_arc_negative(cr, inner + kRimSide, bottom - kRimBottom - kRimSide, kRimSide, kPi, kPi / 2);
  cairo_line_to(cr, b.x + b.w, bottom - kRimBottom);
  cairo_line_to(cr, b.x + b.w, bottom);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(b.x, 0, b.x + kRimSide, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, darker(pal::brown, 0.15).r, darker(pal::brown, 0.15).g, darker(pal::brown, 0.15).b);
  cairo_pattern_add_color_stop_rgb(p, 1, pal::lightBrown.r, pal::lightBrown.g, pal::lightBrown.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_fill(cr);
  // The bottom edge in the bottom piece's colours, so the two join without a seam.
  cairo_rectangle(cr, b.x + kRimSide, bottom - kRimBottom, b.w - kRimSide, kRimBottom);
  verticalGradient(cr, {b.x, bottom - kRimBottom, b.w, kRimBottom}, pal::lightBrown, darker(pal::brown, 0.15));
  cairo_fill(cr);
}

void keyboardBottom(cairo_t* cr, Box b, bool) {
  cairo_rectangle(cr, b.x, b.y, b.w, b.h);
  verticalGradient(cr, b, pal::lightBrown, darker(pal::brown, 0.15));
  cairo_fill(cr);
}

void letterStrip(cairo_t* cr, Box b, bool) { well(cr, b, mix(pal::beige, pal::cream, 0.5), 14); }

}  // namespace

void addPanels(Registry& r) {
  // The result boxes carry white scores: full colours, so that the scores read on them.
  r["boxGreen"] = box(pal::green, pal::darkGreen, 22);
  r["boxGrey"] = box(pal::grey, darker(pal::grey, 0.3), 22);
  r["boxYellow"] = box(pal::gold, pal::orange, 22);
  r["boxGreenSmall"] = box(pal::green, pal::darkGreen, 18);
  r["boxGreySmall"] = box(pal::grey, darker(pal::grey, 0.3), 18);
  r["boxYellowSmall"] = box(pal::gold, pal::orange, 18);
  r["titleBox"] = box(pal::cream, pal::lightBrown, 30);
  r["windowResultsSpace"] = box(lighter(pal::cream, 0.35), pal::beige, 22);
  r["windowResultsSpaceSmall"] = box(lighter(pal::cream, 0.35), pal::beige, 22);
  r["tieSpace"] = box(pal::lightGrey, pal::grey, 20);
  r["totalSpaceGreen"] = box(pal::lightGreen, pal::green, 20);
  r["totalSpaceYellow"] = box(mix(pal::yellow, pal::cream, 0.45), pal::gold, 20);
  r["totalSpace"] = box(lighter(pal::cream, 0.2), pal::lightBrown, 20);
  r["tokenWindow"] = tokenWindow;
  r["Footermodule"] = footer;
  r["titleBarModule"] = titleBar;
  r["titleBarVS"] = vsBadge;
  // Player 1's half is the yellow one (the local player's look), player 2's the green one.
  r["titleBarVSPlayer1"] = banner(pal::gold, pal::orange, true);
  r["titleBarVSPlayer2"] = banner(pal::green, pal::darkGreen, false);
  r["titleBarVSPlayer1V2"] = banner(pal::lightGreen, pal::green, true);
  r["titleBarVSPlayer2V2"] = banner(mix(pal::yellow, pal::cream, 0.45), pal::gold, false);
  r["letterModule"] = letterStrip;
  r["keyboardBorderSide"] = keyboardSide;
  r["keyboardBorderBottom"] = keyboardBottom;
  r["popupHeaderNormal"] = headerNormal;
  r["popupHeaderLeft"] = headerSide(true);
  r["popupHeaderRight"] = headerSide(false);
  r["popupTile"] = popupTile;
  r["popupBottom"] = popupBottom(16);
  r["popupBottomExtended"] = popupBottom(24);
  r["popupBottomExtendedFold"] = popupFold;
  r["popupPunchOutWindowTop"] = punchOut(Punch::top);
  r["popupPunchOutWindowTile"] = punchOut(Punch::tile);
  r["popupPunchOutWindowBottom"] = punchOut(Punch::bottom);
  r["powerupClueSpeechBubble"] = speechBubble;
  r["winWindowBG"] = glowStrip;
  r["slotPowerUp"] = powerUpSlot;
}

}  // namespace atlasgen

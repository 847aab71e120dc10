// The larger pictures: background, logo, trophies, stars, tokens, the lock and store items.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "artRegistry.h"

namespace atlasgen {

namespace {

// Paints the larger pictures from cairo paths and gradients: the background, logo, trophy, stars,
// coins, lock, tutorial pieces and store cards. Small helpers are shared: radial shades coins and
// stars, coin serves the token and the store packs, and storeCard lies under the store items.
// Several shape helpers fill with whatever source is current, so the caller sets the colour first
// and can repeat a shape as shadow, outline and face. Layers are painted back to front, which
// makes the order of calls matter. addPictures registers the painters by name, while
// paintBackground and paintLogo expose two of them for direct calls.
constexpr double kPi = 3.14159265358979323846;

// Sets the source without touching the path, so callers may build the path first and fill
// afterwards. The gradient starts from a small circle up and to the left, which reads as light
// from that side. For r 100 that circle has radius 10 and lies 30 left and 35 above the centre,
// well inside the outer one.
void radial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(p, 0, inner.r, inner.g, inner.b);
  cairo_pattern_add_color_stop_rgb(p, 1, outer.r, outer.g, outer.b);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so ours can be dropped here.
  cairo_pattern_destroy(p);
}

// A darker disc set 8% of the radius lower shows as the coin's edge, so the drawing reaches 1.08 r
// below cy. Callers placing coins near a border need to allow for that.
void coin(cairo_t* cr, double cx, double cy, double r) {
  cairo_arc(cr, cx, cy + r * 0.08, r, 0, 2 * kPi);
  setColor(cr, darker(pal::orange, 0.35));
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  radial(cr, cx, cy, r, lighter(pal::gold, 0.45), darker(pal::gold, 0.12));
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r * 0.76, 0, 2 * kPi);
  setColor(cr, darker(pal::gold, 0.3), 0.7);
  cairo_set_line_width(cr, std::max(1.5, r * 0.07));
  cairo_stroke(cr);
  starPath(cr, cx, cy + r * 0.04, r * 0.48, r * 0.2);
  setColor(cr, darker(pal::orange, 0.2), 0.85);
  cairo_fill(cr);
  // Angles grow clockwise from the right because y points down, so this arc passes over the top,
  // from the left side to the upper right. The radius is reduced by half the line width to keep
  // the glint on the face.
  cairo_arc(cr, cx, cy, r - 0.75, kPi * 1.1, kPi * 1.8);
  setColor(cr, pal::white, 0.6);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void token(cairo_t* cr, Box b, bool) {
  Box s = b.square();
  // The coin is raised a little to make room for its lower edge. In a square of 100 the face runs
  // from y 1 to 93 and the edge ends near 96.7.
  coin(cr, s.cx(), s.cy() - s.h * 0.03, s.w * 0.46);
}

// Uses the current source for strokes and fills alike, so trophy can call it once in a flat dark
// colour and again with a gradient. The base ends at 98% of the height.
void trophyShape(cairo_t* cr, Box s) {
  double cx = s.cx(), w = s.w, h = s.h, top = s.y + h * 0.04;
  // Handles.
  cairo_set_line_width(cr, w * 0.07);
  cairo_arc(cr, s.x + w * 0.2, top + h * 0.2, w * 0.14, kPi * 0.5, kPi * 1.5);
  cairo_stroke(cr);
  // The negative direction takes the arc through the right side. A plain cairo_arc would raise the
  // end angle by a full turn and bulge the handle into the cup.
  cairo_arc_negative(cr, s.x + w * 0.8, top + h * 0.2, w * 0.14, kPi * 0.5, -kPi * 0.5);
  cairo_stroke(cr);
  // Cup, stem and base.
  cairo_move_to(cr, s.x + w * 0.2, top);
  cairo_line_to(cr, s.x + w * 0.8, top);
  cairo_curve_to(cr, s.x + w * 0.8, top + h * 0.42, cx + w * 0.14, top + h * 0.52, cx + w * 0.07, top + h * 0.58);
  cairo_line_to(cr, cx + w * 0.07, top + h * 0.72);
  cairo_line_to(cr, cx + w * 0.22, top + h * 0.8);
  cairo_line_to(cr, cx - w * 0.22, top + h * 0.8);
  cairo_line_to(cr, cx - w * 0.07, top + h * 0.72);
  cairo_line_to(cr, cx - w * 0.07, top + h * 0.58);
  cairo_curve_to(cr, cx - w * 0.14, top + h * 0.52, s.x + w * 0.2, top + h * 0.42, s.x + w * 0.2, top);
  cairo_close_path(cr);
  cairo_fill(cr);
  roundedRect(cr, {cx - w * 0.3, top + h * 0.8, w * 0.6, h * 0.14}, w * 0.03);
  cairo_fill(cr);
}

void trophy(cairo_t* cr, Box b, bool) {
  // The width is capped at 84% of the height so that a wide box does not stretch the cup. A box of
  // 100 by 100 gives a trophy 84 wide, centred.
  double w = std::min(b.w, b.h * 0.84);
  Box s{b.cx() - w / 2, b.y, w, b.h};
  cairo_save(cr);
  // This dark copy shows as a lower edge. The shift of 2% brings its base, which ends at 98%,
  // exactly to the bottom of the box.
  cairo_translate(cr, 0, s.h * 0.02);
  setColor(cr, darker(pal::orange, 0.4));
  trophyShape(cr, s);
  cairo_restore(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(s.x, 0, s.x + s.w, 0);
  Rgb a = lighter(pal::gold, 0.5), m = pal::gold, z = darker(pal::orange, 0.1);
  cairo_pattern_add_color_stop_rgb(p, 0, m.r, m.g, m.b);
  cairo_pattern_add_color_stop_rgb(p, 0.35, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(p, 1, z.r, z.g, z.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  trophyShape(cr, s);
  starPath(cr, s.cx(), s.y + s.h * 0.25, s.w * 0.14, s.w * 0.06);
  setColor(cr, pal::white, 0.85);
  cairo_fill(cr);
}

// Each entry holds the centre as fractions of the box, the radius as a fraction of its width, and
// a last value handed to starPath unchanged. In a box 100 by 100, {0.3, 0.22, 0.26, -0.2} gives a
// star at (30, 22) with radius 26. Later entries cover earlier ones where they overlap.
void starCluster(cairo_t* cr, Box b, const std::vector<std::array<double, 4>>& stars) {
  for (const auto& st : stars) {
    double cx = b.x + b.w * st[0], cy = b.y + b.h * st[1], r = b.w * st[2];
    starPath(cr, cx, cy + r * 0.08, r, r * 0.45, st[3]);
    setColor(cr, darker(pal::orange, 0.35));
    cairo_fill(cr);
    starPath(cr, cx, cy, r, r * 0.45, st[3]);
    radial(cr, cx, cy, r, lighter(pal::yellow, 0.5), pal::gold);
    cairo_fill(cr);
  }
}

void stars01(cairo_t* cr, Box b, bool) {
  starCluster(cr, b, {{0.3, 0.22, 0.26, -0.2}, {0.72, 0.42, 0.24, 0.25}, {0.38, 0.72, 0.34, 0.05}});
}

void stars02(cairo_t* cr, Box b, bool) {
  starCluster(cr, b, {{0.62, 0.25, 0.32, 0.2}, {0.38, 0.7, 0.36, -0.15}});
}

void lockPicture(cairo_t* cr, Box b, bool) {
  Box s = b.inset(2);
  double bw = s.w * 0.9, bh = s.h * 0.55;
  Box body{s.cx() - bw / 2, s.y + s.h - bh, bw, bh};
  cairo_arc(cr, s.cx(), s.y + s.h * 0.34, s.w * 0.28, kPi, 2 * kPi);
  // The arc ends on the right, so this line carries on down as the right leg. The left leg is a
  // separate piece that rises to the arc's start. Both legs run 4 units past the body's top, and
  // the body is painted afterwards to hide their ends.
  cairo_line_to(cr, s.cx() + s.w * 0.28, body.y + 4);
  cairo_move_to(cr, s.cx() - s.w * 0.28, body.y + 4);
  cairo_line_to(cr, s.cx() - s.w * 0.28, s.y + s.h * 0.34);
  setColor(cr, pal::grey);
  cairo_set_line_width(cr, s.w * 0.12);
  cairo_stroke(cr);
  block(cr, body, pal::gold, s.w * 0.12, 5, false);
  // The circle and the slot form one path that is filled once, so they merge into a single
  // keyhole.
  cairo_arc(cr, s.cx(), body.y + bh * 0.4, s.w * 0.08, 0, 2 * kPi);
  cairo_rectangle(cr, s.cx() - s.w * 0.035, body.y + bh * 0.4, s.w * 0.07, bh * 0.3);
  setColor(cr, darker(pal::brown, 0.2));
  cairo_fill(cr);
}

// Store items sit on a cream card; token packs grow from one coin to a heap.
void storeCard(cairo_t* cr, Box b) {
  // Painters that place things on the card call blockFace with this same depth of 5. Change them
  // together, or the contents shift off the face.
  block(cr, b, lighter(pal::cream, 0.25), b.w * 0.18, 5, false);
}

// Counts up to 6 are split into rows that add up to the count, and anything larger gets 4 + 3 + 1,
// which is 8 coins. A count of 0 draws the bare card.
Painter coinPack(int coins) {
  return [coins](cairo_t* cr, Box b, bool) {
    storeCard(cr, b);
    Box area = blockFace(b, 5, false).inset(10);
    // Rows of a pyramid, bottom first; larger packs use smaller coins.
    std::vector<int> rows = coins <= 2 ? std::vector<int>{coins}
                            : coins == 3 ? std::vector<int>{2, 1}
                            : coins == 4 ? std::vector<int>{3, 1}
                            : coins == 5 ? std::vector<int>{3, 2}
                            : coins == 6 ? std::vector<int>{3, 2, 1}
                                         : std::vector<int>{4, 3, 1};
    // The bottom row is the widest and sets the radius by width; the floor of 1 avoids dividing by
    // zero for an empty row. A lone coin gets a smaller factor so that it does not fill the card.
    double r = area.w / (2.0 * std::max<std::size_t>(rows[0], 1)) * (coins == 1 ? 0.75 : 0.95);
    // Rows rise by 1.2 r, so a heap of n rows is 2 r + 1.2 r (n - 1) high, and this keeps it
    // within the area. For 6 coins in an area of 90 by 90 the width gives 14.25 and the height
    // would allow about 20.5, so 14.25 stands.
    r = std::min(r, area.h / (2.0 + 1.2 * static_cast<double>(rows.size() - 1)));
    double y = area.y + area.h - r;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Neighbours are 1.84 r apart and overlap slightly. A row of three has its centres at -1.84
      // r, 0 and +1.84 r from the middle.
      double width = rows[i] * 2 * r * 0.92;
      for (int k = 0; k < rows[i]; ++k)
        coin(cr, area.cx() - width / 2 + r * 0.92 * (2 * k + 1), y, r);
      y -= r * 1.2;
    }
  };
}

Painter accelerate(int arrows) {
  return [arrows](cairo_t* cr, Box b, bool) {
    storeCard(cr, b);
    Box area = blockFace(b, 5, false).inset(10);
    coin(cr, area.x + area.w * 0.38, area.y + area.h * 0.6, area.w * 0.32);
    for (int i = 0; i < arrows; ++i) {
      // Each arrow starts 28% of the height below the last and is 46% high, so they overlap and
      // the later one lies on top. Two end at 76% of the area; a third would end at 104%, past its
      // bottom.
      Box ab{area.x + area.w * (0.52 + 0.0 * i), area.y + area.h * (0.02 + 0.28 * i), area.w * 0.46,
             area.h * 0.46};
      paintGlyph(cr, glyph::arrowUp, ab, pal::green, 0.3);
    }
  };
}

void adsRemoval(cairo_t* cr, Box b, bool) {
  storeCard(cr, b);
  Box area = blockFace(b, 5, false).inset(14);
  Box board{area.x + 4, area.y + area.h * 0.22, area.w - 8, area.h * 0.56};
  block(cr, board, pal::grey, 6, 3, false);
  setColor(cr, pal::white, 0.8);
  glyph::dots(cr, board.inset(board.w * 0.22, board.h * 0.38));
  double cx = area.cx(), cy = area.cy(), r = area.side() * 0.48;
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  // Moving first starts a new piece, so no line joins the ring to the slash. Stroking both
  // together also keeps the translucent red even where they meet.
  cairo_move_to(cr, cx - r * 0.7, cy + r * 0.7);
  cairo_line_to(cr, cx + r * 0.7, cy - r * 0.7);
  setColor(cr, pal::red, 0.9);
  cairo_set_line_width(cr, 7);
  cairo_stroke(cr);
}

void restore(cairo_t* cr, Box b, bool) {
  storeCard(cr, b);
  paintGlyph(cr, glyph::revert, blockFace(b, 5, false).square(0.62), pal::green, 0.25);
}

// Calls the glyph six times: a shadow 3 units lower, four shifted copies that make the outline,
// and the face. The glyph must fill with the current source and set none of its own. The inset of
// 3 holds both the shadow and the 2.5 units of outline.
void fatArrow(cairo_t* cr, Box b, Rgb fill, Rgb outline, Glyph g) {
  Box in = b.inset(3);
  cairo_save(cr);
  cairo_translate(cr, 0, 3);
  setColor(cr, rgb255(0, 0, 0), 0.25);
  g(cr, in);
  cairo_restore(cr);
  for (double dx : {-2.5, 2.5})
    for (double dy : {-2.5, 2.5}) {
      cairo_save(cr);
      cairo_translate(cr, dx, dy);
      setColor(cr, outline);
      g(cr, in);
      cairo_restore(cr);
    }
  // The gradient is set after the last restore, which would otherwise discard it, and outside the
  // shifts, so it lines up with the face.
  verticalGradient(cr, in, lighter(fill, 0.3), fill);
  g(cr, in);
}

// A wide arrow filling its box (the glyph arrows are square).
void wideArrowRight(cairo_t* cr, Box b) {
  cairo_move_to(cr, b.x, b.y + b.h * 0.3);
  cairo_line_to(cr, b.x + b.w * 0.62, b.y + b.h * 0.3);
  cairo_line_to(cr, b.x + b.w * 0.62, b.y);
  cairo_line_to(cr, b.x + b.w, b.y + b.h * 0.5);
  cairo_line_to(cr, b.x + b.w * 0.62, b.y + b.h);
  cairo_line_to(cr, b.x + b.w * 0.62, b.y + b.h * 0.7);
  cairo_line_to(cr, b.x, b.y + b.h * 0.7);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void arrowOrange(cairo_t* cr, Box b, bool) { fatArrow(cr, b.inset(2, 2), pal::orange, pal::brown, wideArrowRight); }
void arrowWhite(cairo_t* cr, Box b, bool) { fatArrow(cr, b.inset(2, 0), pal::white, pal::lightBrown, glyph::arrowDown); }

// The game's name spelt on letter tiles, each letter stroked from a few lines and arcs.
void letterPath(cairo_t* cr, char c) {
  auto line = [&](std::initializer_list<std::pair<double, double>> pts) {
    bool first = true;
    for (auto [x, y] : pts) {
      if (first)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
      first = false;
    }
  };
  switch (c) {
    case 'T': line({{0.2, 0.22}, {0.8, 0.22}}); line({{0.5, 0.22}, {0.5, 0.8}}); break;
    case 'I': line({{0.5, 0.22}, {0.5, 0.8}}); line({{0.34, 0.22}, {0.66, 0.22}}); line({{0.34, 0.8}, {0.66, 0.8}}); break;
    case 'N': line({{0.26, 0.8}, {0.26, 0.22}, {0.74, 0.8}, {0.74, 0.22}}); break;
    case 'D':
      line({{0.48, 0.8}, {0.28, 0.8}, {0.28, 0.22}, {0.48, 0.22}});
      // The arc starts at (0.48, 0.22), where the line above ended, and finishes at (0.48, 0.8),
      // where it began, which closes the bowl without a stray segment.
      cairo_arc(cr, 0.48, 0.51, 0.29, -kPi / 2, kPi / 2);
      break;
    case 'R':
      line({{0.28, 0.8}, {0.28, 0.22}, {0.52, 0.22}});
      cairo_arc(cr, 0.52, 0.38, 0.16, -kPi / 2, kPi / 2);
      line({{0.52, 0.54}, {0.28, 0.54}});
      line({{0.5, 0.54}, {0.74, 0.8}});
      break;
    case 'A': line({{0.22, 0.8}, {0.5, 0.2}, {0.78, 0.8}}); line({{0.35, 0.6}, {0.65, 0.6}}); break;
    case 'L': line({{0.3, 0.22}, {0.3, 0.8}, {0.72, 0.8}}); break;
    default: break;
  }
}

void logo(cairo_t* cr, Box b, bool) {
  const char* name = "TINDRAL";
  const Rgb white = tileFace("white");
  const Rgb colours[] = {pal::green, pal::orange, white, pal::green, pal::orange, white, pal::green};
  // This count must match both the letters in name and the entries in colours, since the loop
  // indexes both with it.
  const int n = 7;
  // The tile size is the smaller of what the width and 62% of the height allow. A box of 420 by
  // 100 gives (420 - 18) / 7, about 57.4, against 62, so the width decides.
  double gap = 3, side = std::min((b.w - gap * (n - 1)) / n, b.h * 0.62);
  double x0 = b.cx() - (n * side + (n - 1) * gap) / 2;
  for (int i = 0; i < n; ++i) {
    // A gentle arch: the middle tiles stand highest, the outer ones tilt outwards.
    double u = (i - (n - 1) / 2.0) / ((n - 1) / 2.0);
    double y = b.cy() - side / 2 - 6 + 14 * u * u;
    Box t{x0 + i * (side + gap), y, side, side};
    cairo_save(cr);
    // Moving the origin to the tile's centre and back makes the tile turn in place rather than
    // around the picture's corner.
    cairo_translate(cr, t.cx(), t.cy());
    cairo_rotate(cr, u * 0.12);
    cairo_translate(cr, -t.cx(), -t.cy());
    paintTile(cr, t, colours[i]);
    cairo_save(cr);
    cairo_translate(cr, t.x, t.y);
    cairo_scale(cr, t.w, t.h * 0.93);
    letterPath(cr, name[i]);
    // The unit scale is undone before stroking. The path keeps its place, but the pen would
    // otherwise be scaled too, making the line far too thick.
    cairo_restore(cr);
    // Just the red component is compared, so another tile colour with the same red as the white
    // one would also get a brown letter.
    setColor(cr, colours[i].r == white.r ? pal::brown : pal::white);
    cairo_set_line_width(cr, side * 0.13);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  starPath(cr, b.x + b.w * 0.5 + side * 0.45, b.y + 8, 7, 2.8, 0.2);
  setColor(cr, pal::yellow);
  cairo_fill(cr);
}

void tutorialKeyboard(cairo_t* cr, Box b, bool) {
  panel(cr, b, pal::lightBrown, pal::brown, 18, 4);
  const int rows[] = {10, 9, 7};
  // Keys are sized for the longest row: ten keys, nine gaps and the padding. A width of 378 leaves
  // 300, so each key is 30 wide; the shorter rows keep that size and are centred.
  double pad = 12, gap = 6, kw = (b.w - 2 * pad - 9 * gap) / 10, kh = (b.h - 2 * pad - 2 * gap) / 3;
  for (int rI = 0; rI < 3; ++rI) {
    int n = rows[rI];
    double rowW = n * kw + (n - 1) * gap, x0 = b.cx() - rowW / 2, y = b.y + pad + rI * (kh + gap);
    for (int k = 0; k < n; ++k) {
      Rgb c = tileFace("white");
      // Fixed remainders scatter the colours the same way on each run. Counting ten per row, keys
      // 3, 10, 17 and 24 turn orange and keys 5, 14 and 23 grey.
      if ((rI * 10 + k) % 7 == 3) c = pal::orange;
      if ((rI * 10 + k) % 9 == 5) c = pal::grey;
      block(cr, {x0 + k * (kw + gap), y, kw, kh}, c, kw * 0.18, 3, false);
    }
  }
}

void background(cairo_t* cr, Box b, bool) {
  // Deep to light green from the top, with a faint lattice of tiles and a soft vignette.
  verticalGradient(cr, b, mix(pal::green, pal::lightGreen, 0.55), darker(pal::green, 0.25));
  // Painting covers the whole clip region rather than just b, so the caller's surface or clip sets
  // the limits.
  cairo_paint(cr);
  cairo_save(cr);
  cairo_translate(cr, b.cx(), b.cy());
  cairo_rotate(cr, -0.21);
  double cell = 76;
  for (int yi = -10; yi <= 10; ++yi)
    for (int xi = -8; xi <= 8; ++xi) {
      // Odd rows shift by half a cell, like bricks. For negative odd rows the remainder is -1,
      // which still counts as true, so the pattern holds above the centre too.
      double x = xi * cell + ((yi % 2) ? cell / 2 : 0), y = yi * cell;
      roundedRect(cr, {x - 26, y - 26, 52, 52}, 10);
    }
  setColor(cr, pal::white, 0.06);
  // The tiles go into one path and are filled once. They are 52 wide in cells of 76, so none
  // overlap and the faint white stays even.
  cairo_fill(cr);
  cairo_restore(cr);
  // A warm glow in the middle fades to nothing at 60% and then darkens towards the rim. The
  // vertical centres come from b.h alone, so the box is expected to start at y 0.
  cairo_pattern_t* v = cairo_pattern_create_radial(b.cx(), b.h * 0.4, b.w * 0.2, b.cx(), b.h * 0.45, b.h * 0.75);
  cairo_pattern_add_color_stop_rgba(v, 0, 1, 1, 0.85, 0.18);
  cairo_pattern_add_color_stop_rgba(v, 0.6, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.3);
  cairo_set_source(cr, v);
  cairo_pattern_destroy(v);
  cairo_paint(cr);
}

}  // namespace

void paintBackground(cairo_t* cr, Box b) { background(cr, b, false); }
void paintLogo(cairo_t* cr, Box b) { logo(cr, b, false); }

void addPictures(Registry& r) {
  r["background"] = background;
  r["logo"] = logo;
  r["tutorialKeyboard"] = tutorialKeyboard;
  r["tutorialArrowOrange"] = arrowOrange;
  r["tutorialArrowWhite"] = arrowWhite;
  r["decalTrophy"] = trophy;
  r["winTrophy"] = trophy;
  r["winStars01"] = stars01;
  r["winStars02"] = stars02;
  r["iconToken"] = token;
  r["iconTokenLarge"] = token;
  r["iconLock"] = lockPicture;
  r["storeExSmallTokenPack"] = coinPack(1);
  r["storeSmallTokenPack"] = coinPack(2);
  r["storeMediumTokenPack"] = coinPack(3);
  r["storeLargeTokenPack"] = coinPack(4);
  r["storeExtraLargeTokenPack"] = coinPack(5);
  r["storeDeluxeTokenPack"] = coinPack(6);
  // The top pack asks for 8, the number of coins that the largest arrangement in coinPack really
  // draws.
  r["storeSuperDeluxeTokenPack"] = coinPack(8);
  r["storeAccelerateEconomyLV01"] = accelerate(1);
  r["storeAccelerateEconomyLV02"] = accelerate(2);
  r["storeAdsRemoval"] = adsRemoval;
  r["storeRevert"] = restore;
}

}  // namespace atlasgen

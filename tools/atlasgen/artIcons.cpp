// Icons: simple glyphs in the palette, avatar rings, switches and the power-up badges.
#include <algorithm>
#include <cmath>

#include "artRegistry.h"

namespace atlasgen {

namespace {

// Draws icons, avatar rings, switches and round badges with cairo, and files each painter under a
// sprite name. Factories such as discIcon and outlinedGlyph take colours and a glyph and return a
// lambda that holds them by value, while fixed pictures are plain functions of the same signature.
// The painters defined here ignore the pressed flag, so an icon has one look. addIcons draws
// nothing itself: it fills the registry, and drawing happens when a stored painter is called with
// a context and a box.
constexpr double kPi = 3.14159265358979323846;

// A shield for privacy.
void shield(cairo_t* cr, Box b) {
  // The path sets no colour and fills with the current source, as a Glyph must here: outlinedGlyph
  // calls it several times with different colours.
  Box s = b.square();
  cairo_move_to(cr, s.cx(), s.y);
  cairo_curve_to(cr, s.cx() + s.w * 0.2, s.y + s.h * 0.1, s.x + s.w * 0.8, s.y + s.h * 0.1, s.x + s.w * 0.9,
                 s.y + s.h * 0.12);
  cairo_curve_to(cr, s.x + s.w * 0.9, s.y + s.h * 0.6, s.x + s.w * 0.7, s.y + s.h * 0.86, s.cx(), s.y + s.h);
  cairo_curve_to(cr, s.x + s.w * 0.3, s.y + s.h * 0.86, s.x + s.w * 0.1, s.y + s.h * 0.6, s.x + s.w * 0.1,
                 s.y + s.h * 0.12);
  cairo_curve_to(cr, s.x + s.w * 0.2, s.y + s.h * 0.1, s.cx() - s.w * 0.2, s.y + s.h * 0.1, s.cx(), s.y);
  cairo_close_path(cr);
  cairo_fill(cr);
}

Painter framedIcon(Rgb back, Glyph g) {
  return [=](cairo_t* cr, Box b, bool) {
    Box s = b.square();
    block(cr, s, back, s.w * 0.22, 3, false);
    // The glyph is centred on the whole square, whereas discIcon centres it on the raised face.
    paintGlyph(cr, g, s.square(0.62), pal::white, 0.2);
  };
}

Painter discIcon(Rgb back, Glyph g) {
  return [=](cairo_t* cr, Box b, bool) {
    Box s = b.square();
    block(cr, s, back, s.w / 2, 3, false);
    // The depth of 3 must equal the one given to block, or the glyph sits off the centre of the
    // face.
    paintGlyph(cr, g, blockFace(s, 3, false).square(0.6), pal::white, 0.2);
  };
}

Painter avatarFrame(Rgb colour) {
  return [colour](cairo_t* cr, Box b, bool) { ring(cr, b, colour, 11); };
}

void avatarNoFace(cairo_t* cr, Box b, bool) {
  Box s = b.square();
  cairo_arc(cr, s.cx(), s.cy(), s.w / 2, 0, 2 * kPi);
  verticalGradient(cr, s, lighter(pal::cream, 0.3), pal::beige);
  cairo_fill(cr);
  // The clip cuts the figure's shoulders to the disc, since its box reaches the bottom of the
  // square where the circle is narrow. The save and restore keep the clip from leaking into later
  // drawing.
  cairo_save(cr);
  cairo_arc(cr, s.cx(), s.cy(), s.w / 2, 0, 2 * kPi);
  cairo_clip(cr);
  setColor(cr, darker(pal::beige, 0.25));
  glyph::person(cr, {s.x + s.w * 0.12, s.y + s.h * 0.14, s.w * 0.76, s.h * 0.86});
  cairo_restore(cr);
}

Painter toggle(bool on) {
  return [on](cairo_t* cr, Box b, bool) {
    Rgb track = on ? pal::green : pal::lightGrey;
    double r = b.h / 2;
    // The switch is drawn into a group so that the alpha at the end fades it as one picture.
    // Fading each shape separately would let the track show through the knob.
    cairo_push_group(cr);
    roundedRect(cr, b, r);
    verticalGradient(cr, b, darker(track, 0.2), lighter(track, 0.1));
    cairo_fill(cr);
    roundedRect(cr, b.inset(1), r - 1);
    setColor(cr, darker(track, 0.45), 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The knob leaves 4 units of track around it. In a box 100 by 40, r is 20 and the knob's
    // radius 16, with its centre at x 80 when on and 20 when off. The box must be more than 8 high
    // for the radius to stay positive.
    double kr = r - 4, kx = on ? b.x + b.w - r : b.x + r;
    cairo_arc(cr, kx, b.cy() + 1.5, kr, 0, 2 * kPi);
    setColor(cr, rgb255(0, 0, 0), 0.22);
    cairo_fill(cr);
    cairo_arc(cr, kx, b.cy(), kr, 0, 2 * kPi);
    verticalGradient(cr, b, pal::white, pal::lightGrey);
    cairo_fill(cr);
    // The check mark spans 0.55 r to 1.65 r from the left end, the part of the track that the knob
    // leaves free when on.
    if (on) paintGlyph(cr, glyph::check, {b.x + r * 0.55, b.cy() - r * 0.55, r * 1.1, r * 1.1}, pal::white, 0.2);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, on ? 1.0 : 0.7);
  };
}

// Power-up badges: a round block in the power-up's colour with its glyph.
struct PowerUp {
  Rgb colour;
  Glyph g;
};
const PowerUp kClue{pal::green, glyph::magnifier};
const PowerUp kHint{pal::orange, glyph::bulb};
const PowerUp kSmash{pal::red, glyph::hammer};

Painter badge(PowerUp p) {
  return [p](cairo_t* cr, Box b, bool) {
    Box s = b.square();
    // The depth is 6% of the height but at least 3, a floor that applies below a height of 50.
    double d = std::max(3.0, s.h * 0.06);
    // A cream rim around the coloured face.
    cairo_arc(cr, s.cx(), s.cy(), s.w / 2, 0, 2 * kPi);
    verticalGradient(cr, s, lighter(pal::cream, 0.4), pal::beige);
    cairo_fill(cr);
    Box inner = s.inset(s.w * 0.08);
    block(cr, inner, p.colour, inner.w / 2, d, false);
    paintGlyph(cr, p.g, blockFace(inner, d, false).square(0.6), pal::white, 0.3);
  };
}

Painter outlinedGlyph(Glyph g, Rgb colour, Rgb outline) {
  return [=](cairo_t* cr, Box b, bool) {
    // The margin leaves room for the outline: from a shorter side of 25 up, 6% is at least the 1.5
    // by which the copies are shifted.
    Box in = b.inset(std::min(b.w, b.h) * 0.06);
    // The outline: the glyph drawn a little larger beneath itself.
    for (double dx : {-1.5, 1.5})
      for (double dy : {-1.5, 1.5}) {
        cairo_save(cr);
        cairo_translate(cr, dx, dy);
        setColor(cr, outline);
        g(cr, in);
        cairo_restore(cr);
      }
    // The colour is set after the loop because each restore also brings back the earlier source.
    setColor(cr, colour);
    g(cr, in);
  };
}

void pageDots(cairo_t* cr, Box b, bool) {
  // The radius keeps 1 unit clear above and below. In a box 60 by 20 it is 9, and the centres fall
  // at x 10, 30 and 50, so the outer dots also stay 1 unit inside the ends.
  double r = b.h / 2 - 1;
  for (int i = 0; i < 3; ++i) {
    double cx = b.x + r + 1 + i * (b.w - 2 * r - 2) / 2;
    cairo_arc(cr, cx, b.cy(), r, 0, 2 * kPi);
    setColor(cr, pal::grey, 0.8);
    cairo_fill(cr);
  }
}

void pageCurrent(cairo_t* cr, Box b, bool) {
  Box s = b.square();
  cairo_arc(cr, s.cx(), s.cy(), s.w / 2, 0, 2 * kPi);
  verticalGradient(cr, s, lighter(pal::green, 0.3), pal::green);
  cairo_fill(cr);
  // Half the line width is taken off the radius, so the stroke's outer edge meets the disc's edge
  // instead of spilling over it.
  cairo_arc(cr, s.cx(), s.cy(), s.w / 2 - 0.75, 0, 2 * kPi);
  setColor(cr, pal::darkGreen);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

}  // namespace

void addIcons(Registry& r) {
  r["avatarFrameBrown"] = avatarFrame(pal::lightBrown);
  r["avatarFrameGreen"] = avatarFrame(pal::green);
  r["avatarFrameGrey"] = avatarFrame(pal::grey);
  r["avatarFrameYellow"] = avatarFrame(pal::gold);
  r["avatarNoFace"] = avatarNoFace;
  r["iconOnGreen"] = toggle(true);
  r["iconOff"] = toggle(false);
  r["iconResultCheck"] = outlinedGlyph(glyph::check, pal::green, pal::white);
  r["iconResultX"] = outlinedGlyph(glyph::cross, pal::red, pal::white);
  r["iconX"] = outlinedGlyph(glyph::cross, pal::red, pal::white);
  r["iconCheckMark"] = discIcon(pal::green, glyph::check);
  r["iconResume"] = outlinedGlyph(glyph::play, pal::green, pal::white);
  r["iconSound"] = outlinedGlyph(glyph::speaker, pal::brown, pal::cream);
  r["iconMusic"] = outlinedGlyph(glyph::note, pal::brown, pal::cream);
  r["iconTutorial"] = outlinedGlyph(glyph::book, pal::brown, pal::cream);
  r["iconTermOfService"] = outlinedGlyph(glyph::document, pal::brown, pal::cream);
  r["iconEula"] = outlinedGlyph(glyph::document, pal::brown, pal::cream);
  r["iconPrivacy"] = outlinedGlyph(shield, pal::brown, pal::cream);
  r["iconDataSharing"] = outlinedGlyph(glyph::bars, pal::brown, pal::cream);
  r["iconHelp"] = outlinedGlyph(glyph::question, pal::brown, pal::cream);
  r["iconAbout"] = outlinedGlyph(glyph::info, pal::brown, pal::cream);
  r["iconLater"] = outlinedGlyph(glyph::hourglass, pal::brown, pal::cream);
  r["iconDeveloperCredits"] = outlinedGlyph(glyph::star, pal::gold, pal::brown);
  r["iconMainMenu"] = outlinedGlyph(glyph::house, pal::brown, pal::cream);
  r["iconFacebook"] = framedIcon(pal::social, glyph::letterF);
  r["iconResigne"] = outlinedGlyph(glyph::flag, pal::white, pal::brown);
  r["pageNumbers"] = pageDots;
  r["pageCurrent"] = pageCurrent;
  r["powerupClue"] = badge(kClue);
  r["powerupHint"] = badge(kHint);
  r["powerupSmash"] = badge(kSmash);
  // The Off forms wrap the same badge, so a change to badge or to a PowerUp constant reaches both
  // states.
  r["powerupClueOff"] = dimmed(badge(kClue));
  r["powerupHintOff"] = dimmed(badge(kHint));
  r["powerupSmashOff"] = dimmed(badge(kSmash));
  r["powerupIconClue"] = badge(kClue);
  r["powerupIconHint"] = badge(kHint);
  r["powerupIconSmash"] = badge(kSmash);
  r["powerupClueSmall"] = badge(kClue);
  r["powerupHintSmall"] = badge(kHint);
  r["powerupSmashSmall"] = badge(kSmash);
}

}  // namespace atlasgen

// Buttons and keyboard keys: raised blocks whose pressed forms sink.
#include <algorithm>
#include <cmath>

#include "artRegistry.h"

namespace atlasgen {

namespace {

// The letter keys' faces: a dark warm grey under white letters, a deep orange for a hinted
// letter, and a cool grey that stays apart from both.
const Rgb kKeyFace = mix(pal::black, pal::lightBrown, 0.22);
const Rgb kKeyHinted = mix(pal::orange, pal::red, 0.22);
const Rgb kKeyGrey = darker(pal::grey, 0.2);

double depthFor(Box b) { return std::clamp(b.h * 0.09, 4.0, 9.0); }

Painter wide(Rgb colour) {
  return [colour](cairo_t* cr, Box b, bool pressed) { block(cr, b, colour, b.h * 0.3, depthFor(b), pressed); };
}

// A wide button with a glyph near its left end (the label, drawn by the layout, sits right of it).
Painter wideWithGlyph(Rgb colour, Glyph g, Rgb glyphColour) {
  return [=](cairo_t* cr, Box b, bool pressed) {
    double d = depthFor(b);
    block(cr, b, colour, b.h * 0.3, d, pressed);
    Box face = blockFace(b, d, pressed);
    double s = face.h * 0.56;
    Box gb{face.x + face.h * 0.32, face.cy() - s / 2, s, s};
    paintGlyph(cr, g, gb, glyphColour, 0.25);
  };
}

Painter roundButton(Rgb colour, Glyph g) {
  return [=](cairo_t* cr, Box b, bool pressed) {
    Box s = b.square();
    double d = depthFor(s);
    block(cr, s, colour, s.w / 2, d, pressed);
    Box face = blockFace(s, d, pressed);
    paintGlyph(cr, g, face.square(0.52), pal::white, 0.3);
  };
}

// Keyboard keys carry white or red letters drawn by the game, so their faces are dark and
// nearly flat where the letter sits: a thin light bevel along the top edge gives the shape,
// and there is no gloss to wash the letter out.
void keyBlock(cairo_t* cr, Box b, Rgb base, bool pressed) {
  double d = std::clamp(b.h * 0.08, 4.0, 8.0), r = b.w * 0.16;
  Box side{b.x, b.y + d, b.w, b.h - d};
  Box face = blockFace(b, d, pressed);
  roundedRect(cr, side, r);
  setColor(cr, darker(base, 0.45));
  cairo_fill(cr);
  roundedRect(cr, face, r);
  if (pressed)
    verticalGradient(cr, face, darker(base, 0.22), darker(base, 0.08));
  else
    verticalGradient(cr, face, lighter(base, 0.1), darker(base, 0.06));
  cairo_fill(cr);
  cairo_save(cr);
  roundedRect(cr, face, r);
  cairo_clip(cr);
  if (pressed) {
    // The face sits below the rim: a shadow along its top edge.
    roundedRect(cr, {face.x, face.y - 2, face.w, face.h + 2}, r);
    setColor(cr, rgb255(0, 0, 0), 0.3);
    cairo_set_line_width(cr, std::max(3.0, d * 0.8));
    cairo_stroke(cr);
  } else {
    // The light bevel, strongest at the top edge and gone by the middle of the face.
    roundedRect(cr, face.inset(1.5), std::max(0.0, r - 1.5));
    cairo_pattern_t* p = cairo_pattern_create_linear(0, face.y, 0, face.y + face.h);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.6);
    cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 1, 1, 0.12);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.04);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  roundedRect(cr, {b.x + 0.75, face.y + 0.75, b.w - 1.5, b.y + b.h - face.y - 1.5}, r);
  setColor(cr, darker(base, 0.6), 0.7);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// Keys: rounded less than buttons, with a glyph or bare for the letter the game draws.
Painter key(Rgb colour, Glyph g = nullptr, Rgb glyphColour = pal::white, double glyphAlpha = 1) {
  return [=](cairo_t* cr, Box b, bool pressed) {
    keyBlock(cr, b, colour, pressed);
    if (!g) return;
    double d = std::clamp(b.h * 0.08, 4.0, 8.0);
    Box face = blockFace(b, d, pressed);
    paintGlyph(cr, g, face.square(0.6), glyphColour, 0.25, glyphAlpha);
  };
}

// Rows of the match lists: a cream block with a band of the row's colour along its left edge.
// A lobby row: a face whose top holds a white title and whose bottom a subtitle in the
// row's own colour, with a band of the accent colour down its left edge.
Painter row(Rgb accent, Rgb top, Rgb bottom) {
  return [accent, top, bottom](cairo_t* cr, Box b, bool pressed) {
    double d = depthFor(b), r = 18;
    block(cr, b, mix(top, bottom, 0.5), r, d, pressed);
    Box face = blockFace(b, d, pressed);
    cairo_save(cr);
    roundedRect(cr, face, r);
    cairo_clip(cr);
    verticalGradient(cr, face, top, bottom, pressed ? 0.85 : 1);
    cairo_rectangle(cr, face.x, face.y, face.w, face.h);
    cairo_fill(cr);
    Box band{face.x, face.y, 22, face.h};
    verticalGradient(cr, band, lighter(accent, 0.2), darker(accent, 0.1), pressed ? 0.8 : 1);
    cairo_rectangle(cr, band.x, band.y, band.w, band.h);
    cairo_fill(cr);
    cairo_restore(cr);
  };
}

void priceTag(cairo_t* cr, Box b, bool pressed) {
  double d = depthFor(b);
  block(cr, b, pal::orange, b.h * 0.3, d, pressed);
  Box face = blockFace(b, d, pressed);
  double r = face.h * 0.14;
  cairo_arc(cr, face.x + face.h * 0.42, face.cy(), r, 0, 6.2832);
  setColor(cr, darker(pal::orange, 0.45));
  cairo_fill(cr);
  cairo_arc(cr, face.x + face.h * 0.42, face.cy() + 1, r * 0.55, 0, 6.2832);
  setColor(cr, pal::cream);
  cairo_fill(cr);
}

void largeKey(cairo_t* cr, Box b, bool) {
  // The enlarged key over a pressed key: a tall bubble with a drop shadow.
  Box body{b.x + 3, b.y, b.w - 6, b.h - 6};
  roundedRect(cr, {body.x + 2, body.y + 5, body.w, body.h}, 16);
  setColor(cr, rgb255(0, 0, 0), 0.25);
  cairo_fill(cr);
  keyBlock(cr, body, kKeyFace, false);
}

void extendedTile(cairo_t* cr, Box b, bool) { keyBlock(cr, b, kKeyFace, false); }

void extendedShade(cairo_t* cr, Box b, bool) {
  roundedRect(cr, b, b.w * 0.3);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.05);
  cairo_pattern_add_color_stop_rgba(p, 0.6, 0, 0, 0, 0.28);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.38);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_fill(cr);
}

void skipButton(cairo_t* cr, Box b, bool pressed) {
  double d = depthFor(b);
  block(cr, b, lighter(pal::cream, 0.2), 14, d, pressed);
  Box face = blockFace(b, d, pressed);
  paintGlyph(cr, glyph::skip, face.square(0.5), pal::brown, 0.15);
}

// The tutorial's picture of the skip key: the board's own key, as the player will see it.
void tutorialCard(cairo_t* cr, Box b, bool pressed) { skipButton(cr, b, pressed); }

}  // namespace

static Painter narrowed(Painter base) {
  return [base](cairo_t* cr, Box b, bool pressed) { base(cr, {b.x + 12, b.y, b.w - 24, b.h}, pressed); };
}

void addButtons(Registry& r) {
  // The green of the buttons with white labels: a shade deeper than the palette's, on which
  // white reads at 3:1 (on the palette's green it did not).
  const Rgb kLabelGreen = rgb255(46, 128, 4);
  const Rgb kLabelOrange = rgb255(176, 74, 0);  // likewise for the orange ones
  // Every layout lays the "iconFacebook" sprite on this button; a glyph of its own would peek
  // out around it.
  r["buttonBlueFacebook"] = wide(pal::social);
  r["buttonGreen"] = wide(kLabelGreen);
  r["buttonGrey"] = wide(pal::grey);
  r["buttonBack"] = wideWithGlyph(pal::lightBrown, glyph::arrowLeft, pal::cream);
  r["buttonClose"] = wide(pal::grey);
  r["buttonDone"] = wide(kLabelGreen);
  r["buttonGetMore"] = wideWithGlyph(kLabelOrange, glyph::plus, pal::white);
  // The login screen's guest button: its only art, under a small white label, so a deep brown.
  r["buttonHidden"] = wide(darker(pal::lightBrown, 0.3));
  r["buttonNext"] = wide(kLabelGreen);
  r["buttonPlayRandom"] = wide(kLabelOrange);
  // The prompts' Yes and No buttons fill their frames to the popup's rim: drawn narrower
  // inside them, they keep a clear margin from it and from each other.
  r["buttonYes"] = narrowed(wide(kLabelGreen));
  r["buttonNo"] = narrowed(wide(pal::red));
  r["buttonShare"] = wideWithGlyph(pal::social, glyph::share, pal::white);
  r["buttonPlay"] = wideWithGlyph(kLabelGreen, glyph::play, pal::white);
  // The summary's round buttons carry brown labels: a light face.
  r["buttonRoundResult"] = wide(mix(pal::cream, pal::lightBrown, 0.2));
  r["buttonPriceTag"] = priceTag;
  r["buttonStore"] = wideWithGlyph(kLabelOrange, glyph::cart, pal::white);
  r["buttonNumberWindowSkip"] = skipButton;
  r["buttonCancel"] = roundButton(pal::red, glyph::cross);
  r["buttonHelp"] = roundButton(pal::green, glyph::question);
  r["buttonOption"] = roundButton(pal::lightBrown, glyph::gear);
  r["buttonPause"] = roundButton(pal::green, glyph::pause);
  r["buttonResign"] = roundButton(pal::orange, glyph::flag);

  // White titles read on each face's top, the subtitles (light green, brown, cream) on its bottom.
  r["popupTurnButton"] = row(pal::lightGreen, darker(pal::green, 0.2), pal::darkGreen);
  r["popupWaitButton"] = row(pal::brown, darker(pal::orange, 0.05), lighter(pal::orange, 0.6));
  r["popupFinishedButton"] = row(pal::lightGrey, darker(pal::grey, 0.2), darker(pal::grey, 0.4));
  r["popupTurnGreyButton"] = wide(pal::grey);
  r["popupTurnPlayButton"] = wide(kLabelGreen);
  r["popupWaitNudgeButton"] = wide(kLabelOrange);
  r["popupWaitNudgeDisabledButton"] = dimmed(wide(kLabelOrange));

  r["buttonKBoard"] = key(kKeyFace);
  r["buttonKBoardOrange"] = key(kKeyHinted);
  r["buttonKBoardGrey"] = key(kKeyGrey);
  r["buttonKBoardAccept"] = key(pal::green, glyph::check, pal::white);
  r["buttonKBoardAcceptGrey"] = key(pal::grey, glyph::check, pal::lightGrey, 0.8);
  r["buttonKBoardBack"] = key(pal::lightBrown, glyph::backspace, pal::cream);
  r["buttonKBoardLarge"] = largeKey;
  r["buttonKBoardExtendedTile"] = extendedTile;
  r["buttonKBoardExtendedOmbrel"] = extendedShade;
  r["tutorialButton"] = tutorialCard;
}

}  // namespace atlasgen

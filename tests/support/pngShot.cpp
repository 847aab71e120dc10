/*
 * Takes screenshots and judges from their pixels whether the texts in them can be seen. Positions
 * come from the display tree in content units and are converted to pixels through the screen
 * metrics, so a picture must show the same state as the tree it is checked against. Two measures
 * are offered: unseenTexts() compares a text's box with its commonest colour and needs no text
 * colour, while readText() and expectTextsRead() pick out the pixels in the text's own colour and
 * compare them with the background. Both rest on contrast().
 */
#include "support/pngShot.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/group.h"
#include "engine/runtime.h"
#include "engine/shapes.h"

namespace testing_support {

engine::DeviceProfile ShotDevice::profile() const {
  engine::DeviceProfile p =
      android ? engine::DeviceProfile::load(std::string(TINDRAL_SOURCE_DIR) + "/content/profiles/android.json")
              : engine::DeviceProfile{};
  p.pixelWidth = 640;
  p.pixelHeight = height;
  return p;
}

// Height 960 gives "640x960", or "640x960_android" for the android profile.
std::string ShotDevice::name() const { return "640x" + std::to_string(height) + (android ? "_android" : ""); }

std::vector<ShotDevice> shotDevices() { return {{960, false}, {1136, false}, {960, true}, {1136, true}}; }

// GoogleTest finds this by its name and signature, and prints the device's name in place of raw
// bytes when a parameterized test reports.
void PrintTo(const ShotDevice& device, std::ostream* os) { *os << device.name(); }

Png::Png(const std::string& path) {
  if (SDL_Surface* raw = IMG_Load(path.c_str())) {
    // Converted to RGBA32 whatever the file's format, so that at() can read four bytes per pixel
    // in the order r, g, b, a.
    s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
  }
}

Png::~Png() {
  if (s_) SDL_FreeSurface(s_);
}

int Png::width() const { return s_ ? s_->w : 0; }
int Png::height() const { return s_ ? s_->h : 0; }

Rgba Png::at(int x, int y) const {
  // A point outside the picture, or a picture that did not load, gives -1 in each channel. Callers
  // test r < 0 to leave such pixels out.
  if (!s_ || x < 0 || y < 0 || x >= s_->w || y >= s_->h) return {-1, -1, -1, -1};
  // Rows are pitch bytes apart, which can be more than width * 4 because of padding.
  const auto* px = static_cast<const Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
  return {px[0], px[1], px[2], px[3]};
}

// Each channel must be within the tolerance by itself; alpha is not compared.
bool near(Rgba a, Rgba b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

namespace {
// Relative luminance as WCAG defines it: each channel is made linear, then weighted, giving 0 for
// black and 1 for white.
double luminance(Rgba c) {
  auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
}  // namespace

// The WCAG contrast ratio, the same whichever colour comes first: 1 for equal colours, and (1 +
// 0.05) / (0 + 0.05) = 21 for black and white.
double contrast(Rgba a, Rgba b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string str(Rgba c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

// Does nothing unless TINDRAL_SHOT_DIR is set. A failed copy is ignored through the error code, so
// it can't fail a test, and a later shot with the same file name replaces the earlier one.
void keepShot(const std::string& path) {
  if (const char* d = std::getenv("TINDRAL_SHOT_DIR")) {
    std::error_code ec;
    std::filesystem::copy_file(path, std::string(d) + "/" + std::filesystem::path(path).filename().string(),
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
}

void expectShot(engine::Runtime& rt, const std::string& path, int height) {
  std::string error;
  EXPECT_TRUE(rt.backend().screenshot(rt, path, &error)) << error;
  keepShot(path);
  Png png(path);
  // ASSERT leaves only this function, so a caller goes on after a failure and has to check the
  // picture for itself.
  ASSERT_TRUE(png.ok()) << path;
  EXPECT_EQ(png.width(), 640);
  EXPECT_EQ(png.height(), height);
}

namespace {

// Allows half a content unit of overhang on each side, so rounding does not exclude a text that
// just fits. Nothing is inside empty bounds.
bool inside(const engine::Bounds& inner, const engine::Bounds& outer) {
  return !outer.empty && inner.xMin >= outer.xMin - 0.5 && inner.yMin >= outer.yMin - 0.5 && inner.xMax <= outer.xMax + 0.5 &&
         inner.yMax <= outer.yMax + 0.5;
}

// The share of a box's pixels that contrast with its main colour by at least `ratio`: with 8 such
// pixels in 100 it is 0.08. It does not matter whether that main colour belongs to the letters or
// to what is behind them, since contrast works both ways.
double shareStandingOut(const Png& png, const engine::ScreenMetrics& m, const engine::Bounds& b, double ratio) {
  const auto p0 = m.contentToPixel(b.xMin, b.yMin), p1 = m.contentToPixel(b.xMax, b.yMax);
  std::vector<Rgba> px;
  for (int y = static_cast<int>(p0.y); y < static_cast<int>(p1.y); ++y)
    for (int x = static_cast<int>(p0.x); x < static_cast<int>(p1.x); ++x) px.push_back(png.at(x, y));
  if (px.empty()) return 0;
  // The face: the commonest colour, by 16 levels a channel.
  std::vector<int> counts(4096, 0);
  // Four bits a channel make 16 * 16 * 16 = 4096 bins; (255, 128, 0) falls in 15 * 256 + 8 * 16 +
  // 0 = 3968.
  auto bin = [](Rgba c) { return (c.r / 16) * 256 + (c.g / 16) * 16 + c.b / 16; };
  int best = 0;
  for (const auto& c : px)
    if (c.r >= 0 && ++counts[bin(c)] > counts[best]) best = bin(c);
  Rgba face{0, 0, 0, 255};
  int n = 0;
  long r = 0, g = 0, bl = 0;
  for (const auto& c : px)
    if (c.r >= 0 && bin(c) == best) {
      r += c.r, g += c.g, bl += c.b;
      ++n;
    }
  // The mean of the pixels in the winning bin, which is closer to the real colour than the bin's
  // edge.
  if (n) face = {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(bl / n), 255};
  int out = 0;
  for (const auto& c : px)
    if (c.r >= 0 && contrast(c, face) >= ratio) ++out;
  // Pixels outside the picture were never counted as standing out but are still in the divisor, so
  // a box that runs over the edge gets a lower share.
  return static_cast<double>(out) / px.size();
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\n") == std::string::npos; }

// Collects the texts lying wholly within `area`, in tree order. A hidden or nearly transparent
// group drops its whole subtree; alpha is looked at object by object, not multiplied down the
// tree.
void collectShown(const engine::DisplayObjectPtr& o, const engine::Bounds& area,
                  std::vector<std::pair<std::string, engine::Bounds>>& out) {
  if (!o->isVisible || o->alpha <= 0.05) return;
  if (o->kind() == engine::DisplayObject::Kind::Text) {
    const auto& t = static_cast<const engine::Text&>(*o);
    const engine::Bounds b = t.contentBounds();
    if (!blank(t.text()) && b.width() > 1 && b.height() > 1 && inside(b, area)) out.emplace_back(t.text(), b);
    return;
  }
  if (o->kind() != engine::DisplayObject::Kind::Group) return;
  const auto& g = static_cast<const engine::Group&>(*o);
  engine::Bounds within = area;
  // The clip is in the group's own coordinates, so its corners are converted to content before it
  // narrows the area. Nested clips add up this way, and a text that is cut by one is left out.
  if (const auto& clip = g.clip.get()) {
    engine::Bounds c;
    c.add(g.localToContent(clip->xMin, clip->yMin));
    c.add(g.localToContent(clip->xMax, clip->yMax));
    within = engine::intersect(area, c);
  }
  for (const auto& child : g.children()) collectShown(child, within, out);
}

}  // namespace

std::vector<std::string> unseenTexts(engine::Runtime& rt, const Png& png, const Covers& covers, double ratio,
                                     double minShare) {
  const auto& m = rt.screen();
  // The picture's two opposite corners in content units, so texts off the screen are not expected
  // to show.
  engine::Bounds screen;
  screen.add(m.pixelToContent(0, 0));
  screen.add(m.pixelToContent(m.pixelWidth, m.pixelHeight));
  std::vector<std::pair<std::string, engine::Bounds>> shown;
  collectShown(rt.stagePtr(), screen, shown);
  std::vector<std::string> unseen;
  // Any overlap with a visible cover is enough to skip a text, as its box would then hold the
  // cover's pixels too. Null covers are passed over.
  auto covered = [&covers](const engine::Bounds& b) {
    for (const auto& c : covers)
      if (c && c->isVisible && !engine::intersect(c->contentBounds(), b).empty) return true;
    return false;
  };
  for (const auto& [text, b] : shown) {
    if (covered(b)) continue;
    const double share = shareStandingOut(png, m, b, ratio);
    // The share is added to the text, so a failure message tells how far it fell short.
    if (share < minShare) unseen.push_back(text + " (" + std::to_string(share) + ")");
  }
  return unseen;
}

void expectShotShowsTexts(engine::Runtime& rt, const std::string& path, int height, const Covers& covers) {
  expectShot(rt, path, height);
  Png png(path);
  // expectShot() has already reported a picture that did not load; without one there is nothing to
  // measure.
  if (!png.ok()) return;
  const auto unseen = unseenTexts(rt, png, covers);
  std::string list;
  for (const auto& u : unseen) list += "\n  " + u;
  EXPECT_TRUE(unseen.empty()) << path << ": texts that do not show:" << list;
}

namespace {
Rgba toRgba(const engine::Color& c) {
  // Adding 0.5 before the cut to int rounds to the nearest level: 0.5 * 255 = 127.5 becomes 128.
  // Alpha is set to opaque, whatever the colour's own is.
  return {static_cast<int>(c.r * 255 + 0.5), static_cast<int>(c.g * 255 + 0.5), static_cast<int>(c.b * 255 + 0.5), 255};
}
}  // namespace

namespace {

// The reading of the text's pixels in [x0, x1) x [y0, y1) of the picture.
TextReading readBox(const Png& png, const engine::Text& text, int x0, int y0, int x1, int y1, double ratio) {
  TextReading out;
  // The ink is what is drawn in the text's colour or in its rim's; the rest of its box is the
  // background, taken as its median colour.
  const Rgba face = toRgba(text.color.get());
  const std::optional<Rgba> rim = text.outline.get() ? std::optional(toRgba(text.outline.get()->color)) : std::nullopt;
  std::vector<Rgba> ink;
  std::vector<int> r, g, bl;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Rgba c = png.at(x, y);
      if (c.r < 0) continue;
      // The tolerance of 40 takes in slightly blended pixels. Those on a letter's edge that are
      // further off count as background, where the median keeps a few of them from mattering.
      if (near(c, face, 40) || (rim && near(c, *rim, 40))) {
        ink.push_back(c);
      } else {
        r.push_back(c.r);
        g.push_back(c.g);
        bl.push_back(c.b);
      }
    }
  // No pixel was left for the background, because the box is empty, off the picture or all in the
  // ink's colours; the reading goes back with its defaults.
  if (r.empty()) return out;
  auto median = [](std::vector<int>& v) {
    // Only the middle element has to be in its sorted place, so a full sort is not needed; the
    // vector is reordered. An even count gives the upper of the two middle values: index 2 of 4.
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  out.background = {median(r), median(g), median(bl), 255};
  out.ink = static_cast<int>(ink.size());
  int clear = 0;
  for (const auto& c : ink)
    if (contrast(c, out.background) >= ratio) ++clear;
  // How much of the ink reaches the ratio: 30 of 120 pixels give 0.25. Without ink it is 0.
  out.share = out.ink ? static_cast<double>(clear) / out.ink : 0;
  return out;
}

}  // namespace

TextReading readText(const engine::Runtime& rt, const Png& png, const engine::Text& text, double ratio) {
  const engine::Bounds b = text.contentBounds();
  const auto lo = rt.screen().contentToPixel(b.xMin, b.yMin), hi = rt.screen().contentToPixel(b.xMax, b.yMax);
  return readBox(png, text, static_cast<int>(lo.x), static_cast<int>(lo.y), static_cast<int>(hi.x),
                 static_cast<int>(hi.y), ratio);
}

// Reads the text in vertical strips, so a part lying over a bad stretch of background is not
// averaged away by the rest. Strips with too little ink are left out, so the result can hold fewer
// than `slices` entries.
std::vector<SliceReading> readTextSlices(const engine::Runtime& rt, const Png& png, const engine::Text& text,
                                         double ratio, int slices) {
  const engine::Bounds b = text.contentBounds();
  const auto lo = rt.screen().contentToPixel(b.xMin, b.yMin), hi = rt.screen().contentToPixel(b.xMax, b.yMax);
  const int left = static_cast<int>(lo.x), width = static_cast<int>(hi.x - lo.x);
  std::vector<SliceReading> out;
  for (int s = 0; s < slices; ++s) {
    SliceReading piece;
    // Assigns only the TextReading part of the piece. Multiplying before dividing makes the strips
    // meet without gaps: a width of 100 in 3 slices is cut at 0, 33, 66 and 100.
    static_cast<TextReading&>(piece) = readBox(png, text, left + width * s / slices, static_cast<int>(lo.y),
                                               left + width * (s + 1) / slices, static_cast<int>(hi.y), ratio);
    if (piece.ink < 30 || piece.background.r < 0) continue;  // a gap between words
    // The strip's left edge in content units, not pixels, so it can be compared with the display
    // tree.
    piece.x = b.xMin + (b.xMax - b.xMin) * s / slices;
    out.push_back(piece);
  }
  return out;
}

void expectTextsRead(const engine::Runtime& rt, const Png& png, const engine::Group& root, const std::string& where,
                     const std::vector<const engine::Group*>& skip, double bottom) {
  ReadingCheck check;
  check.skip = skip;
  check.bottom = bottom;
  expectTextsRead(rt, png, root, where, check);
}

void expectTextsRead(const engine::Runtime& rt, const Png& png, const engine::Group& root, const std::string& where,
                     const ReadingCheck& check) {
  // Counts the texts really measured, so that a wrong root or a skip list that is too wide fails
  // at the end and does not pass unnoticed.
  int checked = 0;
  auto covered = [&check](const engine::Bounds& b) {
    for (const auto& c : check.covers)
      if (c && c->isVisible && !engine::intersect(c->contentBounds(), b).empty) return true;
    return false;
  };
  std::function<void(const engine::Group&)> walk = [&](const engine::Group& g) {
    // Groups are matched by address, and a skipped one takes its whole subtree with it.
    if (std::find(check.skip.begin(), check.skip.end(), &g) != check.skip.end()) return;
    for (std::size_t i = 0; i < g.numChildren(); ++i) {
      const auto child = g.child(i);
      // Anything translucent is left out, groups with their children: blended with what is behind
      // it, its ink would no longer have the text's own colour.
      if (!child || !child->isVisible || child->alpha < 1) continue;
      if (auto sub = std::dynamic_pointer_cast<engine::Group>(child)) {
        walk(*sub);
        continue;
      }
      auto text = std::dynamic_pointer_cast<engine::Text>(child);
      if (!text || text->text().find_first_not_of(" ") == std::string::npos) continue;
      const engine::Bounds b = text->contentBounds();
      const auto lo = rt.screen().contentToPixel(b.xMin, b.yMin), hi = rt.screen().contentToPixel(b.xMax, b.yMax);
      // A text must lie wholly in the picture, above the `bottom` limit and clear of the covers;
      // otherwise its box would not show the text alone.
      if (lo.x < 0 || lo.y < 0 || hi.x > png.width() || hi.y > png.height() || b.yMax > check.bottom || covered(b))
        continue;
      // The size as drawn, with abs() for a mirrored text. Large text needs less contrast: font
      // size 28 at scale 0.5 is 14 and needs 3:1, while 24 at 0.5 is 12 and needs 4.5:1.
      const double size = text->options().fontSize * std::abs(text->yScale);
      // All the game's fonts are bold.
      const double ratio = size >= 14 ? 3 : 4.5;
      const TextReading reading = readText(rt, png, *text, ratio);
      // So few pixels in the text's colour give no meaningful share; such a text is not judged and
      // not counted as checked.
      if (reading.ink <= 10) continue;
      ++checked;
      // A fifth of the ink is enough, because the blended edges of thin letters count as ink too
      // and can miss the ratio in a text that reads well.
      EXPECT_GE(reading.share, 0.2) << where << ": \"" << text->text() << "\" at " << ratio << ":1 on "
                                    << str(reading.background);
    }
  };
  walk(root);
  EXPECT_GT(checked, 0) << where << ": no text was looked at";
}

}  // namespace testing_support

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

Png::Png(const std::string& path) {
  if (SDL_Surface* raw = IMG_Load(path.c_str())) {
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
  if (!s_ || x < 0 || y < 0 || x >= s_->w || y >= s_->h) return {-1, -1, -1, -1};
  const auto* px = static_cast<const Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
  return {px[0], px[1], px[2], px[3]};
}

bool near(Rgba a, Rgba b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

namespace {
double luminance(Rgba c) {
  auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
}  // namespace

double contrast(Rgba a, Rgba b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string str(Rgba c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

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
  ASSERT_TRUE(png.ok()) << path;
  EXPECT_EQ(png.width(), 640);
  EXPECT_EQ(png.height(), height);
}

namespace {
Rgba toRgba(const engine::Color& c) {
  return {static_cast<int>(c.r * 255 + 0.5), static_cast<int>(c.g * 255 + 0.5), static_cast<int>(c.b * 255 + 0.5), 255};
}
}  // namespace

TextReading readText(const engine::Runtime& rt, const Png& png, const engine::Text& text, double ratio) {
  TextReading out;
  const engine::Bounds b = text.contentBounds();
  const auto& screen = rt.screen();
  const auto lo = screen.contentToPixel(b.xMin, b.yMin), hi = screen.contentToPixel(b.xMax, b.yMax);
  // The ink is what is drawn in the text's colour or in its rim's; the rest of its box is the
  // background, taken as its median colour.
  const Rgba face = toRgba(text.color.get());
  const std::optional<Rgba> rim = text.outline.get() ? std::optional(toRgba(text.outline.get()->color)) : std::nullopt;
  std::vector<Rgba> ink;
  std::vector<int> r, g, bl;
  for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
    for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) {
      const Rgba c = png.at(x, y);
      if (c.r < 0) continue;
      if (near(c, face, 40) || (rim && near(c, *rim, 40))) {
        ink.push_back(c);
      } else {
        r.push_back(c.r);
        g.push_back(c.g);
        bl.push_back(c.b);
      }
    }
  if (r.empty()) return out;
  auto median = [](std::vector<int>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  out.background = {median(r), median(g), median(bl), 255};
  out.ink = static_cast<int>(ink.size());
  int clear = 0;
  for (const auto& c : ink)
    if (contrast(c, out.background) >= ratio) ++clear;
  out.share = out.ink ? static_cast<double>(clear) / out.ink : 0;
  return out;
}

void expectTextsRead(const engine::Runtime& rt, const Png& png, const engine::Group& root, const std::string& where,
                     const std::vector<const engine::Group*>& skip, double bottom) {
  int checked = 0;
  std::function<void(const engine::Group&)> walk = [&](const engine::Group& g) {
    if (std::find(skip.begin(), skip.end(), &g) != skip.end()) return;
    for (std::size_t i = 0; i < g.numChildren(); ++i) {
      const auto child = g.child(i);
      if (!child || !child->isVisible || child->alpha < 1) continue;
      if (auto sub = std::dynamic_pointer_cast<engine::Group>(child)) {
        walk(*sub);
        continue;
      }
      auto text = std::dynamic_pointer_cast<engine::Text>(child);
      if (!text || text->text().find_first_not_of(" ") == std::string::npos) continue;
      const engine::Bounds b = text->contentBounds();
      const auto lo = rt.screen().contentToPixel(b.xMin, b.yMin), hi = rt.screen().contentToPixel(b.xMax, b.yMax);
      if (lo.x < 0 || lo.y < 0 || hi.x > png.width() || hi.y > png.height() || b.yMax > bottom) continue;
      const double size = text->options().fontSize * std::abs(text->yScale);
      // All the game's fonts are bold: from 12 units (24 pixels on the phone) a text counts as large.
      const double ratio = size >= 12 ? 3 : 4.5;
      const TextReading reading = readText(rt, png, *text, ratio);
      if (reading.ink <= 10) continue;
      ++checked;
      EXPECT_GE(reading.share, 0.2) << where << ": \"" << text->text() << "\" at " << ratio << ":1 on "
                                    << str(reading.background);
    }
  };
  walk(root);
  EXPECT_GT(checked, 0) << where << ": no text was looked at";
}

}  // namespace testing_support

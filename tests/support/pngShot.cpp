#include "support/pngShot.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/runtime.h"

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

}  // namespace testing_support

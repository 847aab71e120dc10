#pragma once
#include <string>

struct SDL_Surface;

namespace engine {
class Runtime;
}

namespace testing_support {

// RGBA of a picture's pixel; -1 in every channel outside the picture.
struct Rgba {
  int r, g, b, a;
};

// A PNG read back for pixel checks.
class Png {
 public:
  explicit Png(const std::string& path);
  ~Png();
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;
  bool ok() const { return s_ != nullptr; }
  int width() const;
  int height() const;
  Rgba at(int x, int y) const;
  // At a content point of a 640-pixel-wide device (2 pixels per unit).
  Rgba content(double x, double y) const { return at(static_cast<int>(x * 2), static_cast<int>(y * 2)); }

 private:
  SDL_Surface* s_ = nullptr;
};

// Near within `tol` on each colour channel.
bool near(Rgba a, Rgba b, int tol = 24);
// The contrast ratio of two colours as accessibility guidelines define it (1 to 21).
double contrast(Rgba a, Rgba b);
std::string str(Rgba c);
// Keeps a copy of a screenshot for a person to look at when TINDRAL_SHOT_DIR is set.
void keepShot(const std::string& path);
// Writes the runtime's last frame to `path` (kept as above) and expects a readable PNG of
// 640 x `height` pixels.
void expectShot(engine::Runtime& rt, const std::string& path, int height);

}  // namespace testing_support

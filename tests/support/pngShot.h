#pragma once
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {
class Runtime;
class DisplayObject;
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
// The texts of the runtime's stage that a player should see in the picture of its last
// frame (shown, not transparent, not blank, wholly inside the screen and every clip above
// them) but that do not show there: too few of the pixels in their bounds (`minShare`)
// stand out from the commonest colour there, their face, by a contrast of `ratio` or more.
// Texts that meet one of the shown `covers` (pieces drawn over the texts, such as a footer
// over a list) are not looked at. Each as "text (share)"; empty when every such text shows.
using Covers = std::vector<std::shared_ptr<engine::DisplayObject>>;
std::vector<std::string> unseenTexts(engine::Runtime& rt, const Png& png, const Covers& covers = {},
                                     double ratio = 1.25, double minShare = 0.03);
// As expectShot, then expects every text the player should see to show in the picture.
void expectShotShowsTexts(engine::Runtime& rt, const std::string& path, int height, const Covers& covers = {});

}  // namespace testing_support

#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/screen.h"

struct SDL_Surface;

namespace engine {
class Group;
class Runtime;
class DisplayObject;
class Text;
}

namespace testing_support {

// RGBA of a picture's pixel; -1 in every channel outside the picture.
struct Rgba {
  int r, g, b, a;
};

// A phone a screenshot test draws on: 640 pixels wide, `height` high, with the default
// profile or the one of content/profiles/android.json.
struct ShotDevice {
  int height = 960;
  bool android = false;
  engine::DeviceProfile profile() const;
  // "640x960", "640x1136_android": for test names and picture files.
  std::string name() const;
};
// Both screen shapes on both profiles.
std::vector<ShotDevice> shotDevices();
void PrintTo(const ShotDevice& device, std::ostream* os);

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

// How well a text reads in a picture of the window: its ink is what is drawn in its colour or
// its rim's, its background the median of the rest of its box. `share` is the part of the ink
// that stands out from the background by `ratio` (a letter's strokes, or the rim round them).
struct TextReading {
  double share = 0;
  int ink = 0;
  Rgba background{-1, -1, -1, -1};
};
TextReading readText(const engine::Runtime& rt, const Png& png, const engine::Text& text, double ratio);
// The same over `slices` equal slices of the text's box, left to right, for a text drawn over
// what changes along it; slices of little ink (a gap between words) are left out.
struct SliceReading : TextReading {
  double x = 0;  // the slice's left, in content units
};
std::vector<SliceReading> readTextSlices(const engine::Runtime& rt, const Png& png, const engine::Text& text,
                                         double ratio, int slices = 12);
// Every text shown under `root` (visible, not blank, inside the picture) reads: 3:1 for texts
// of 14 units and more (a unit is a point on the phone: the guidelines' large bold text),
// 4.5:1 for smaller ones, on a fair part (a fifth) of its ink. A text that draws nothing there
// lies under something else and is left out.
// Texts under a group of `skip` (decoration such as falling letters) and texts whose box reaches
// below `bottom` (content units; what a footer covers) are left out, and so are faded ones
// (alpha under 1: a disabled look need not stand out); the check expects some texts to be left.
void expectTextsRead(const engine::Runtime& rt, const Png& png, const engine::Group& root, const std::string& where,
                     const std::vector<const engine::Group*>& skip = {}, double bottom = 1e9);
// The same with more to say: texts that meet one of the shown `covers` (a title bar over a
// list) are left out too.
struct ReadingCheck {
  std::vector<const engine::Group*> skip;
  double bottom = 1e9;
  Covers covers;
};
void expectTextsRead(const engine::Runtime& rt, const Png& png, const engine::Group& root, const std::string& where,
                     const ReadingCheck& check);

}  // namespace testing_support

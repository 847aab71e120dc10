#pragma once
#include <SDL2/SDL_rect.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <optional>
#include <string>
#include <vector>

#include "engine/displayObject.h"
#include "engine/geometry.h"
#include "engine/screen.h"
#include "engine/shapes.h"
#include "engine/render/textCache.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class FontService;
class Group;
class ImageCache;

namespace render {

struct RenderStats {
  long textRasterisations = 0;  // a new or changed text turned into pixels
  long imageUploads = 0;        // a picture file turned into a texture
  long maskComposites = 0;      // a masked object composed anew
  long objectsDrawn = 0;        // leaves drawn in the last frame
  long pixelsDrawn = 0;         // output pixels the last frame drew over
  long scaledCopies = 0;        // pictures scaled to the size they show at, so far
};

// Draws display trees through an SDL_Renderer: a window's or a software one over a surface.
// Pictures become textures once per file; texts are rasterised once per revision; masked
// objects are composed once and kept until anything under them changes.
//
// A frame is recorded first (draw() and setClip() note what to draw, in order, with where
// it lands in output pixels) and drawn by endFrame(). When the output keeps its pixels
// between frames (setKeepsPixels), endFrame compares the frame with the last one and draws
// only the rectangles where they differ: anything that moved, changed, appeared, went or
// changed its order damages its old and new place.
//
// On SDL's software renderer over an output that keeps its pixels, a picture drawn at another
// size than its pixels is scaled once into a texture of the size it shows at and copied one
// to one from there: that is the fast copy, and a copy cut by a damage rectangle then lays
// down the same pixels as a whole one (a scaled copy that is cut samples the picture from
// another origin). The scaling is SDL's own, so the pixels equal those of a direct copy.
class Renderer {
 public:
  Renderer(SDL_Renderer* sdl, ImageCache& images, FontService& fonts);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears the output and sets the view: content coordinates go to output pixels through
  // the letterbox of `screen`, times `outputScale` (a window smaller than the device).
  void beginFrame(const ScreenMetrics& screen, double outputScale = 1.0);
  // Draws `root` and its subtree (the root's own transform and alpha apply).
  void draw(const DisplayObject& root);
  // Restricts drawing to a content rectangle (axis-aligned); nullopt lifts it.
  void setClip(std::optional<Bounds> content);
  // Draws the frame recorded since beginFrame, then forgets the cached pixels of objects
  // that no longer exist.
  void endFrame();

  // The output keeps what the last frame drew (a window surface): frames after the first
  // draw only what changed. Off by default: every frame is drawn whole.
  void setKeepsPixels(bool keeps);
  // The output's pixels were lost or drawn over: the next frame is drawn whole.
  void invalidate() { whole_ = true; }
  // Where the last endFrame drew, in output pixels of the view (empty: nothing changed).
  const std::vector<SDL_Rect>& damage() const { return damage_; }
  // Was the last frame drawn whole?
  bool lastFrameWhole() const { return lastWhole_; }

  RenderStats stats() const;
  std::size_t cachedTexts() const { return texts_.size(); }
  SDL_Renderer* sdl() const { return sdl_; }
  // Output pixels per content unit in the current frame.
  double pixelScale() const { return scale_; }

 private:
  struct MaskEntry;
  // One leaf (or masked object) of the frame, as recorded.
  struct Item {
    const DisplayObject* o = nullptr;
    Affine t;
    double alpha = 1;
    double raster = 1;  // the text raster scale it was recorded at
    bool masked = false;
    bool clipped = false;
    SDL_Rect clip{};
    SDL_Rect box{};      // output pixels it may touch (within its clip)
    std::uint64_t sig = 0;
    bool exact = true;   // a copy cut by a rectangle lays down the pixels of the whole one
  };
  // What the last frame showed of an item.
  struct Shown {
    const DisplayObject* o = nullptr;
    SDL_Rect box{};
    std::uint64_t sig = 0;
  };
  struct Scaled {
    SDL_Texture* tex = nullptr;
    long lastFrame = 0;
    long uses = 0;
    std::size_t bytes = 0;
  };
  struct ScaledKey {
    std::uint64_t texId;
    int sx, sy, sw, sh, w, h, flip;
    bool operator==(const ScaledKey&) const = default;
  };
  struct ScaledHash {
    std::size_t operator()(const ScaledKey& k) const;
  };

  void drawNode(const DisplayObject& o, const Affine& parent, double alpha);
  void drawContent(const DisplayObject& o, const Affine& t, double alpha);
  // Draws a group's children inside its clip (within any clip already set).
  void drawClipped(const Group& g, const Affine& t, double alpha);
  void record(const DisplayObject& o, const Affine& t, double alpha, bool masked);
  void drawItem(const Item& it);
  // The rectangles where this frame differs from the last one.
  void findDamage();
  void drawImage(const Image& img, const Affine& t, double alpha);
  void drawRect(const Rect& r, const Affine& t, double alpha);
  void drawText(const Text& txt, const Affine& t, double alpha);
  void drawMasked(const DisplayObject& o, const Affine& t, double alpha);
  // Draws texture pixels `src` (all when null) onto the local box [0,w]x[0,h] under `t`.
  void drawTexturedQuad(SDL_Texture* tex, std::uint64_t texId, int texW, int texH, const Image::SourceRect* src,
                        double w, double h, const Affine& t, Color c);
  // `tex`'s pixels `sr` scaled (and mirrored) to w x h, made once and kept while in use.
  SDL_Texture* scaledCopy(SDL_Texture* tex, std::uint64_t texId, const SDL_Rect& sr, int w, int h, int flip);
  void pruneScaled();
  void fillPolygon(const std::vector<Point>& local, const Affine& t, Color c);
  void fillRing(const std::vector<Point>& outer, const std::vector<Point>& inner, const Affine& t, Color c);

  SDL_Renderer* sdl_;
  ImageCache& images_;
  FontService& fonts_;
  TextCache texts_;
  struct ImageTexture {
    SDL_Texture* tex = nullptr;
    std::uint64_t id = 0;
    int w = 0, h = 0;
    std::unordered_map<std::uint64_t, SDL_Rect> visible;  // a frame's visible part, by its rectangle
  };
  // The picture's texture, made once (an entry without one for a file that cannot be read).
  ImageTexture& imageTexture(const std::string& path);
  std::map<std::string, ImageTexture> imageTextures_;
  std::map<const DisplayObject*, std::unique_ptr<MaskEntry>> masks_;
  std::unordered_map<ScaledKey, Scaled, ScaledHash> scaled_;
  std::size_t scaledBytes_ = 0;
  bool software_ = false;  // SDL's software renderer: with kept pixels, scaled copies are made once
  Affine view_;
  double scale_ = 1;
  double rasterScale_ = 1;  // pixels per unit for texts drawn now (differs inside masks)
  long frame_ = 0;
  RenderStats stats_;

  // The frame being recorded, and what the last one showed.
  bool recording_ = false;
  bool recordClipped_ = false;
  SDL_Rect recordClip_{};
  SDL_Rect output_{};  // the view's pixels
  std::vector<Item> items_;
  std::vector<Shown> shown_;
  std::vector<SDL_Rect> damage_;
  bool keepsPixels_ = false;
  bool whole_ = true;
  bool lastWhole_ = true;
  double shownScale_ = 0;
  SDL_Rect shownOutput_{};
};

}  // namespace render
}  // namespace engine

#pragma once
#include <map>
#include <memory>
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
};

// Draws display trees through an SDL_Renderer: a window's or a software one over a surface.
// Pictures become textures once per file; texts are rasterised once per revision; masked
// objects are composed once and kept until anything under them changes.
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
  // Forgets the cached pixels of objects that no longer exist.
  void endFrame();

  RenderStats stats() const;
  std::size_t cachedTexts() const { return texts_.size(); }
  SDL_Renderer* sdl() const { return sdl_; }
  // Output pixels per content unit in the current frame.
  double pixelScale() const { return scale_; }

 private:
  struct MaskEntry;
  void drawNode(const DisplayObject& o, const Affine& parent, double alpha);
  void drawContent(const DisplayObject& o, const Affine& t, double alpha);
  // Draws a group's children inside its clip (within any clip already set).
  void drawClipped(const Group& g, const Affine& t, double alpha);
  void drawImage(const Image& img, const Affine& t, double alpha);
  void drawRect(const Rect& r, const Affine& t, double alpha);
  void drawText(const Text& txt, const Affine& t, double alpha);
  void drawMasked(const DisplayObject& o, const Affine& t, double alpha);
  // Draws texture pixels `src` (all when null) onto the local box [0,w]x[0,h] under `t`.
  void drawTexturedQuad(SDL_Texture* tex, int texW, int texH, const Image::SourceRect* src,
                        double w, double h, const Affine& t, Color c);
  void fillPolygon(const std::vector<Point>& local, const Affine& t, Color c);
  void fillRing(const std::vector<Point>& outer, const std::vector<Point>& inner, const Affine& t, Color c);
  SDL_Texture* imageTexture(const std::string& path, int& w, int& h);

  SDL_Renderer* sdl_;
  ImageCache& images_;
  FontService& fonts_;
  TextCache texts_;
  struct ImageTexture {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
  };
  std::map<std::string, ImageTexture> imageTextures_;
  std::map<const DisplayObject*, std::unique_ptr<MaskEntry>> masks_;
  Affine view_;
  double scale_ = 1;
  double rasterScale_ = 1;  // pixels per unit for texts drawn now (differs inside masks)
  long frame_ = 0;
  RenderStats stats_;
};

}  // namespace render
}  // namespace engine

#pragma once
#include <cstdint>
#include <map>
#include <memory>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class DisplayObject;
class FontService;
class Text;

namespace render {

// A number for new texture pixels, unique in the process.
std::uint64_t newTextureId();

// Rasterised texts, white on transparent (the renderer tints them), one texture per text
// object. A text is rasterised again only when its revision or the pixel scale changes.
class TextCache {
 public:
  struct Entry {
    std::weak_ptr<const DisplayObject> owner;
    std::uint64_t revision = 0;
    double scale = 0;
    int align = 0;  // alignment is set without a new revision
    SDL_Texture* tex = nullptr;
    std::uint64_t texId = 0;  // names these pixels: never reused, unlike the texture's address
    int w = 0, h = 0;         // texture pixels
  };
  TextCache(SDL_Renderer* sdl, FontService& fonts) : sdl_(sdl), fonts_(fonts) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture for `text` at `scale` output pixels per unit; nullptr for an empty text.
  const Entry* get(const Text& text, double scale);
  // Drops the textures of texts that no longer exist.
  void prune();
  long rasterisations() const { return rasterisations_; }
  std::size_t size() const { return entries_.size(); }

 private:
  SDL_Renderer* sdl_;
  FontService& fonts_;
  std::map<const Text*, Entry> entries_;
  long rasterisations_ = 0;
};

}  // namespace render
}  // namespace engine

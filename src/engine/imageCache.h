#pragma once
#include <map>
#include <string>

struct SDL_Surface;

namespace engine {

// Decoded pictures by path, shared by the display objects (for their sizes) and renderers.
class ImageCache {
 public:
  ImageCache() = default;
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The decoded RGBA surface, or nullptr when the file is missing or unreadable.
  SDL_Surface* get(const std::string& path);
  bool size(const std::string& path, int& w, int& h);
  void clear();
  std::size_t bytes() const;

 private:
  std::map<std::string, SDL_Surface*> surfaces_;
};

}  // namespace engine

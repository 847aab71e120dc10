#include "engine/imageCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

namespace engine {

ImageCache::~ImageCache() { clear(); }

SDL_Surface* ImageCache::get(const std::string& path) {
  auto it = surfaces_.find(path);
  if (it != surfaces_.end()) return it->second;
  SDL_Surface* raw = IMG_Load(path.c_str());
  SDL_Surface* rgba = nullptr;
  if (raw) {
    rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
  }
  surfaces_[path] = rgba;  // a failure is remembered too: no retry every frame
  return rgba;
}

bool ImageCache::size(const std::string& path, int& w, int& h) {
  SDL_Surface* s = get(path);
  if (!s) return false;
  w = s->w;
  h = s->h;
  return true;
}

void ImageCache::clear() {
  for (auto& [p, s] : surfaces_)
    if (s) SDL_FreeSurface(s);
  surfaces_.clear();
}

std::size_t ImageCache::bytes() const {
  std::size_t n = 0;
  for (auto& [p, s] : surfaces_)
    if (s) n += static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h);
  return n;
}

}  // namespace engine

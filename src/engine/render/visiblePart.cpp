/*
 * Scans the part of a rectangle that lies on the picture and narrows it to the pixels whose alpha
 * isn't zero.
 */
#include "engine/render/visiblePart.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>

namespace engine::render {

SDL_Rect visiblePart(SDL_Surface* picture, const SDL_Rect& r) {
  if (!picture || picture->format->BytesPerPixel != 4 || picture->format->Amask == 0) return r;
  const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
  const int x1 = std::min(picture->w, r.x + r.w), y1 = std::min(picture->h, r.y + r.h);
  const std::uint32_t mask = picture->format->Amask;
  const bool locked = SDL_MUSTLOCK(picture) && SDL_LockSurface(picture) == 0;
  // The bounds start inside out, so the first pixel found sets all four. With pixels at x 5 and 6,
  // the width is 6 - 5 + 1 = 2.
  int minX = x1, minY = y1, maxX = x0 - 1, maxY = y0 - 1;
  for (int y = y0; y < y1; ++y) {
    // The pitch counts bytes, so the row is found before the cast to pixels.
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(picture->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * picture->pitch);
    for (int x = x0; x < x1; ++x)
      if (row[x] & mask) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        if (minY > y) minY = y;
        maxY = y;
      }
  }
  if (locked) SDL_UnlockSurface(picture);
  if (maxX < minX) return {r.x, r.y, 0, 0};
  return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

}  // namespace engine::render

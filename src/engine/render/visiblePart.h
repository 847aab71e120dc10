#pragma once
#include <SDL2/SDL_rect.h>

struct SDL_Surface;

namespace engine::render {

// The smallest part of `r` (pixels of `picture`) that holds every pixel not fully
// transparent; empty (w and h 0) when there is none, `r` itself for a picture without alpha.
// A sheet frame's art without the transparent margin round it: drawn alone, two pieces that
// meet edge to edge share one output pixel edge at any scale, with no filtered half-clear
// edge between them to let what lies below show through.
SDL_Rect visiblePart(SDL_Surface* picture, const SDL_Rect& r);

}  // namespace engine::render

#pragma once
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class OverlayView;
class Runtime;

namespace render {

class Renderer;

// One frame of the runtime as a person sees it: the display tree, then the native overlays.
void drawFrame(Runtime& rt, Renderer& r, OverlayView& overlays, double outputScale = 1.0);

// The pixels of the renderer's current target as a new RGBA surface; nullptr on failure.
SDL_Surface* readPixels(SDL_Renderer* sdl, std::string* error);
bool savePng(SDL_Surface* s, const std::string& path, std::string* error);

// Draws the runtime's current frame at the device's pixel size with a software renderer
// (no window needed) and writes it as PNG.
bool screenshotOffscreen(Runtime& rt, const std::string& path, std::string* error);

}  // namespace render
}  // namespace engine

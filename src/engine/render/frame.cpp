/*
 * Composes a frame from the display tree and the native overlays, and turns rendered pixels into
 * surfaces or PNG files. The offscreen screenshot sets up its own software renderer and overlay
 * objects, then runs them through drawFrame. Failures come back as null or false, with the reason
 * in the error string if the caller gave one.
 */
#include "engine/render/frame.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/overlays/overlayView.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"

namespace engine::render {

namespace {
void setError(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + SDL_GetError();
}
}  // namespace

void drawFrame(Runtime& rt, Renderer& r, OverlayView& overlays, double outputScale) {
  overlays.sync();
  r.beginFrame(rt.screen(), outputScale);
  r.draw(rt.stage());
  overlays.draw(r);
  r.endFrame();
}

SDL_Surface* readPixels(SDL_Renderer* sdl, std::string* error) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(sdl, &w, &h) != 0) {
    setError(error, "cannot get the output size");
    return nullptr;
  }
  // Pixels are read from the current target, so a bound texture's size must replace the output
  // size.
  if (SDL_Texture* target = SDL_GetRenderTarget(sdl)) SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    setError(error, "cannot make a surface");
    return nullptr;
  }
  if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
    setError(error, "cannot read the frame");
    SDL_FreeSurface(s);
    return nullptr;
  }
  // The caller owns the surface and must free it with SDL_FreeSurface.
  return s;
}

bool savePng(SDL_Surface* s, const std::string& path, std::string* error) {
  if (IMG_SavePNG(s, path.c_str()) != 0) {
    setError(error, "cannot write " + path);
    return false;
  }
  return true;
}

bool screenshotOffscreen(Runtime& rt, const std::string& path, std::string* error) {
  const ScreenMetrics& m = rt.screen();
  // ARGB8888 is the software renderer's own format: its blits into it are the fast ones.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, m.pixelWidth, m.pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    setError(error, "cannot make a surface");
    return false;
  }
  bool ok = false;
  if (SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface)) {
    {
      // The inner scope ends the lives of r and overlays before the SDL renderer they draw with is
      // destroyed.
      Renderer r(sdl, rt.images(), rt.fonts());
      OverlayView overlays(rt);
      drawFrame(rt, r, overlays);
      // SDL may batch drawing commands; flushing carries them out so the surface holds the whole
      // frame before it is saved.
      SDL_RenderFlush(sdl);
    }
    SDL_DestroyRenderer(sdl);
    ok = savePng(surface, path, error);
  } else {
    setError(error, "cannot make a software renderer");
  }
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace engine::render

/*
 * Paints four small PNG pictures with SDL and builds from them the one scene that the screenshot
 * tests probe. The pictures must be written first, since the scene is given their paths. Sizes,
 * positions and colours here are the source of the expected values in the tests, so both change
 * together.
 */
#include "testScene.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstdlib>

namespace render_test {

namespace {
SDL_Surface* canvas(int w, int h) { return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32); }

// Overwrites pixels, alpha included, without blending, so a later fill replaces an earlier one;
// the sheet's black bands rely on that order.
void fill(SDL_Surface* s, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b, Uint8 a = 255) {
  SDL_Rect rc{x, y, w, h};
  SDL_FillRect(s, &rc, SDL_MapRGBA(s->format, r, g, b, a));
}

// Takes over the surface and frees it; the caller must not use it afterwards.
std::string save(SDL_Surface* s, const std::string& path) {
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return path;
}
}  // namespace

Pictures writePictures(const std::string& dir) {
  Pictures p;
  SDL_Surface* s = canvas(40, 40);
  fill(s, 0, 0, 20, 40, 255, 0, 0);
  fill(s, 20, 0, 20, 40, 0, 255, 0);
  p.halves = save(s, dir + "/halves.png");
  s = canvas(40, 40);
  fill(s, 0, 0, 40, 40, 0, 0, 255);
  p.blue = save(s, dir + "/blue.png");
  s = canvas(40, 40);
  fill(s, 0, 0, 40, 40, 0, 0, 0);
  // Distance is measured from pixel centres, hence the 0.5. In row 19, pixel 35 is 15.51 from the
  // middle and turns white, while pixel 36 is 16.51 away and stays black.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (std::hypot(x + 0.5 - 20, y + 0.5 - 20) <= 16) fill(s, x, y, 1, 1, 255, 255, 255);
  p.mask = save(s, dir + "/mask.png");
  s = canvas(64, 32);
  fill(s, 0, 0, 32, 32, 255, 255, 0);
  fill(s, 0, 0, 32, 8, 0, 0, 0);
  fill(s, 32, 0, 32, 32, 255, 0, 255);
  fill(s, 32, 0, 8, 32, 0, 0, 0);
  p.sheet = save(s, dir + "/sheet.png");
  return p;
}

void buildScene(engine::Runtime& rt, const Pictures& p) {
  auto bg = rt.newRect(nullptr, 0, 0, 320, 480);
  bg->setFillColor(0.2, 0.3, 0.4);
  rt.newImage(nullptr, p.halves, 20, 20);
  auto masked = rt.newImage(nullptr, p.blue, 100, 20);
  masked->mask = engine::Mask{p.mask, 0, 0, 1, 1};
  auto a = engine::Image::createFrame(&rt.stage(), p.sheet, {0, 0, 32, 32}, 32, 32);
  // Images made from a frame are placed by their centre, so this one covers x 44..76 and y
  // 104..136.
  a->x = 60;
  a->y = 120;
  a->rotation = 90;
  auto b = engine::Image::createFrame(&rt.stage(), p.sheet, {32, 0, 32, 32}, 32, 32);
  b->x = 140;
  b->y = 120;
  // A negative scale mirrors about the centre, which leaves the sprite in place and moves its
  // black band to the right.
  b->xScale = -1;
  auto rr = rt.newRect(nullptr, 200, 20, 80, 40, 10);
  rr->setFillColor(1, 1, 1, 0.5);
  auto g = rt.newGroup();
  g->x = 200;
  g->y = 120;
  g->xScale = g->yScale = 2;
  auto red = rt.newRect(g.get(), 0, 0, 10, 10);
  red->setFillColor(1, 0, 0);
  engine::Text::Options o;
  o.text = "Tindral";
  o.fontSize = 24;
  rt.newText(nullptr, o, 20, 200);
  // An avatar as the sprite kit makes one: a group whose picture hangs from its origin,
  // masked with the mask moved onto the picture's middle.
  auto avatar = rt.newGroup();
  avatar->x = 200;
  avatar->y = 300;
  rt.newImage(avatar.get(), p.blue, 0, 0);
  // Mask offsets count from the group's origin, which is the picture's corner, so 20, half of 40,
  // centres the disc on it.
  avatar->mask = engine::Mask{p.mask, 20, 20, 1, 1};
}

}  // namespace render_test

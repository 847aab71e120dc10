/*
 * Turns content points into window coordinates and puts mouse and key events on SDL's queue. A
 * click or a key press is two events with a runtime step after each, so down and up fall into
 * separate frames. The window and its renderer must exist by then.
 */
#include "support/windowMouse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace testing_support {

SDL_Point WindowMouse::windowPoint(double cx, double cy) const {
  SDL_Window* w = backend_.window();
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(w, &ww, &wh);
  SDL_GetRendererOutputSize(SDL_GetRenderer(w), &ow, &oh);
  const auto& m = rt_.screen();
  const double s = backend_.outputScale();
  // The picture sits centred in the renderer's output, so half the leftover is the border: an
  // 800-pixel picture in a 1000-pixel output starts at 100. The halving is done in whole numbers,
  // before the conversion to double.
  const double viewX = (ow - std::lround(m.pixelWidth * s)) / 2, viewY = (oh - std::lround(m.pixelHeight * s)) / 2;
  const engine::Point px = m.contentToPixel(cx, cy);
  // Output pixels and window units can differ on a dense display: with a 2000-pixel output in a
  // 1000-unit window, output x 500 becomes window x 250.
  return {static_cast<int>(std::lround((viewX + px.x * s) * ww / ow)),
          static_cast<int>(std::lround((viewY + px.y * s) * wh / oh))};
}

void WindowMouse::pointTo(const engine::Bounds& b) {
  const SDL_Point p = windowPoint((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  SDL_WarpMouseInWindow(backend_.window(), p.x, p.y);
}

void WindowMouse::pushButton(Uint32 type, SDL_Point p) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = SDL_GetWindowID(backend_.window());
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = p.x;
  e.button.y = p.y;
  // SDL_PushEvent returns 1 only when the event was queued, so one dropped by an event filter
  // fails the test as an error does.
  EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void WindowMouse::pushKey(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.windowID = SDL_GetWindowID(backend_.window());
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void WindowMouse::clickAt(double cx, double cy) {
  const SDL_Point p = windowPoint(cx, cy);
  pushButton(SDL_MOUSEBUTTONDOWN, p);
  rt_.step();
  pushButton(SDL_MOUSEBUTTONUP, p);
  rt_.step();
}

void WindowMouse::press(SDL_Keycode key) {
  pushKey(SDL_KEYDOWN, key);
  rt_.step();
  pushKey(SDL_KEYUP, key);
  rt_.step();
}

}  // namespace testing_support

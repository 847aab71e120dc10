#pragma once
// Real input for a window test: SDL mouse-button and key events pushed onto SDL's queue at the
// window pixel that shows a content point, taken by the window's own event loop as the
// player's clicks and presses are.
#include <SDL2/SDL.h>

#include "engine/backends/sdl/sdlBackend.h"
#include "engine/runtime.h"

namespace testing_support {

class WindowMouse {
 public:
  WindowMouse(engine::Runtime& rt, engine::SdlBackend& backend) : rt_(rt), backend_(backend) {}
  // The window point (in SDL's window coordinates) that shows the content point.
  SDL_Point windowPoint(double cx, double cy) const;
  // A left click at the content point: down in one frame, up in the next.
  void clickAt(double cx, double cy);
  // A left click on the middle of the bounds.
  void click(const engine::Bounds& b) { clickAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2); }
  // Takes the desktop's pointer to the middle of the bounds, so that a motion the X server
  // reports late lands on the same spot, not off the button a click is about to press.
  void pointTo(const engine::Bounds& b);
  // A key pressed in one frame and released in the next.
  void press(SDL_Keycode key);

 private:
  void pushButton(Uint32 type, SDL_Point p);
  void pushKey(Uint32 type, SDL_Keycode key);
  engine::Runtime& rt_;
  engine::SdlBackend& backend_;
};

}  // namespace testing_support

#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>

#include "engine/backend.h"
#include "engine/backends/sdl/urlOpener.h"
#include "engine/events.h"
#include "engine/geometry.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;
struct SDL_KeyboardEvent;

namespace engine {

class OverlayView;
namespace render {
class Renderer;
}

// A real window: the device's pixel size (scaled down when the desktop is smaller; the
// player may resize or maximise it, and the device's frame stays centred and scaled to fit),
// the display tree and the native overlays drawn whenever they changed, mouse and touch as
// touches, keys as key events, window state as system events, sound through SDL_mixer.
// Minimised or hidden, the app is suspended, as a phone app that leaves the screen; a window
// that only loses the focus stays in view and keeps running (a player switching to another
// window, or to a second copy of the game, comes back to the screen as it was).
class SdlBackend : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;
  const char* name() const override { return "sdl"; }
  // Opens the window; throws std::runtime_error when there is no display to open it on.
  void attach(Runtime& rt) override;
  void pollEvents(Runtime& rt) override;
  void present(Runtime& rt) override;
  bool screenshot(Runtime& rt, const std::string& path, std::string* error) override;
  // SDL_mixer, or the recorder when no audio output can be opened.
  std::unique_ptr<AudioDevice> makeAudio() override;
  std::string describe() const override;

  // Handles one window event as pollEvents does (tests feed events through it).
  void handleEvent(Runtime& rt, const SDL_Event& e);
  SDL_Window* window() const { return window_; }
  // Window pixels per device pixel.
  double outputScale() const { return outputScale_; }
  // The name of the renderer drawing the window ("opengl", "software", ...).
  std::string rendererName() const;
  // Frames drawn into the window so far (a frame in which nothing changed is not drawn).
  long framesDrawn() const { return framesDrawn_; }
  // The next present draws the whole window again, changed or not.
  void invalidate() { windowChanged_ = true; }
  render::Renderer* renderer() const { return renderer_.get(); }
  OverlayView* overlays() const { return overlays_.get(); }
  UrlOpener& urlOpener() { return opener_; }

 private:
  Point toContent(Runtime& rt, double windowX, double windowY) const;
  void touch(Runtime& rt, int id, TouchPhase phase, Point p);
  void key(Runtime& rt, const SDL_KeyboardEvent& e, bool down);
  void suspend(Runtime& rt);
  void createRenderer();
  void fitToWindow(Runtime& rt);
  void resume(Runtime& rt);
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<OverlayView> overlays_;
  UrlOpener opener_;
  double outputScale_ = 1;
  int viewX_ = 0, viewY_ = 0, viewW_ = 1, viewH_ = 1;  // the device's frame in window pixels
  std::uint64_t drawnRevision_ = 0;
  bool windowChanged_ = true;
  // SDL's software renderer draws into the window's own surface, which keeps its pixels:
  // a frame draws and sends only the rectangles that changed.
  bool softwareWindow_ = false;
  long framesDrawn_ = 0;
  bool videoUp_ = false;
  bool mouseDown_ = false;
  Point lastMouse_;
  bool suspended_ = false;
  bool exitSent_ = false;
  bool textInput_ = false;
  std::map<long long, int> fingers_;  // SDL finger ids to touch ids
  std::set<int> swallowed_;           // keys whose release the app must not see
};

}  // namespace engine

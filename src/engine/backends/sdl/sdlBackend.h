#pragma once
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

// A real window: the device's pixel size (scaled down when the desktop is smaller), the
// display tree and the native overlays drawn every frame, mouse and touch as touches,
// keys as key events, window state as system events, sound through SDL_mixer.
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

  // Handles one window event as pollEvents does (tests feed events through it).
  void handleEvent(Runtime& rt, const SDL_Event& e);
  SDL_Window* window() const { return window_; }
  // Window pixels per device pixel.
  double outputScale() const { return outputScale_; }
  render::Renderer* renderer() const { return renderer_.get(); }
  OverlayView* overlays() const { return overlays_.get(); }
  UrlOpener& urlOpener() { return opener_; }
  // The window losing the focus suspends the app, as a phone app leaving the screen does.
  // Windows of tests that run side by side turn it off: they take the focus from each other.
  bool suspendOnFocusLoss = true;

 private:
  Point toContent(Runtime& rt, double windowX, double windowY) const;
  void touch(Runtime& rt, int id, TouchPhase phase, Point p);
  void key(Runtime& rt, const SDL_KeyboardEvent& e, bool down);
  void suspend(Runtime& rt);
  void resume(Runtime& rt);
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<OverlayView> overlays_;
  UrlOpener opener_;
  double outputScale_ = 1;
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

/*
 * Runs the game in an SDL window. Attaching opens the window, then builds the SDL renderer, the
 * frame renderer and the overlays on top of it; this must succeed before events are polled or
 * frames presented. Polling turns SDL events into touches, keys and system events, with overlays
 * and text fields served before the runtime. Presenting draws only when the display revision or
 * the window has changed. Both directions share one view rectangle and scale: drawing maps the
 * device's frame into the window with them, and input maps window positions back.
 */
#include "engine/backends/sdl/sdlBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/backends/sdl/keyNames.h"
#include "engine/backends/sdl/leakReports.h"
#include "engine/backends/sdl/mixerAudio.h"
#include "engine/displayRevision.h"
#include "engine/overlays/overlayView.h"
#include "engine/render/frame.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"

namespace engine {

namespace {
// Room left for the window's title bar and the desktop's panels.
constexpr int kDesktopMargin = 48;
constexpr double kVolumeStep = 0.1;

// OpenGL drawn by the CPU (Mesa's llvmpipe, softpipe, swrast): SDL's own software renderer
// draws the same frames for a fraction of the work.
bool openGlIsSoftware() {
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  // Looked up through SDL, and only meaningful while an OpenGL context is current; the caller has
  // just created an OpenGL renderer, which provides one.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  std::string n(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (n.find(soft) != std::string::npos) return true;
  return false;
}
}  // namespace

SdlBackend::SdlBackend() = default;

// Teardown runs in reverse order of creation, because the overlays and the frame renderer were
// built on the SDL renderer and window. Each step checks its own handle or flag, so a backend that
// was never attached, or whose attach threw halfway, releases just what it got. SDL counts
// subsystem users, so the last check still finds audio in use while a mixer device is open, and
// leaves SDL running then.
SdlBackend::~SdlBackend() {
  overlays_.reset();
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // With nothing else of SDL in use, shut it down whole: that also frees its D-Bus link.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

std::unique_ptr<AudioDevice> SdlBackend::makeAudio() {
  if (auto mixer = MixerAudio::open()) return mixer;
  return std::make_unique<RecordingAudio>();
}

void SdlBackend::attach(Runtime& rt) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  videoUp_ = true;
  const ScreenMetrics& m = rt.screen();
  // The window shrinks to fit the desktop but is not enlarged. A 1080 x 1920 device on a usable
  // area of 1920 x 1040 gets min(1, 1.78, 992 / 1920) = 0.517, so a window of 558 x 992. If SDL
  // cannot report the area, the device's full size is used.
  double fit = 1.0;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > kDesktopMargin)
    fit = std::min({1.0, static_cast<double>(usable.w) / m.pixelWidth,
                    static_cast<double>(usable.h - kDesktopMargin) / m.pixelHeight});
  int w = std::max(1, static_cast<int>(std::lround(m.pixelWidth * fit)));
  int h = std::max(1, static_cast<int>(std::lround(m.pixelHeight * fit)));
  window_ = SDL_CreateWindow("Tindral", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  createRenderer();
  // Called after the renderer exists, so that the graphics driver's libraries are already loaded
  // and get kept too.
  keepLibrariesForLeakReports();
  fitToWindow(rt);
  renderer_ = std::make_unique<render::Renderer>(sdl_, rt.images(), rt.fonts());
  softwareWindow_ = rendererName() == "software";
  // Partial drawing relies on the previous frame's pixels still being there, which holds for the
  // software renderer's window surface but not for a presented GPU back buffer.
  renderer_->setKeepsPixels(softwareWindow_);
  overlays_ = std::make_unique<OverlayView>(rt);
  SDL_StopTextInput();  // on only while a text field has the keyboard
  // The callback captures this backend, so it may be called only while the backend is alive.
  rt.native().setUrlOpener([this](const std::string& url) { return opener_.open(url); });
}

// Tries SDL's preferred renderer first, unless the hint asks for software. An OpenGL renderer that
// turns out to run on the CPU is replaced by the software one, but only when no driver hint is
// set: an explicit choice of "opengl" is kept. The software renderer is also the fallback when the
// first creation fails.
void SdlBackend::createRenderer() {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  bool software = driver && SDL_strcasecmp(driver, "software") == 0;
  if (!software) {
    sdl_ = SDL_CreateRenderer(window_, -1, 0);
    // Matching the prefix covers "opengles2" as well as "opengl".
    if (sdl_ && driver == nullptr && rendererName().rfind("opengl", 0) == 0 && openGlIsSoftware()) {
      SDL_DestroyRenderer(sdl_);
      sdl_ = nullptr;
    }
  }
  if (!sdl_) {
    // Drawn in memory: the window gets the pixels straight, not through an OpenGL texture.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!sdl_) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
}

std::string SdlBackend::describe() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return "a " + std::to_string(w) + " x " + std::to_string(h) + " window (" + rendererName() + " renderer)";
}

std::string SdlBackend::rendererName() const {
  SDL_RendererInfo info{};
  if (!sdl_ || SDL_GetRendererInfo(sdl_, &info) != 0 || !info.name) return "";
  return info.name;
}

// The device's frame, centred in the window and scaled to fit it whole; the bars around it
// stay black.
void SdlBackend::fitToWindow(Runtime& rt) {
  const ScreenMetrics& m = rt.screen();
  int ow = 1, oh = 1;
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  ow = std::max(1, ow);
  oh = std::max(1, oh);
  // The smaller ratio lets the whole frame fit. A 1080 x 1920 frame in a 1000 x 960 output gets
  // min(0.926, 0.5) = 0.5, so a view of 540 x 960 at x = 230, y = 0. The clamps below keep
  // rounding from giving an empty view or one larger than the output.
  outputScale_ = std::min(static_cast<double>(ow) / m.pixelWidth, static_cast<double>(oh) / m.pixelHeight);
  viewW_ = std::clamp(static_cast<int>(std::lround(m.pixelWidth * outputScale_)), 1, ow);
  viewH_ = std::clamp(static_cast<int>(std::lround(m.pixelHeight * outputScale_)), 1, oh);
  viewX_ = (ow - viewW_) / 2;
  viewY_ = (oh - viewH_) / 2;
  windowChanged_ = true;
}

Point SdlBackend::toContent(Runtime& rt, double wx, double wy) const {
  // Window points to output pixels (they differ on high-density displays), then into the frame.
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  // With that 1000-pixel output shown as a 500-point window, x = 250 becomes pixel 500; less the
  // view's 230 and divided by 0.5, that is device pixel 540, the frame's middle.
  double px = wx * ow / std::max(1, ww), py = wy * oh / std::max(1, wh);
  const ScreenMetrics& m = rt.screen();
  return m.pixelToContent((px - viewX_) / outputScale_, (py - viewY_) / outputScale_);
}

void SdlBackend::touch(Runtime& rt, int id, TouchPhase phase, Point p) {
  // Overlays lie on top, so they get the touch first; the runtime sees only what they decline.
  if (!overlays_->touch(id, phase, p)) rt.injectTouch(id, phase, p.x, p.y);
}

void SdlBackend::suspend(Runtime& rt) {
  // Minimising can report both a minimised and a hidden event; the flag makes the pair one
  // suspend, and resume mirrors it.
  if (suspended_) return;
  suspended_ = true;
  rt.dispatchSystemEvent(SystemEventType::applicationSuspend);
}

void SdlBackend::resume(Runtime& rt) {
  if (!suspended_) return;
  suspended_ = false;
  rt.dispatchSystemEvent(SystemEventType::applicationResume);
}

void SdlBackend::key(Runtime& rt, const SDL_KeyboardEvent& e, bool down) {
  SDL_Keycode k = e.keysym.sym;
  if (auto field = rt.native().keyboardFocus()) {
    // The field takes editing keys; typed characters come as text input.
    if (k == SDLK_BACKSPACE) {
      if (down) field->deleteBackward();
      return;
    }
    if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
      // Holding Enter submits once, whereas Backspace above keeps deleting on repeats.
      if (down && !e.repeat) field->submit();
      return;
    }
    // Dropped for press and release alike, or a typed letter would reach the app as a key event as
    // well as text.
    if (keyTypesText(k)) return;
  }
  if (e.repeat) return;
  std::string name = keyNameFor(k);
  if (name.empty()) return;
  if (!down && swallowed_.erase(k)) return;  // its press went to an alert
  if (name == "back" && down && rt.native().currentAlert()) {
    // As on a phone, back closes the alert on top.
    rt.native().cancelAlert(rt.native().currentAlert());
    // The release comes after the alert was cancelled, so it is remembered by key code and dropped
    // then; otherwise the app would see a "back" up without its down.
    swallowed_.insert(k);
    return;
  }
  bool handled = rt.dispatchKey({name, down ? "down" : "up"});
  // The app may claim the volume keys; otherwise a press moves the master volume by one step, and
  // the clamp turns 0.95 + 0.1 into 1.
  if (down && !handled && (name == "volumeUp" || name == "volumeDown")) {
    double v = rt.audio().getVolume(0) + (name == "volumeUp" ? kVolumeStep : -kVolumeStep);
    rt.audio().setVolume(std::clamp(v, 0.0, 1.0), 0);
  }
}

void SdlBackend::handleEvent(Runtime& rt, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      // The exit event goes out once, before the exit request, even if SDL reports several quits.
      if (!exitSent_) {
        exitSent_ = true;
        rt.dispatchSystemEvent(SystemEventType::applicationExit);
      }
      rt.requestExit(0);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: suspend(rt); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: resume(rt); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: fitToWindow(rt); break;
        case SDL_WINDOWEVENT_EXPOSED: windowChanged_ = true; break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also synthesises mouse events from fingers. These are skipped, since the finger events
      // below already deliver the touch and a tap would count twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseDown_ = true;
      lastMouse_ = toContent(rt, e.button.x, e.button.y);
      touch(rt, 0, TouchPhase::began, lastMouse_);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      // Tracked without a button down too, because wheel events are aimed at this position.
      lastMouse_ = toContent(rt, e.motion.x, e.motion.y);
      if (mouseDown_) touch(rt, 0, TouchPhase::moved, lastMouse_);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      lastMouse_ = toContent(rt, e.button.x, e.button.y);
      touch(rt, 0, TouchPhase::ended, lastMouse_);
      break;
    case SDL_MOUSEWHEEL:
      overlays_->wheel(lastMouse_, e.wheel.preciseY);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      long long fid = static_cast<long long>(e.tfinger.fingerId);
      auto it = fingers_.find(fid);
      if (it == fingers_.end()) {
        if (e.type != SDL_FINGERDOWN) break;
        // Touch id 0 is the mouse's, so fingers take the lowest free id from 1: with 1 and 2 down,
        // lifting 1 lets the next finger reuse 1. Motion or release of a finger whose press was
        // not seen is ignored above.
        int next = 1;
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == next; })) ++next;
        it = fingers_.emplace(fid, next).first;
      }
      int ww = 1, wh = 1;
      SDL_GetWindowSize(window_, &ww, &wh);
      // SDL gives finger positions as fractions of the window, so 0.5 in a 500-point window is 250
      // points.
      Point p = toContent(rt, e.tfinger.x * ww, e.tfinger.y * wh);
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::began
                         : e.type == SDL_FINGERUP ? TouchPhase::ended : TouchPhase::moved;
      int id = it->second;
      // The id was copied out first, as erasing invalidates the iterator.
      if (e.type == SDL_FINGERUP) fingers_.erase(it);
      touch(rt, id, phase, p);
      break;
    }
    case SDL_KEYDOWN: key(rt, e.key, true); break;
    case SDL_KEYUP: key(rt, e.key, false); break;
    case SDL_TEXTINPUT:
      if (auto f = rt.native().keyboardFocus()) f->insert(e.text.text);
      break;
    default: break;
  }
}

void SdlBackend::pollEvents(Runtime& rt) {
  opener_.reap();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(rt, e);
  // Checked after the events, as any of them may have moved the focus; SDL is told only when the
  // state changes.
  bool want = rt.native().keyboardFocus() != nullptr;
  if (want != textInput_) {
    textInput_ = want;
    if (want) SDL_StartTextInput();
    else SDL_StopTextInput();
  }
}

void SdlBackend::present(Runtime& rt) {
  // Only a frame in which something changed is drawn: the overlays first take in what the
  // native services show now, which marks the display changed when it differs.
  overlays_->sync();
  if (!windowChanged_ && drawnRevision_ == displayRevision()) return;
  SDL_Rect view{viewX_, viewY_, viewW_, viewH_};
  SDL_RenderSetViewport(sdl_, &view);
  if (windowChanged_) renderer_->invalidate();
  render::drawFrame(rt, *renderer_, *overlays_, outputScale_);
  // A whole frame is presented normally; a partial one is flushed first, so that queued drawing
  // reaches the surface before its rectangles are copied to the screen.
  if (softwareWindow_ && !renderer_->lastFrameWhole()) {
    // Only the changed rectangles go to the screen (window pixels: the view's offset added).
    SDL_RenderFlush(sdl_);
    std::vector<SDL_Rect> rects = renderer_->damage();
    for (auto& r : rects) {
      r.x += viewX_;
      r.y += viewY_;
    }
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  } else {
    SDL_RenderPresent(sdl_);
  }
  // Read after drawing, so a change marked during the drawing does not by itself cause another
  // frame.
  drawnRevision_ = displayRevision();
  windowChanged_ = false;
  ++framesDrawn_;
}

bool SdlBackend::screenshot(Runtime& rt, const std::string& path, std::string* error) {
  if (!sdl_) {
    if (error) *error = "the window is not open";
    return false;
  }
  // Drawn again at the device's pixel size, so the picture does not depend on the window.
  const ScreenMetrics& m = rt.screen();
  SDL_Texture* target = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, m.pixelWidth,
                                          m.pixelHeight);
  SDL_Surface* shot = nullptr;
  // Drawn whole, and the window's next frame too: its pixels are not the ones drawn here.
  renderer_->invalidate();
  windowChanged_ = true;
  // Scale 1.0 draws one texture pixel per device pixel. If the texture cannot be created or
  // targeted, the frame is drawn into the window's view at the window's scale instead.
  if (target && SDL_SetRenderTarget(sdl_, target) == 0) {
    render::drawFrame(rt, *renderer_, *overlays_, 1.0);
    shot = render::readPixels(sdl_, error);
    SDL_SetRenderTarget(sdl_, nullptr);
  } else {
    SDL_Rect view{viewX_, viewY_, viewW_, viewH_};
    SDL_RenderSetViewport(sdl_, &view);
    render::drawFrame(rt, *renderer_, *overlays_, outputScale_);
    shot = render::readPixels(sdl_, error);
    windowChanged_ = true;  // the window's picture was drawn over
  }
  // The pixels are already in the surface, so the texture can go before the PNG is written.
  if (target) SDL_DestroyTexture(target);
  if (!shot) return false;
  bool ok = render::savePng(shot, path, error);
  SDL_FreeSurface(shot);
  return ok;
}

}  // namespace engine

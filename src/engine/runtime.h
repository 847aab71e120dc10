#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/backend.h"
#include "engine/clock.h"
#include "engine/events.h"
#include "engine/files.h"
#include "engine/fontService.h"
#include "engine/group.h"
#include "engine/imageCache.h"
#include "engine/listeners.h"
#include "engine/native.h"
#include "engine/screen.h"
#include "engine/shapes.h"
#include "engine/timers.h"
#include "engine/transitions.h"

namespace engine {

namespace net {
class HttpClient;
}

struct RuntimeConfig {
  int fps = 30;
  std::string resourceDir = ".";
  std::string documentsDir = "documents";
  std::string tempDir = "tmp";
  DeviceProfile profile;
};

// Owns the clock, the frame loop, timers, transitions, events, the display tree and the
// native services. Everything runs on the thread that calls step().
class Runtime {
 public:
  Runtime(RuntimeConfig cfg, std::unique_ptr<Clock> clock, std::unique_ptr<Backend> backend);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // --- time
  double getTimer() const { return now_; }  // ms since start
  double wallSeconds() { return clock_->wallSeconds(); }
  double frameMs() const { return 1000.0 / cfg_.fps; }
  int fps() const { return cfg_.fps; }
  long frameCount() const { return frame_; }
  Clock& clock() { return *clock_; }

  // --- loop
  void step();                 // runs one frame
  // Until exit (or maxFrames); returns the exit code. `beforeFrame` runs before each frame
  // (the headless run lets the network answer there, so its frames do not outrun it).
  int run(long maxFrames = -1, const std::function<void()>& beforeFrame = {});
  void requestExit(int code = 0);
  bool exitRequested() const { return exitRequested_; }
  int exitCode() const { return exitCode_; }

  // --- services
  TimerHandle performWithDelay(double ms, std::function<void()> fn, int iterations = 1) {
    return timers_.performWithDelay(ms, std::move(fn), iterations);
  }
  Timers& timers() { return timers_; }
  TransitionHandle to(const DisplayObjectPtr& o, TransitionParams p) { return transitions_.to(o, std::move(p)); }
  TransitionHandle from(const DisplayObjectPtr& o, TransitionParams p) { return transitions_.from(o, std::move(p)); }
  Transitions& transitions() { return transitions_; }
  Group& stage() { return *stage_; }
  const GroupPtr& stagePtr() const { return stage_; }
  FontService& fonts() { return *fonts_; }
  const std::shared_ptr<FontService>& fontsPtr() const { return fonts_; }
  ImageCache& images() { return images_; }
  Files& files() { return files_; }
  NativeServices& native() { return native_; }
  AudioDevice& audio() { return *audio_; }
  void setAudio(std::unique_ptr<AudioDevice> a) { audio_ = std::move(a); }
  const ScreenMetrics& screen() const { return screen_; }
  const DeviceProfile& profile() const { return cfg_.profile; }
  DeviceProfile& mutableProfile() { return cfg_.profile; }
  Backend& backend() { return *backend_; }
  // The HTTP client serving this runtime, owned by whoever made it; null when none.
  net::HttpClient* http() const { return http_; }
  void setHttp(net::HttpClient* c) { http_ = c; }
  const RuntimeConfig& config() const { return cfg_; }

  // --- display helpers (objects are made in `parent`, the stage when null)
  GroupPtr newGroup(Group* parent = nullptr);
  std::shared_ptr<Rect> newRect(Group* parent, double left, double top, double w, double h, double radius = 0);
  std::shared_ptr<Text> newText(Group* parent, const Text::Options& o, double left = 0, double top = 0);
  // nullptr when the file cannot be read
  std::shared_ptr<Image> newImage(Group* parent, const std::string& absPath, double left = 0, double top = 0);

  // --- events
  ListenerId addEnterFrameListener(std::function<void(const EnterFrameEvent&)> fn) { return enterFrame_.add(std::move(fn)); }
  void removeEnterFrameListener(ListenerId id) { enterFrame_.remove(id); }
  ListenerId addSystemListener(std::function<void(const SystemEvent&)> fn) { return system_.add(std::move(fn)); }
  void removeSystemListener(ListenerId id) { system_.remove(id); }
  // A key listener returning true stops the walk; the key then counts as handled.
  ListenerId addKeyListener(std::function<bool(const KeyEvent&)> fn) { return keys_.add(std::move(fn)); }
  void removeKeyListener(ListenerId id) { keys_.remove(id); }
  ListenerId addMemoryWarningListener(std::function<void()> fn) { return memory_.add(std::move(fn)); }
  void removeMemoryWarningListener(ListenerId id) { memory_.remove(id); }
  // App-wide taps: delivered only when no display object took the tap.
  ListenerId addTapListener(std::function<bool(const TapEvent&)> fn) { return taps_.add(std::move(fn)); }
  void removeTapListener(ListenerId id) { taps_.remove(id); }
  ListenerId addEventListener(const std::string& name, std::function<void(const RuntimeEvent&)> fn);
  void removeEventListener(const std::string& name, ListenerId id);

  void dispatchSystemEvent(SystemEventType t);
  bool dispatchKey(const KeyEvent& e);
  void dispatchMemoryWarning();
  void dispatchEvent(const std::string& name, const Json& data = Json::object());

  // --- input (content coordinates)
  void injectTouch(int id, TouchPhase phase, double x, double y);
  // Sends every later event of touch `id` to `obj` alone; nullptr releases it. When `obj`
  // takes the touch from another holder (a list taking over a button's touch), that holder
  // first gets a "cancelled" event at the touch's last point.
  void setFocus(const DisplayObjectPtr& obj, int touchId = 0);
  DisplayObjectPtr focus(int touchId = 0) const;
  // Does any touch focus lie on `root` or inside its subtree?
  bool isTouchFocusWithin(const DisplayObject& root) const;
  // The end of touch `id`, under way, makes no tap (a list scrolled by it, say).
  void suppressTap(int touchId) { noTap_.insert(touchId); }
  // Objects under a content point, front to back, as input would visit them.
  std::vector<DisplayObjectPtr> hitTest(double x, double y) const;
  // The same found the plain way, composing and inverting every object's content transform:
  // the reference the quick walk of hitTest is checked against.
  std::vector<DisplayObjectPtr> hitTestPlain(double x, double y) const;

  // --- deferred work and per-frame services
  void post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }
  ListenerId addFrameService(std::function<void()> fn) { return services_.add(std::move(fn)); }
  void removeFrameService(ListenerId id) { services_.remove(id); }

  // --- the exception boundary: every dispatched callback runs inside it
  void setCrashHook(std::function<void(const std::string&)> fn) { crashHook_ = std::move(fn); }
  // Runs `fn`; an exception that escapes it is written to stderr with `origin` (what kind of
  // callback it was) and handed to the crash hook.
  void guarded(const std::function<void()>& fn, std::string_view origin = "callback");

 private:
  void hitCollect(const DisplayObjectPtr& o, Point p, const Affine& parent, std::vector<DisplayObjectPtr>& out) const;
  void hitCollectLocal(const DisplayObjectPtr& o, Point inParent, double parentDet, Point content, bool extents,
                       std::vector<DisplayObjectPtr>& out) const;
  // The last hit test, reused while the display and the point stay the same (a tap tests the
  // point its touch ended on, which the end of the touch has just tested).
  struct LastHit {
    std::uint64_t revision = 0;
    Point at;
    std::vector<std::weak_ptr<DisplayObject>> hits;
  };
  mutable LastHit lastHit_;
  mutable std::uint64_t extentsRevision_ = 0;
  mutable int testsOnRevision_ = 0;
  RuntimeConfig cfg_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Backend> backend_;
  double start_ = 0, now_ = 0;
  long frame_ = 0;
  bool exitRequested_ = false;
  int exitCode_ = 0;
  Timers timers_;
  Transitions transitions_;
  GroupPtr stage_;
  std::shared_ptr<FontService> fonts_;
  ImageCache images_;
  Files files_;
  NativeServices native_;
  bool backTaken_ = false;  // a native page took the back key's press: its release goes too
  std::unique_ptr<AudioDevice> audio_;
  ScreenMetrics screen_;
  Listeners<std::function<void(const EnterFrameEvent&)>> enterFrame_;
  Listeners<std::function<void(const SystemEvent&)>> system_;
  Listeners<std::function<bool(const KeyEvent&)>> keys_;
  Listeners<std::function<void()>> memory_;
  Listeners<std::function<bool(const TapEvent&)>> taps_;
  Listeners<std::function<void()>> services_;
  std::map<std::string, Listeners<std::function<void(const RuntimeEvent&)>>> named_;
  std::vector<std::function<void()>> posted_;
  std::map<int, std::weak_ptr<DisplayObject>> focus_;
  std::map<int, Point> touchStart_;
  std::map<int, Point> touchLast_;
  std::set<int> noTap_;      // touches whose end makes no tap
  std::set<int> swallowed_;  // touches begun under the busy indicator
  std::function<void(const std::string&)> crashHook_;
  net::HttpClient* http_ = nullptr;
};

}  // namespace engine

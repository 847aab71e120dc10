#include "engine/runtime.h"

#include <cmath>
#include <cstdio>

namespace engine {

const char* systemEventName(SystemEventType t) {
  switch (t) {
    case SystemEventType::applicationStart: return "applicationStart";
    case SystemEventType::applicationSuspend: return "applicationSuspend";
    case SystemEventType::applicationResume: return "applicationResume";
    case SystemEventType::applicationExit: return "applicationExit";
  }
  return "";
}

const char* touchPhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::began: return "began";
    case TouchPhase::moved: return "moved";
    case TouchPhase::ended: return "ended";
    case TouchPhase::cancelled: return "cancelled";
  }
  return "";
}

namespace {
// Farther than this from where it began (content units), a touch is no tap.
constexpr double kTapSlop = 10;
}  // namespace

Runtime::Runtime(RuntimeConfig cfg, std::unique_ptr<Clock> clock, std::unique_ptr<Backend> backend)
    : cfg_(std::move(cfg)),
      clock_(std::move(clock)),
      backend_(backend ? std::move(backend) : std::make_unique<HeadlessBackend>()),
      stage_(std::make_shared<Group>()),
      fonts_(std::make_shared<FontService>()),
      files_(cfg_.resourceDir, cfg_.documentsDir, cfg_.tempDir),
      native_([this](std::function<void()> fn) { post(std::move(fn)); }) {
  if (cfg_.fps <= 0) cfg_.fps = 30;
  stage_->name = "stage";
  start_ = clock_->nowMs();
  screen_ = ScreenMetrics::forPixels(cfg_.profile.pixelWidth, cfg_.profile.pixelHeight);
  crashHook_ = [this](const std::string&) { requestExit(70); };
  // The game's font names resolve through the resource folder's mapping, when it has one.
  std::string fontsError;
  if (!fonts_->loadMapping(files_.path("content/fonts.json", BaseDir::resource), &fontsError))
    std::fprintf(stderr, "tindral: fonts: %s; every font name draws in the regular face\n", fontsError.c_str());
  audio_ = backend_->makeAudio();
  backend_->attach(*this);
}

Runtime::~Runtime() {
  timers_.cancelAll();
  transitions_.cancelAll();
  stage_->removeSelf();
}

void Runtime::guarded(const std::function<void()>& fn, std::string_view origin) {
  std::string what;
  try {
    fn();
    return;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "unknown exception";
  }
  // Written before the hook runs: the hook's alert names no cause, and the app may end in it.
  std::fprintf(stderr, "tindral: uncaught error in %.*s: %s\n", static_cast<int>(origin.size()), origin.data(),
               what.c_str());
  crashHook_(what);
}

void Runtime::requestExit(int code) {
  if (exitRequested_) return;
  exitRequested_ = true;
  exitCode_ = code;
}

void Runtime::step() {
  clock_->waitUntil(start_ + static_cast<double>(frame_ + 1) * frameMs());
  ++frame_;
  now_ = clock_->nowMs() - start_;
  timers_.setNow(now_, frame_);
  transitions_.setNow(now_);
  guarded([&] { backend_->pollEvents(*this); }, "input");
  services_.walk([&](auto& fn) { guarded(fn, "frame service"); return false; });
  auto posted = std::move(posted_);
  posted_.clear();
  for (auto& fn : posted) guarded(fn, "posted call");
  guarded([&] { audio_->update(now_); }, "audio");
  timers_.update(now_, frame_, [&](const std::function<void()>& fn) { guarded(fn, "timer"); });
  transitions_.update(now_, [&](const std::function<void()>& fn) { guarded(fn, "transition"); });
  EnterFrameEvent ev{now_, frame_};
  enterFrame_.walk([&](auto& fn) { guarded([&] { fn(ev); }, "frame listener"); return false; });
  guarded([&] { backend_->present(*this); }, "drawing");
}

int Runtime::run(long maxFrames, const std::function<void()>& beforeFrame) {
  guarded([&] { dispatchSystemEvent(SystemEventType::applicationStart); }, "system event");
  for (long i = 0; !exitRequested_ && (maxFrames < 0 || i < maxFrames); ++i) {
    if (beforeFrame) beforeFrame();
    step();
  }
  return exitCode_;
}

GroupPtr Runtime::newGroup(Group* parent) { return Group::create(parent ? parent : stage_.get()); }

std::shared_ptr<Rect> Runtime::newRect(Group* parent, double left, double top, double w, double h, double radius) {
  return Rect::create(parent ? parent : stage_.get(), left, top, w, h, radius);
}

std::shared_ptr<Text> Runtime::newText(Group* parent, const Text::Options& o, double left, double top) {
  return Text::create(parent ? parent : stage_.get(), fonts_, o, left, top);
}

std::shared_ptr<Image> Runtime::newImage(Group* parent, const std::string& absPath, double left, double top) {
  return Image::create(parent ? parent : stage_.get(), images_, absPath, left, top);
}

ListenerId Runtime::addEventListener(const std::string& name, std::function<void(const RuntimeEvent&)> fn) {
  return named_[name].add(std::move(fn));
}

void Runtime::removeEventListener(const std::string& name, ListenerId id) {
  auto it = named_.find(name);
  if (it != named_.end()) it->second.remove(id);
}

void Runtime::dispatchSystemEvent(SystemEventType t) {
  SystemEvent e{t};
  system_.walk([&](auto& fn) { guarded([&] { fn(e); }, "system event"); return false; });
}

bool Runtime::dispatchKey(const KeyEvent& e) {
  // A native page that closes on back takes the key before the app (its release too).
  if (e.keyName == "back") {
    if (e.phase == "down") {
      bool taken = false;
      guarded([&] { taken = native_.takeBack(); }, "back key");
      if (taken) {
        backTaken_ = true;
        return true;
      }
    } else if (e.phase == "up" && backTaken_) {
      backTaken_ = false;
      return true;
    }
  }
  return keys_.walk([&](auto& fn) {
    bool handled = false;
    guarded([&] { handled = fn(e); }, "key listener");
    return handled;
  });
}

void Runtime::dispatchMemoryWarning() {
  memory_.walk([&](auto& fn) { guarded(fn, "memory warning"); return false; });
}

void Runtime::dispatchEvent(const std::string& name, const Json& data) {
  auto it = named_.find(name);
  if (it == named_.end()) return;
  RuntimeEvent e{name, data};
  std::string origin = "event " + name;
  it->second.walk([&](auto& fn) { guarded([&] { fn(e); }, origin); return false; });
}

void Runtime::hitCollect(const DisplayObjectPtr& o, Point p, const Affine& parent,
                         std::vector<DisplayObjectPtr>& out) const {
  if (o->isRemoved()) return;
  bool shown = o->isVisible && o->alpha > 0;
  if (!shown && !o->isHitTestable) return;
  Affine t = parent * o->localTransform();
  if (o->kind() == DisplayObject::Kind::Group) {
    const auto& g = static_cast<const Group&>(*o);
    if (g.clip.get() && (!t.invertible() || !g.clipContains(t.inverse().apply(p)))) return;
    const auto& kids = g.children();  // no listener runs here
    std::size_t before = out.size();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) hitCollect(*it, p, t, out);
    if (out.size() > before) out.push_back(o);
    return;
  }
  if (!t.invertible()) return;
  if (o->localBounds().contains(t.inverse().apply(p))) out.push_back(o);
}

namespace {
// Below this, a product of transforms is near enough to singular that the plain walk decides.
constexpr double kNearSingular = 1e-9;

// The extent is found by transforming corners forward and the point is tested by inverting:
// a point on an edge may round to either side, so the extent is widened a little.
bool nearlyWithin(const Bounds& b, Point p) {
  if (b.empty) return false;
  const double ex = 1e-7 * (1 + std::fabs(b.xMin) + std::fabs(b.xMax));
  const double ey = 1e-7 * (1 + std::fabs(b.yMin) + std::fabs(b.yMax));
  return p.x >= b.xMin - ex && p.x <= b.xMax + ex && p.y >= b.yMin - ey && p.y <= b.yMax + ey;
}
}  // namespace

// The point is carried down into each object's own coordinates (one inverse per object, of its
// local transform), and with `extents` a group whose extent the point misses is passed over.
void Runtime::hitCollectLocal(const DisplayObjectPtr& o, Point inParent, double parentDet, Point content,
                              bool extents, std::vector<DisplayObjectPtr>& out) const {
  if (o->isRemoved()) return;
  bool shown = o->isVisible && o->alpha > 0;
  if (!shown && !o->isHitTestable) return;
  Affine l = o->localTransform();
  double det = parentDet * l.det();
  if (!(std::fabs(det) > kNearSingular) || !l.invertible()) {
    const Group* up = o->parent();
    hitCollect(o, content, up ? up->contentTransform() : Affine{}, out);
    return;
  }
  Point p = l.inverse().apply(inParent);
  if (o->kind() == DisplayObject::Kind::Group) {
    const auto& g = static_cast<const Group&>(*o);
    if (!g.clipContains(p) || (extents && !nearlyWithin(g.hitExtent(), p))) return;
    const auto& kids = g.children();  // no listener runs here
    std::size_t before = out.size();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) hitCollectLocal(*it, p, det, content, extents, out);
    if (out.size() > before) out.push_back(o);
    return;
  }
  if (o->localBounds().contains(p)) out.push_back(o);
}

std::vector<DisplayObjectPtr> Runtime::hitTest(double x, double y) const {
  std::vector<DisplayObjectPtr> out;
  const std::uint64_t now = displayRevision();
  if (lastHit_.revision == now && lastHit_.at.x == x && lastHit_.at.y == y) {
    out.reserve(lastHit_.hits.size());
    for (const auto& w : lastHit_.hits) {
      auto o = w.lock();
      if (!o) break;
      out.push_back(std::move(o));
    }
    if (out.size() == lastHit_.hits.size()) return out;
    out.clear();
  }
  // The extents cost a walk of the whole tree: worth it from the second point tested on the
  // same display on (a display that changes every frame is tested once a frame).
  if (extentsRevision_ != now) {
    extentsRevision_ = now;
    testsOnRevision_ = 0;
  }
  hitCollectLocal(stage_, {x, y}, 1.0, {x, y}, ++testsOnRevision_ > 1, out);
  lastHit_.revision = now;
  lastHit_.at = {x, y};
  lastHit_.hits.assign(out.begin(), out.end());
  return out;
}

std::vector<DisplayObjectPtr> Runtime::hitTestPlain(double x, double y) const {
  std::vector<DisplayObjectPtr> out;
  hitCollect(stage_, {x, y}, Affine{}, out);
  return out;
}

void Runtime::setFocus(const DisplayObjectPtr& obj, int touchId) {
  if (!obj) {
    focus_.erase(touchId);
    return;
  }
  auto previous = focus(touchId);
  focus_.erase(touchId);
  if (previous && previous != obj) {
    // The holder losing the touch hears it end, so nothing stays pressed. It may release the
    // focus while it handles that; the new holder takes it afterwards.
    Point start = touchStart_.count(touchId) ? touchStart_[touchId] : Point{};
    Point last = touchLast_.count(touchId) ? touchLast_[touchId] : start;
    TouchEvent e;
    e.phase = TouchPhase::cancelled;
    e.x = last.x;
    e.y = last.y;
    e.xStart = start.x;
    e.yStart = start.y;
    e.id = touchId;
    guarded([&] { previous->dispatchTouch(e); }, "touch");
  }
  if (!obj->isRemoved()) focus_[touchId] = obj;
}

bool Runtime::isTouchFocusWithin(const DisplayObject& root) const {
  for (const auto& [id, weak] : focus_) {
    auto o = weak.lock();
    if (!o || o->isRemoved()) continue;
    for (const DisplayObject* p = o.get(); p; p = p->parent())
      if (p == &root) return true;
  }
  return false;
}

DisplayObjectPtr Runtime::focus(int touchId) const {
  auto it = focus_.find(touchId);
  if (it == focus_.end()) return nullptr;
  auto o = it->second.lock();
  return o && !o->isRemoved() ? o : nullptr;
}

void Runtime::injectTouch(int id, TouchPhase phase, double x, double y) {
  if (native_.currentAlert()) return;  // native alerts are modal
  // The busy indicator is modal too: a touch that begins under it is swallowed to its end,
  // as the window's overlay does before a touch reaches the runtime; one under way goes on.
  bool ends = phase == TouchPhase::ended || phase == TouchPhase::cancelled;
  if (phase == TouchPhase::began && native_.activityIndicator() && backend_->runtimeSwallowsBusyTouches()) {
    swallowed_.insert(id);
    return;
  }
  if (swallowed_.count(id)) {
    if (phase == TouchPhase::began || ends) swallowed_.erase(id);
    if (phase != TouchPhase::began) return;
  }
  guarded([&] {
    if (phase == TouchPhase::began) {
      touchStart_[id] = {x, y};
      noTap_.erase(id);
    }
    touchLast_[id] = {x, y};
    Point start = touchStart_.count(id) ? touchStart_[id] : Point{x, y};
    TouchEvent e;
    e.phase = phase;
    e.x = x;
    e.y = y;
    e.xStart = start.x;
    e.yStart = start.y;
    e.id = id;
    if (auto f = focus(id); f && phase != TouchPhase::began) {
      f->dispatchTouch(e);
    } else {
      for (auto& o : hitTest(x, y)) {
        if (o->isRemoved() || !o->hasTouchListeners()) continue;
        if (o->dispatchTouch(e)) break;
      }
    }
    if (ends) {
      focus_.erase(id);
      touchStart_.erase(id);
      touchLast_.erase(id);
      bool tapAllowed = noTap_.erase(id) == 0;
      if (phase == TouchPhase::ended && tapAllowed && std::hypot(x - start.x, y - start.y) <= kTapSlop) {
        TapEvent t{x, y, 1, {}};
        bool taken = false;
        for (auto& o : hitTest(x, y)) {
          if (o->isRemoved() || !o->hasTapListeners()) continue;
          if (o->dispatchTap(t)) { taken = true; break; }
        }
        if (!taken) {
          t.target.reset();
          taps_.walk([&](auto& fn) { bool h = false; guarded([&] { h = fn(t); }, "tap listener"); return h; });
        }
      }
    }
  }, "touch");
}

}  // namespace engine

/*
 * Plays timed animations on display objects, each driven by its own enter-frame listener. An
 * animation supplies a step, which receives the elapsed ms and returns true when done, and may
 * supply a recovery that sets the final state. start registers them in running_, frame calls the
 * step until it finishes or throws, and stop removes listener and record together. Steps hold
 * their objects weakly, so an animation keeps nothing on display and ends once its objects are
 * gone.
 */
#include "animations/primitives.h"

#include <exception>
#include <stdexcept>
#include <vector>

#include "app.h"
#include "startup/constants.h"
#include "startup/utils.h"

namespace game {

Primitives& App::primitives() { return module<Primitives>(); }

namespace {

constexpr const char* logCategory = "ANIMATIONS";

using Weak = std::weak_ptr<engine::DisplayObject>;

// The object while it is still on display; removed objects are never touched.
engine::DisplayObjectPtr alive(const Weak& w) {
  auto p = w.lock();
  return p && !p->isRemoved() ? p : nullptr;
}

double r(double x) { return Utils::roundTwoDigits(x); }

void setScale(const Weak& w, double sx, double sy) {
  if (auto o = alive(w)) {
    o->xScale = sx;
    o->yScale = sy;
  }
}

void setY(const Weak& w, double y) {
  if (auto o = alive(w)) o->y = y;
}

void hide(const Weak& w) {
  if (auto o = alive(w)) o->isVisible = false;
}

// A pair counts as gone only when both are, so the animation goes on for the one that remains.
bool allGone(std::initializer_list<const Weak*> objects) {
  for (auto* w : objects)
    if (alive(*w)) return false;
  return true;
}

// Fails in the caller, before anything is registered, and names the animation in the message.
void require(const engine::DisplayObjectPtr& o, const char* name) {
  if (!o) throw std::invalid_argument(std::string(name) + ": the object to animate is missing");
}

}  // namespace

struct Primitives::Anim {
  std::uint64_t key = 0;
  std::string name;
  double startMs = 0;
  Step step;
  std::function<void()> recover;
  engine::ListenerId listener = 0;
};

Primitives::Primitives(App& app) : app_(app) {}

Primitives::~Primitives() {
  // The listeners capture `this`, so they must go before the object does.
  for (auto& [key, a] : running_) app_.rt().removeEnterFrameListener(a->listener);
}

std::uint64_t Primitives::start(const std::string& name, Step step, std::function<void()> recover) {
  auto a = std::make_shared<Anim>();
  a->key = ++nextKey_;
  a->name = name;
  a->startMs = app_.rt().getTimer();
  a->step = std::move(step);
  a->recover = std::move(recover);
  // The listener holds the record weakly, so a call arriving after the record is gone does
  // nothing.
  std::weak_ptr<Anim> w = a;
  a->listener = app_.rt().addEnterFrameListener([this, w](const engine::EnterFrameEvent& e) {
    if (auto anim = w.lock()) frame(anim, e.time);
  });
  running_[a->key] = a;
  app_.utils().log(logCategory, name);
  return a->key;
}

void Primitives::stop(std::uint64_t key) {
  auto it = running_.find(key);
  // An ended or unknown key is ignored, so stopping twice does no harm.
  if (it == running_.end()) return;
  app_.rt().removeEnterFrameListener(it->second->listener);
  running_.erase(it);
}

void Primitives::frame(const std::shared_ptr<Anim>& a, double now) {
  std::string error;
  try {
    if (!a->step(now - a->startMs)) return;
    app_.utils().log(logCategory, a->name, " ended");
    // The listener's own pointer keeps the record alive here, although stop erases it from
    // running_ while its frame is being handled.
    stop(a->key);
    return;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown error";
  }
  // An error in a step goes no further: the objects are put in their final state instead.
  app_.utils().log(logCategory, "Recovering from Animation Error:", error);
  if (a->recover) {
    try {
      a->recover();
    } catch (const std::exception& e) {
      app_.utils().log(logCategory, "Recovering from Animation Error:", e.what());
    } catch (...) {
      app_.utils().log(logCategory, "Recovering from Animation Error:", "unknown error");
    }
  }
  // Reached even when the recovery failed, so a step that threw is not run again at the next
  // frame.
  stop(a->key);
}

// --- bounces and closing

double Primitives::bounceScale(double t, double total) {
  // Grows from 1 to 1.29 in 42 ms and shrinks to 0.8 by 208 ms; at 125 ms it is 1.29 - 0.245 =
  // 1.045 before rounding. `total` must exceed 208, or the last phase has no length.
  if (t < 42) return 1 + r(0.29 * t / 42);
  if (t < 208) return r(1.29 - 0.49 * (t - 42) / 166);
  // The last phase starts at 0.89, not where the second one ended.
  return r(0.89 + 0.11 * (t - 208) / (total - 208));
}

double Primitives::inverseBounceScale(double t, double total) {
  // Dips to 0.63 at 42 ms, overshoots to 1.05 at 208 ms and settles at 1. At 125 ms the value is
  // 0.63 + 0.21 = 0.84.
  if (t < 42) return 1 - r(0.37 * t / 42);
  if (t < 208) return r(0.63 + 0.42 * (t - 42) / 166);
  return r(1.05 - 0.05 * (t - 208) / (total - 208));
}

double Primitives::closingScale(double t, double total) {
  if (t < 208) return bounceScale(t, total);
  // Follows the bounce up to 208 ms, then runs from 0.89 down to 0 at `total`.
  return r(0.89 - 0.89 * (t - 208) / (total - 208));
}

void Primitives::scaleCurve(const char* name, Curve curve, const ObjectPtr& tile, const ObjectPtr& letter,
                            double tileFactor, double letterFactor, bool relative, bool hideAtEnd) {
  require(tile, name);
  require(letter, name);
  struct Target {
    Weak object;
    double restX, restY, fx, fy;
  };
  std::vector<Target> targets;
  // Rest scales are those the objects have at this call. With `relative` they are also the
  // factors: at a curve value of 1.29, a body resting at 0.8 is drawn at 1.032.
  targets.push_back({tile, tile->xScale, tile->yScale, relative ? tile->xScale.get() : tileFactor,
                     relative ? tile->yScale.get() : tileFactor});
  targets.push_back({letter, letter->xScale, letter->yScale, relative ? letter->xScale.get() : letterFactor,
                     relative ? letter->yScale.get() : letterFactor});
  double total = app_.constants().tileTotalAnimTime;
  // Serves both as the normal end and as the recovery, so an error leaves the objects as a
  // finished run would. Hidden objects keep the scale they last had.
  auto finish = [targets, hideAtEnd] {
    for (auto& g : targets) {
      if (hideAtEnd) hide(g.object);
      else setScale(g.object, g.restX, g.restY);
    }
  };
  start(
      name,
      [targets, curve, total, finish](double t) {
        if (allGone({&targets[0].object, &targets[1].object})) return true;
        if (t >= total) {
          finish();
          return true;
        }
        double s = curve(t, total);
        for (auto& g : targets) setScale(g.object, s * g.fx, s * g.fy);
        return false;
      },
      finish);
}

void Primitives::animateTileBounce(const ObjectPtr& tile, const ObjectPtr& letter) {
  // The curve is multiplied by fixed factors during the run: at its 1.29 peak the tile stands at
  // 0.645 and the letter at 1.29. Both get their rest scales back at the end.
  scaleCurve("animateTileBounce", &bounceScale, tile, letter, 0.5, 1, false, false);
}

void Primitives::animateTileInverseBounce(const ObjectPtr& tile, const ObjectPtr& letter) {
  scaleCurve("animateTileInverseBounce", &inverseBounceScale, tile, letter, 0.5, 1, false, false);
}

void Primitives::animateClosingTile(const ObjectPtr& tile, const ObjectPtr& letter) {
  // Unlike the bounces, this one ends by hiding both objects and does not restore their scales.
  scaleCurve("animateClosingTile", &closingScale, tile, letter, 0.5, 1, false, true);
}

void Primitives::animateRestScaledBounce(const ObjectPtr& body, const ObjectPtr& letter) {
  scaleCurve("animateRestScaledBounce", &bounceScale, body, letter, 1, 1, true, false);
}

// --- texts

void Primitives::animateVanishingText(const ObjectPtr& text) {
  require(text, "animateVanishingText");
  Weak w = text;
  // No recovery: an error leaves the text at whatever scale it had.
  start(
      "animateVanishingText",
      [w](double t) {
        if (!alive(w)) return true;
        if (t >= 650) {
          hide(w);
          return true;
        }
        // Shrinks slowly from 1 to 0.7 in 300 ms, then to 0 in another 350 ms; at 475 ms the scale
        // is 0.35.
        double s = t < 300 ? 1 - r(0.3 * t / 300) : 0.7 - r(0.7 * (t - 300) / 350);
        setScale(w, s, s);
        return false;
      },
      {});
}

void Primitives::textFloat(const char* name, const ObjectPtr& text, double rise, double a, double b,
                           double grow1, double grow2) {
  require(text, name);
  Weak w = text;
  // The rise is measured from where the text stands now, so the caller places it before each run.
  double y0 = text->y;
  auto reset = [w] {
    if (auto o = alive(w)) {
      o->isVisible = false;
      o->xScale = o->yScale = 1;
      o->alpha = 1;
    }
  };
  start(
      name,
      [=](double t) {
        auto o = alive(w);
        if (!o) return true;
        if (t < a) {
          // The first phase, up to `a`, covers 70% of the rise at full alpha; the second, up to
          // `b`, covers the rest while the text fades.
          o->y = y0 - 0.7 * rise * t / a;
          o->xScale = o->yScale = 1 + r(grow1 * t / a);
        } else if (t < b) {
          double u = (t - a) / (b - a);
          o->y = y0 - rise * (0.7 + 0.3 * u);
          o->alpha = 1 - r(u);
          o->xScale = o->yScale = 1 + grow1 + r(grow2 * u);
        }
        // Checked after the phases, in the same frame; the y stays where the rise left it.
        if (t > 1000) {
          // From `b` until here neither phase applies and the text keeps its last values. The
          // reset hides it but restores scale and alpha, ready for another showing.
          reset();
          return true;
        }
        return false;
      },
      reset);
}

// The text is 32.2 units up at scale 1.8 after 625 ms, and nears 46 units and scale 2 towards 875
// ms.
void Primitives::smallTextFloat(const ObjectPtr& text) { textFloat("smallTextFloat", text, 46, 625, 875, 0.8, 0.2); }

// Rises faster at first: 50.4 units and scale 1.65 after 167 ms, then slowly towards 72 units and
// scale 2.2 at 708 ms.
void Primitives::bigTextFloat(const ObjectPtr& text) { textFloat("bigTextFloat", text, 72, 167, 708, 0.65, 0.55); }

// --- fades

void Primitives::fade(const char* name, const ObjectPtr& object, bool in) {
  require(object, name);
  Weak w = object;
  double total = app_.constants().curtainFadeAnimTime;
  auto finish = [w, in] {
    // Sets the exact end value, since the last frame before `total` may stop short of it.
    if (auto o = alive(w)) o->alpha = in ? 1 : 0;
  };
  start(
      name,
      [w, in, total, finish](double t) {
        auto o = alive(w);
        if (!o) return true;
        if (t >= total) {
          finish();
          return true;
        }
        // The start alpha is not read: a fade in begins at 0 and a fade out at 1, whatever the
        // object had.
        o->alpha = in ? r(t / total) : 1 - r(t / total);
        return false;
      },
      finish);
}

void Primitives::animateFadeIn(const ObjectPtr& object) { fade("animateFadeIn", object, true); }

void Primitives::animateFadeOut(const ObjectPtr& object) { fade("animateFadeOut", object, false); }

// --- shake and fall

Primitives::ShakeHandle Primitives::animateShakingTile(const ObjectPtr& tile, const ObjectPtr& letter, double delay,
                                                       double /*centreX*/, double restY) {
  require(tile, "animateShakingTile");
  require(letter, "animateShakingTile");
  Weak wt = tile, wl = letter;
  double y0 = tile->y;
  // The swing depends on the tile's height on the screen: a y of 320 gives 20 units.
  double amplitude = y0 / 16;
  // The delay lengthens each of the six phases, not just the start: a delay of 58 makes phases of
  // 100 ms and a run of 600 ms.
  double phase = 42 + delay;
  // Both objects end at the caller's restY, which may differ from the y the shake started from.
  auto finish = [wt, wl, restY] {
    setY(wt, restY);
    setY(wl, restY);
  };
  // Shared, because the step's captured values are constant and the phase number has to last
  // between frames.
  auto k = std::make_shared<int>(1);
  std::uint64_t key = start(
      "animateShakingTile",
      [=](double t) {
        if (allGone({&wt, &wl})) return true;
        if (t >= phase * 6) {
          finish();
          return true;
        }
        if (t < delay) return false;
        if (t < phase * *k) {
          // A linear ramp per phase, upwards in the odd ones; no value is rounded.
          double offset = amplitude * (t - phase * (*k - 1) - delay) / phase;
          // With no delay and y0 160, the amplitude is 10; at 21 ms in phase 1 the offset is -5,
          // so both objects stand at 155.
          if (*k % 2 == 1) offset = -offset;
          setY(wt, y0 + offset);
          setY(wl, y0 + offset);
        } else if (*k <= 5) {
          // The frame that crosses a phase's end only advances the counter, one phase at a time
          // and up to 6, and moves nothing.
          ++*k;
        }
        return false;
      },
      finish);
  ShakeHandle h;
  h.anim_ = running_[key];
  std::weak_ptr<Anim> wa = h.anim_;
  // Cancelling puts the objects at rest even if the shake has already ended, and then stops it if
  // its record still exists. It uses `this`, so it may run only while this Primitives object
  // lives.
  h.cancel_ = [this, wa, finish] {
    finish();
    if (auto a = wa.lock()) stop(a->key);
  };
  return h;
}

void Primitives::animateTileFall(const ObjectPtr& tile, const ObjectPtr& letter, int /*column*/, int row) {
  require(tile, "animateTileFall");
  require(letter, "animateTileFall");
  Weak wt = tile, wl = letter;
  double y0 = tile->y;
  double total = app_.constants().tileFallAnimTime;
  // The end puts both objects back at the tile's starting y, so a fallen pair returns to its
  // place, the letter on the tile's y.
  auto finish = [wt, wl, y0] {
    setY(wt, y0);
    setY(wl, y0);
  };
  // The acceleration factor grows per frame, so the curve depends on the frame rate.
  auto m = std::make_shared<double>(1);
  // Smaller row numbers speed up more: row 0 adds 0.12 per frame, row 5 adds 0.02 and row 6
  // nothing.
  double growth = (6 - row) * 0.02;
  start(
      "animateTileFall",
      [=](double t) {
        if (allGone({&wt, &wl})) return true;
        if (t >= total) {
          finish();
          return true;
        }
        // The factor is 1 on the first frame. For row 5 it is 1.18 on the tenth, so if that frame
        // falls halfway through `total` the offset is 600 * 1.18 * 0.5 = 354.
        double offset = 600 * *m * r(t / total);
        *m += growth;
        setY(wt, y0 + offset);
        setY(wl, y0 + offset);
        return false;
      },
      finish);
}

}  // namespace game

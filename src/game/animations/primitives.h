#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/displayObject.h"
#include "engine/listeners.h"

namespace game {

class App;

// The small self-running animations of the game screen: tile bounces, closing, shake and
// fall, floating and vanishing texts, fades. Each call starts at once and returns; the
// animation then computes its values on every frame from the time elapsed since the call
// and ends by itself in a defined final state. Callers get no completion: they schedule
// what follows by the same durations (constants).
//
// Animations hold only weak references: an object removed meanwhile is never touched again,
// and an animation whose objects are all gone stops quietly.
class Primitives {
  struct Anim;

 public:
  using ObjectPtr = engine::DisplayObjectPtr;
  // One frame of an animation, given the elapsed ms; true once it has applied its final
  // state (the animation then stops).
  using Step = std::function<bool(double t)>;

  // The running shake: cancel() finishes it (both objects at the rest y) at any time, also
  // after it has ended.
  class ShakeHandle {
   public:
    void cancel() const {
      if (cancel_) cancel_();
    }
    bool isRunning() const { return !anim_.expired(); }

   private:
    friend class Primitives;
    std::function<void()> cancel_;
    std::weak_ptr<Anim> anim_;
  };

  explicit Primitives(App& app);
  ~Primitives();
  Primitives(const Primitives&) = delete;
  Primitives& operator=(const Primitives&) = delete;

  // A tile (a sprite group at half scale) and its letter (a text at full scale): where a
  // curve gives the scale s the tile gets s/2 and the letter s.
  void animateTileBounce(const ObjectPtr& tile, const ObjectPtr& letter);
  void animateTileInverseBounce(const ObjectPtr& tile, const ObjectPtr& letter);
  void animateClosingTile(const ObjectPtr& tile, const ObjectPtr& letter);
  void animateVanishingText(const ObjectPtr& text);
  // `centreX` is not used; the amplitude is a sixteenth of the tile's y at the call.
  ShakeHandle animateShakingTile(const ObjectPtr& tile, const ObjectPtr& letter, double delay, double centreX,
                                 double restY);
  void smallTextFloat(const ObjectPtr& text);
  void bigTextFloat(const ObjectPtr& text);
  void animateFadeIn(const ObjectPtr& object);
  void animateFadeOut(const ObjectPtr& object);
  // `column` is not used; `row` (1 to 6) sets the acceleration.
  void animateTileFall(const ObjectPtr& tile, const ObjectPtr& letter, int column, int row);
  // The bounce curve on objects that keep their own rest scale (keyboard keys and their
  // letters): each is at s times the scale it has at the call, and back at it at the end.
  void animateRestScaledBounce(const ObjectPtr& body, const ObjectPtr& letter);

  // The key frames: the scale value at an elapsed time below the end `total` (291 ms).
  static double bounceScale(double t, double total);
  static double inverseBounceScale(double t, double total);
  static double closingScale(double t, double total);

  // The driver under every primitive: `step` runs on each frame inside a protected call;
  // when it throws, the error is logged, `recover` (when given) applies the final state and
  // the animation stops. Gives the animation's key in the registry.
  std::uint64_t start(const std::string& name, Step step, std::function<void()> recover);
  // Stops a running animation without applying anything; an unknown key does nothing.
  void stop(std::uint64_t key);
  std::size_t runningCount() const { return running_.size(); }

 private:
  void frame(const std::shared_ptr<Anim>& a, double now);
  using Curve = double (*)(double, double);
  void scaleCurve(const char* name, Curve curve, const ObjectPtr& tile, const ObjectPtr& letter,
                  double tileFactor, double letterFactor, bool relative, bool hideAtEnd);
  void textFloat(const char* name, const ObjectPtr& text, double rise, double a, double b, double scale1,
                 double scale2);
  void fade(const char* name, const ObjectPtr& object, bool in);

  App& app_;
  std::uint64_t nextKey_ = 0;
  std::map<std::uint64_t, std::shared_ptr<Anim>> running_;
};

}  // namespace game

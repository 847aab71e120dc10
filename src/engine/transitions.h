#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/displayObject.h"
#include "engine/easing.h"

namespace engine {

struct TweenProps {
  std::optional<double> x, y, alpha, xScale, yScale, rotation;
};

struct TransitionParams {
  TweenProps props;
  double time = 500;
  double delay = 0;
  std::string easing = "linear";
  EasingFn easingFn;  // overrides `easing` when set
  std::function<void()> onStart;
  std::function<void()> onComplete;
};

struct TransitionState;

class TransitionHandle {
 public:
  TransitionHandle() = default;
  explicit TransitionHandle(std::shared_ptr<TransitionState> s) : s_(std::move(s)) {}
  void cancel();
  bool isActive() const;
  explicit operator bool() const { return isActive(); }

 private:
  std::shared_ptr<TransitionState> s_;
};

// Property tweens driven by the frame clock. A transition whose object is removed or gone
// ends silently; one that completes sets the exact end values before onComplete.
class Transitions {
 public:
  using Guard = std::function<void(const std::function<void()>&)>;
  TransitionHandle to(const DisplayObjectPtr& obj, TransitionParams p);
  // Sets the given values now and tweens back to the object's current ones.
  TransitionHandle from(const DisplayObjectPtr& obj, TransitionParams p);
  void update(double now, const Guard& guard);
  void cancelAll();
  // Cancels every transition running on `obj`.
  void cancelFor(const DisplayObject* obj);
  std::size_t activeCount() const;
  void setNow(double now) { now_ = now; }

 private:
  std::vector<std::shared_ptr<TransitionState>> items_;
  double now_ = 0;
};

struct TransitionState {
  std::weak_ptr<DisplayObject> target;
  const DisplayObject* raw = nullptr;
  TransitionParams params;
  EasingFn ease;
  TweenProps start;
  double created = 0;
  bool started = false;
  bool cancelled = false;
};

}  // namespace engine

#pragma once
#include <atomic>
#include <cstdint>

namespace engine {

// One process-wide count that moves whenever anything a frame draws changes: a drawn
// property of a display object, the tree's shape or order, a text, a frame of a sprite. The
// window draws a frame only when it moved since the last one, so an idle screen costs
// nothing but its frame events and timers.
std::uint64_t displayRevision();
void markDisplayChanged();

// A drawn property: reads like the value it holds; an assignment that changes the value
// marks the display changed (the same value again leaves it alone).
template <class T>
class Tracked {
 public:
  Tracked() = default;
  Tracked(const T& v) : v_(v) {}  // NOLINT: implicit, so the property reads as its value
  Tracked(const Tracked&) = default;
  Tracked& operator=(const Tracked& o) { return *this = o.v_; }
  Tracked& operator=(const T& v) {
    if (!(v_ == v)) {
      v_ = v;
      markDisplayChanged();
    }
    return *this;
  }
  operator const T&() const { return v_; }  // NOLINT
  const T& get() const { return v_; }
  const T* operator->() const { return &v_; }
  template <class U>
  Tracked& operator+=(const U& d) { return *this = static_cast<T>(v_ + d); }
  template <class U>
  Tracked& operator-=(const U& d) { return *this = static_cast<T>(v_ - d); }
  template <class U>
  Tracked& operator*=(const U& d) { return *this = static_cast<T>(v_ * d); }
  template <class U>
  Tracked& operator/=(const U& d) { return *this = static_cast<T>(v_ / d); }

 private:
  T v_{};
};

}  // namespace engine

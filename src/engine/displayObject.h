#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/displayRevision.h"
#include "engine/events.h"
#include "engine/geometry.h"
#include "engine/listeners.h"

namespace engine {

class Group;

enum class ReferencePoint {
  TopLeft, TopCenter, TopRight,
  CenterLeft, Center, CenterRight,
  BottomLeft, BottomCenter, BottomRight,
};
// Fractions of the width and height that a reference point names.
Point referenceFraction(ReferencePoint rp);

// A bitmap mask: the image's luminance is the coverage, placed by maskX/maskY and scaled.
struct Mask {
  std::string path;  // absolute file path
  double maskX = 0, maskY = 0, maskScaleX = 1, maskScaleY = 1;
  bool operator==(const Mask&) const = default;
};

using TouchListener = std::function<bool(TouchEvent&)>;
using TapListener = std::function<bool(TapEvent&)>;

// A node of the display tree. Parents hold children by shared_ptr; anything else that
// will touch an object later (timers, transitions, callbacks) holds a weak_ptr.
// After removeSelf() the object is inert: every call stays valid and does nothing harmful.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  enum class Kind { Group, Rect, Image, Text };
  virtual ~DisplayObject() { markDisplayChanged(); }
  virtual Kind kind() const = 0;

  std::string name;
  // What a frame draws is tracked: changing it marks the display changed.
  Tracked<double> x = 0, y = 0;
  Tracked<double> xScale = 1, yScale = 1;
  Tracked<double> rotation = 0;  // degrees, clockwise on screen
  Tracked<double> alpha = 1;
  Tracked<bool> isVisible = true;
  // Takes input even while invisible. Tracked, as hit tests are reused until the display changes.
  Tracked<bool> isHitTestable = false;
  Tracked<std::optional<Mask>> mask;

  // Size of the object's own geometry (leaves) or of its children (groups), unscaled.
  virtual double width() const = 0;
  virtual double height() const = 0;
  // Bounds of the object's geometry in its own coordinates (before the reference offset).
  virtual Bounds localBounds() const = 0;

  // Moves the reference point without moving the object on screen: x and y change.
  // Virtual so objects with a reference of their own (sprite registration points) notice.
  virtual void setReferencePoint(ReferencePoint rp);
  ReferencePoint referencePoint() const { return ref_; }
  // The point of the object's own coordinates that sits at (x, y) in the parent.
  virtual Point referenceOffset() const;

  Affine localTransform() const;    // own coordinates -> parent
  Affine contentTransform() const;  // own coordinates -> content (stage)
  Bounds contentBounds() const;
  Point localToContent(double lx, double ly) const;
  Point contentToLocal(double cx, double cy) const;

  Group* parent() const { return parent_; }
  std::shared_ptr<Group> parentShared() const;
  // Detaches this object and its subtree from the tree and marks them removed.
  void removeSelf();
  bool isRemoved() const { return removed_; }
  void toFront();
  void toBack();
  // True when the object and every ancestor are visible (the effective visibility).
  bool isShownOnStage() const;

  ListenerId addTouchListener(TouchListener fn) { return removed_ ? 0 : touch_.add(std::move(fn)); }
  ListenerId addTapListener(TapListener fn) { return removed_ ? 0 : tap_.add(std::move(fn)); }
  void removeTouchListener(ListenerId id) { touch_.remove(id); }
  void removeTapListener(ListenerId id) { tap_.remove(id); }
  bool hasTouchListeners() const { return touch_.size() > 0; }
  bool hasTapListeners() const { return tap_.size() > 0; }
  bool dispatchTouch(TouchEvent& e);
  bool dispatchTap(TapEvent& e);

  // Is the content point inside this object's own geometry (leaves only)?
  virtual bool hitsOwnGeometry(Point content) const;

 protected:
  friend class Group;
  virtual void markRemoved();
  ReferencePoint ref_ = ReferencePoint::Center;
  Group* parent_ = nullptr;
  bool removed_ = false;
  Listeners<TouchListener> touch_;
  Listeners<TapListener> tap_;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace engine

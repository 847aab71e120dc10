/*
 * Places a node of the display tree in its parent and on the stage, reorders it among its
 * siblings, and hands it touches and taps. Coordinates go through one chain: the reference point
 * picks an offset in the local bounds, localTransform() puts that offset at (x, y), and
 * contentTransform() adds the ancestors through parent_. Hit tests and contentToLocal() run the
 * chain backwards.
 */
#include "engine/displayObject.h"

#include "engine/group.h"

namespace engine {

Point referenceFraction(ReferencePoint rp) {
  switch (rp) {
    case ReferencePoint::TopLeft: return {0, 0};
    case ReferencePoint::TopCenter: return {0.5, 0};
    case ReferencePoint::TopRight: return {1, 0};
    case ReferencePoint::CenterLeft: return {0, 0.5};
    case ReferencePoint::Center: return {0.5, 0.5};
    case ReferencePoint::CenterRight: return {1, 0.5};
    case ReferencePoint::BottomLeft: return {0, 1};
    case ReferencePoint::BottomCenter: return {0.5, 1};
    case ReferencePoint::BottomRight: return {1, 1};
  }
  return {0.5, 0.5};
}

Point DisplayObject::referenceOffset() const {
  Bounds b = localBounds();
  Point f = referenceFraction(ref_);
  if (b.empty) return {0, 0};
  // With bounds from -10 to 30 across, TopLeft gives -10 and Center gives -10 + 0.5 * 40 = 10.
  return {b.xMin + f.x * b.width(), b.yMin + f.y * b.height()};
}

void DisplayObject::setReferencePoint(ReferencePoint rp) {
  // Read before ref_ changes, as the shift below needs the old offset.
  Point oldOffset = referenceOffset();
  ref_ = rp;
  markDisplayChanged();
  if (kind() == Kind::Group) {
    auto* g = static_cast<Group*>(this);
    Bounds b = localBounds();
    Point f = referenceFraction(rp);
    g->refOffset_ = b.empty ? Point{0, 0} : Point{b.xMin + f.x * b.width(), b.yMin + f.y * b.height()};
  }
  // Keep the geometry in place: x, y move by the offset change seen through rotation and scale.
  Point newOffset = referenceOffset();
  // For a 100 by 50 object at scale 2, unrotated, going from Center to TopLeft changes the offset
  // by (-50, -25), so x drops by 100 and y by 50.
  Point d = (Affine::rotate(rotation) * Affine::scale(xScale, yScale))
                .apply({newOffset.x - oldOffset.x, newOffset.y - oldOffset.y});
  x += d.x;
  y += d.y;
}

Affine DisplayObject::localTransform() const {
  Point o = referenceOffset();
  if (rotation == 0) {  // the common case: no trigonometry
    return {xScale, 0, 0, yScale, x - xScale * o.x, y - yScale * o.y};
  }
  return Affine::translate(x, y) * Affine::rotate(rotation) * Affine::scale(xScale, yScale) *
         Affine::translate(-o.x, -o.y);
}

Affine DisplayObject::contentTransform() const {
  Affine t = localTransform();
  // Each parent multiplies on the left, so the object's own transform applies first and the root's
  // last.
  for (const Group* p = parent_; p; p = p->parent_) t = p->localTransform() * t;
  return t;
}

Bounds DisplayObject::contentBounds() const {
  Bounds lb = localBounds();
  Bounds out;
  if (lb.empty) return out;
  // Under rotation any corner can become the outermost, so all four are added.
  Affine t = contentTransform();
  out.add(t.apply({lb.xMin, lb.yMin}));
  out.add(t.apply({lb.xMax, lb.yMin}));
  out.add(t.apply({lb.xMin, lb.yMax}));
  out.add(t.apply({lb.xMax, lb.yMax}));
  return out;
}

Point DisplayObject::localToContent(double lx, double ly) const {
  return contentTransform().apply({lx, ly});
}

Point DisplayObject::contentToLocal(double cx, double cy) const {
  return contentTransform().inverse().apply({cx, cy});
}

std::shared_ptr<Group> DisplayObject::parentShared() const {
  if (!parent_) return nullptr;
  return std::static_pointer_cast<Group>(parent_->shared_from_this());
}

void DisplayObject::removeSelf() {
  if (removed_) return;
  // lock() gives null where shared_from_this() would throw, for an object that no shared_ptr owns.
  auto keep = weak_from_this().lock();  // survive until the end of this call
  if (parent_) parent_->detach(this);
  markRemoved();
}

void DisplayObject::markRemoved() {
  removed_ = true;
  touch_.clear();
  tap_.clear();
}

void DisplayObject::toFront() {
  if (!parent_) return;
  // The parent's reference may be the last one, so self keeps the object alive between detach and
  // insert.
  auto self = shared_from_this();
  Group* p = parent_;
  p->detach(this);
  p->insert(self);
}

void DisplayObject::toBack() {
  if (!parent_) return;
  auto self = shared_from_this();
  Group* p = parent_;
  p->detach(this);
  p->insertAt(0, self);
}

bool DisplayObject::isShownOnStage() const {
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (!o->isVisible) return false;
  return true;
}

bool DisplayObject::dispatchTouch(TouchEvent& e) {
  if (removed_) return false;
  // A listener may remove the object and drop its last reference while the walk still runs.
  auto keep = shared_from_this();
  e.target = keep;
  return touch_.walk([&](TouchListener& fn) { return fn(e); });
}

bool DisplayObject::dispatchTap(TapEvent& e) {
  if (removed_) return false;
  auto keep = shared_from_this();
  e.target = keep;
  return tap_.walk([&](TapListener& fn) { return fn(e); });
}

bool DisplayObject::hitsOwnGeometry(Point content) const {
  Affine t = contentTransform();
  // A scale of 0 flattens the object and leaves no inverse, so nothing hits it.
  if (!t.invertible()) return false;
  Point l = t.inverse().apply(content);
  return localBounds().contains(l);
}

}  // namespace engine

/*
 * Keeps an ordered tree of display objects and computes the boxes that enclose it. Parents own
 * children through shared pointers while children point back with a raw parent_, so insertAt(),
 * detach() and markRemoved() change both sides together. localBounds() covers the visible
 * children; hitExtent() covers hidden ones too and is cached per display revision.
 */
#include "engine/group.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Group> Group::create(Group* parent) {
  auto g = std::make_shared<Group>();
  if (parent) parent->insert(g);
  return g;
}

namespace {
// Adds the box `cb` of a child, seen through the child's transform `t`.
void addChildBox(Bounds& b, const Affine& t, const Bounds& cb) {
  if (cb.empty) return;
  // All four corners are needed, since under rotation the extremes can come from any of them.
  b.add(t.apply({cb.xMin, cb.yMin}));
  b.add(t.apply({cb.xMax, cb.yMin}));
  b.add(t.apply({cb.xMin, cb.yMax}));
  b.add(t.apply({cb.xMax, cb.yMax}));
}
}  // namespace

Bounds Group::localBounds() const {
  Bounds b;
  for (const auto& c : children_)
    if (c->isVisible) addChildBox(b, c->localTransform(), c->localBounds());
  if (clip.get()) return intersect(b, *clip.get());
  return b;
}

const Bounds& Group::hitExtent() const {
  const std::uint64_t now = displayRevision();
  if (hitExtentRevision_ == now) return hitExtent_;
  Bounds b;
  for (const auto& c : children_)
    addChildBox(b, c->localTransform(),
                c->kind() == Kind::Group ? static_cast<const Group&>(*c).hitExtent() : c->localBounds());
  // Cut to the clip, kept closed: a point on the clip's edge still reaches the children.
  if (clip.get() && !b.empty) {
    const Bounds& k = *clip.get();
    Bounds cut;
    // The test uses <= where intersect() demands a real overlap: a box ending at x = 10 and a clip
    // starting there leave a zero-width box that still contains x = 10.
    if (b.xMin <= k.xMax && k.xMin <= b.xMax && b.yMin <= k.yMax && k.yMin <= b.yMax) {
      cut.add(Point{std::max(b.xMin, k.xMin), std::max(b.yMin, k.yMin)});
      cut.add(Point{std::min(b.xMax, k.xMax), std::min(b.yMax, k.yMax)});
    }
    b = cut;
  }
  hitExtent_ = b;
  hitExtentRevision_ = now;
  return hitExtent_;
}

void Group::insert(const DisplayObjectPtr& child) { insertAt(children_.size(), child); }

void Group::insertAt(std::size_t index, const DisplayObjectPtr& child) {
  if (!child || removed_ || child->removed_ || child.get() == this) return;
  // A group cannot become its own descendant.
  for (const Group* p = this; p; p = p->parent_)
    if (p == child.get()) return;
  // `child` may refer to an element of the old parent's vector, which detach() erases; this copy
  // keeps the object alive and reachable.
  auto keep = child;
  if (child->parent_) child->parent_->detach(child.get());
  // Clamped after the detach, so a move within one group counts positions without the child: index
  // 2 for A in [A, B, C] gives [B, C, A].
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
  keep->parent_ = this;
  markDisplayChanged();
}

DisplayObjectPtr Group::child(std::size_t index) const {
  return index < children_.size() ? children_[index] : nullptr;
}

int Group::indexOf(const DisplayObject* c) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == c) return static_cast<int>(i);
  return -1;
}

void Group::detach(DisplayObject* c) {
  int i = indexOf(c);
  if (i < 0) return;
  // Cleared before the erase, which may drop the last reference and destroy `c`.
  c->parent_ = nullptr;
  children_.erase(children_.begin() + i);
  markDisplayChanged();
}

void Group::markRemoved() {
  DisplayObject::markRemoved();
  auto kids = std::move(children_);
  children_.clear();
  for (auto& k : kids) {
    k->parent_ = nullptr;
    k->markRemoved();
  }
}

}  // namespace engine

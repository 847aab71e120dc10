#include "engine/group.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Group> Group::create(Group* parent) {
  auto g = std::make_shared<Group>();
  if (parent) parent->insert(g);
  return g;
}

Bounds Group::localBounds() const {
  Bounds b;
  for (const auto& c : children_) {
    if (!c->isVisible) continue;
    Bounds cb = c->localBounds();
    if (cb.empty) continue;
    Affine t = c->localTransform();
    b.add(t.apply({cb.xMin, cb.yMin}));
    b.add(t.apply({cb.xMax, cb.yMin}));
    b.add(t.apply({cb.xMin, cb.yMax}));
    b.add(t.apply({cb.xMax, cb.yMax}));
  }
  if (clip) return intersect(b, *clip);
  return b;
}

void Group::insert(const DisplayObjectPtr& child) { insertAt(children_.size(), child); }

void Group::insertAt(std::size_t index, const DisplayObjectPtr& child) {
  if (!child || removed_ || child->removed_ || child.get() == this) return;
  // A group cannot become its own descendant.
  for (const Group* p = this; p; p = p->parent_)
    if (p == child.get()) return;
  auto keep = child;
  if (child->parent_) child->parent_->detach(child.get());
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
  keep->parent_ = this;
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
  c->parent_ = nullptr;
  children_.erase(children_.begin() + i);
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

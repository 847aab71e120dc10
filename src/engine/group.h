#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/displayObject.h"

namespace engine {

// A display group: children are drawn in order, the last on top.
class Group : public DisplayObject {
 public:
  static std::shared_ptr<Group> create(Group* parent = nullptr);
  Group() { ref_ = ReferencePoint::TopLeft; }
  Kind kind() const override { return Kind::Group; }

  double width() const override { return localBounds().width(); }
  double height() const override { return localBounds().height(); }
  Bounds localBounds() const override;
  Point referenceOffset() const override { return refOffset_; }

  // Adds `child` on top (or at `index`, 0-based, clamped); a child of another group moves here.
  void insert(const DisplayObjectPtr& child);
  void insertAt(std::size_t index, const DisplayObjectPtr& child);
  std::size_t numChildren() const { return children_.size(); }
  DisplayObjectPtr child(std::size_t index) const;
  const std::vector<DisplayObjectPtr>& children() const { return children_; }
  // Index of `child` among the children, or -1.
  int indexOf(const DisplayObject* child) const;
  // Detaches a child without marking it removed (used when moving objects between groups).
  void detach(DisplayObject* child);

  // A rectangle in the group's own coordinates outside which its children are neither drawn
  // nor touched (a scrolling list's viewport). Under rotation the clip is the rectangle's
  // axis-aligned bounds on screen. The group's bounds are cut to it.
  Tracked<std::optional<Bounds>> clip;
  // Is the point, in the group's own coordinates, inside the clip (always, without one)?
  bool clipContains(Point local) const { return !clip.get() || clip.get()->contains(local); }

  // A box in the group's own coordinates that holds the geometry of every child, shown or not
  // (cut to the clip): a touch outside it meets nothing inside. Kept until the display changes.
  const Bounds& hitExtent() const;

 protected:
  friend class DisplayObject;
  void markRemoved() override;
  std::vector<DisplayObjectPtr> children_;
  Point refOffset_{0, 0};
  mutable Bounds hitExtent_;
  mutable std::uint64_t hitExtentRevision_ = 0;
};

using GroupPtr = std::shared_ptr<Group>;

}  // namespace engine

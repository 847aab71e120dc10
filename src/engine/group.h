#pragma once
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

 protected:
  friend class DisplayObject;
  void markRemoved() override;
  std::vector<DisplayObjectPtr> children_;
  Point refOffset_{0, 0};
};

using GroupPtr = std::shared_ptr<Group>;

}  // namespace engine

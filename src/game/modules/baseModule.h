#pragma once
#include <memory>
#include <vector>

#include "engine/group.h"
#include "startup/classSystem.h"

namespace game {

class BaseModule;

// Where a module's group goes: a display group, or another module (through its insert).
class ModuleParent {
 public:
  ModuleParent() = default;
  ModuleParent(engine::Group& g) : group_(&g) {}
  ModuleParent(const engine::GroupPtr& g) : group_(g.get()) {}
  ModuleParent(BaseModule& m) : module_(&m) {}
  template <class M, class = std::enable_if_t<std::is_base_of_v<BaseModule, M>>>
  ModuleParent(const std::shared_ptr<M>& m) : module_(m.get()) {}
  bool empty() const { return !group_ && !module_; }
  void insert(const engine::DisplayObjectPtr& object) const;

 private:
  engine::Group* group_ = nullptr;
  BaseModule* module_ = nullptr;
};

struct ModuleParams {
  ModuleParent group;
};

// The root UI class: a display group placed in a parent, and the tracked objects that go
// away with the module. Screens, popups, lists and keyboards derive from it; a derived
// class's removeSelf does its own clean-up and then calls the base's.
class BaseModule : public std::enable_shared_from_this<BaseModule> {
 public:
  static std::shared_ptr<BaseModule> create(const ModuleParams& params) { return instantiate<BaseModule>(params); }
  virtual ~BaseModule() = default;
  BaseModule(const BaseModule&) = delete;
  BaseModule& operator=(const BaseModule&) = delete;

  const engine::GroupPtr& group() const { return group_; }
  // Inserts on top of the module's group; a tracked object is removed by removeSelf.
  virtual void insert(const engine::DisplayObjectPtr& object, bool track = false);
  // A tracked object is removed from the display and forgotten; an untracked one is only
  // taken out of the group.
  void remove(const engine::DisplayObjectPtr& object);
  std::size_t numChildren() const { return group_ ? group_->numChildren() : 0; }
  // Removes the tracked objects. The group stays in its parent and goes with it.
  virtual void removeSelf();
  bool isTracked(const engine::DisplayObject* object) const;

 protected:
  friend struct ClassAccess;
  BaseModule() = default;
  void build(const ModuleParams& params);

  engine::GroupPtr group_;
  std::vector<engine::DisplayObjectPtr> widgets_;
};

}  // namespace game

/*
 * Modules form a tree through ModuleParent, which passes an object to another module's virtual
 * insert or straight to a display group. Tracked objects are also kept in widgets_, which decides
 * what remove and removeSelf take off the display.
 */
#include "modules/baseModule.h"

#include <algorithm>

namespace game {

void ModuleParent::insert(const engine::DisplayObjectPtr& object) const {
  if (module_) module_->insert(object);
  else if (group_) group_->insert(object);
}

void BaseModule::build(const ModuleParams& params) {
  group_ = engine::Group::create();
  params.group.insert(group_);
}

void BaseModule::insert(const engine::DisplayObjectPtr& object, bool track) {
  if (!object || !group_) return;
  group_->insert(object);
  // Tracked once at most, so removeSelf does not remove the same object twice.
  if (track && !isTracked(object.get())) widgets_.push_back(object);
}

bool BaseModule::isTracked(const engine::DisplayObject* object) const {
  return std::any_of(widgets_.begin(), widgets_.end(), [&](auto& w) { return w.get() == object; });
}

void BaseModule::remove(const engine::DisplayObjectPtr& object) {
  if (!object) return;
  auto it = std::find(widgets_.begin(), widgets_.end(), object);
  if (it != widgets_.end()) {
    widgets_.erase(it);
    object->removeSelf();
    return;
  }
  // An object that has since moved to another parent is left there.
  if (group_ && object->parent() == group_.get()) group_->detach(object.get());
}

void BaseModule::removeSelf() {
  // The list is emptied before the loop, so a removal that calls back into this module cannot
  // change the vector being walked.
  auto widgets = std::move(widgets_);
  widgets_.clear();
  for (auto& w : widgets) w->removeSelf();
}

}  // namespace game

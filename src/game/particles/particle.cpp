/*
 * Keeps a list of particles and steps it from an enter-frame listener. Each record pairs a display
 * object with a bound update; when that returns false, the record leaves the list and its object
 * leaves the display. Callbacks may add particles, clear the emitter or remove it during a step,
 * so the code checks `removed_` after calling out. Removal drops the listener, the records and the
 * params.
 */
#include "particles/particle.h"

#include <algorithm>

#include "app.h"

namespace game {

std::shared_ptr<Particle> Particle::create(App& app, ParamsPtr params) {
  return instantiate<Particle>(app, std::move(params));
}

Particle::~Particle() {
  if (update_ && app_) app_->rt().removeEnterFrameListener(update_);
}

void Particle::build(App& app, ParamsPtr params) {
  BaseModule::build(*params);
  app_ = &app;
  params_ = std::move(params);
  for (int i = 0; i < params_->count; ++i) addParticle();
  // The runtime keeps the listener, so a strong pointer in it would keep the emitter alive.
  std::weak_ptr<BaseModule> weak = weak_from_this();
  update_ = app.rt().addEnterFrameListener([weak](const engine::EnterFrameEvent&) {
    if (auto self = weak.lock()) static_cast<Particle&>(*self).onFrame();
  });
}

Particle::Record& Particle::addParticle() {
  auto record = std::make_shared<Record>();
  record->obj = params_->spawn();
  // The record stores this function, so a strong pointer would make it own itself. `update` is
  // copied, so replacing it in the params affects later particles only.
  std::weak_ptr<Record> weak = record;
  auto update = params_->update;
  record->update = [weak, update]() {
    auto r = weak.lock();
    return r && update && update(*r);
  };
  particles_.push_back(record);
  insert(record->obj);
  return *record;
}

void Particle::destroy(const std::shared_ptr<Record>& r) {
  if (r->obj) r->obj->removeSelf();
}

void Particle::clear() {
  // Emptied before any object is removed, so the loop runs over a list nothing else can change.
  auto all = std::move(particles_);
  particles_.clear();
  for (auto& r : all) destroy(r);
  if (params_ && params_->selfDestruct) removeSelf();
}

void Particle::onFrame() {
  if (removed_) return;
  // A callback may drop the last outside owner; this keeps the emitter alive to the end of the
  // frame.
  auto keep = shared_from_this();
  bool failed = false;
  try {
    // Particles added while walking wait for the next frame.
    auto walk = particles_;
    for (auto& r : walk) {
      if (removed_) return;
      if (r->update()) continue;
      // Searched afresh, since the update may have added or cleared particles.
      auto it = std::find(particles_.begin(), particles_.end(), r);
      if (it != particles_.end()) particles_.erase(it);
      destroy(r);
    }
  } catch (...) {
    failed = true;
  }
  if (removed_) return;
  if (failed) {
    clear();
    // With `selfDestruct`, clear() has removed the emitter and `params_` is null.
    if (removed_) return;
    if (params_->restart) params_->restart();
    if (removed_) return;
  }
  if (params_->selfDestruct && particles_.empty()) removeSelf();
}

void Particle::removeSelf() {
  if (removed_) return;
  // Set first, so a nested call returns at once.
  removed_ = true;
  BaseModule::removeSelf();
  if (update_ && app_) app_->rt().removeEnterFrameListener(update_);
  update_ = 0;
  particles_.clear();
  params_.reset();
}

}  // namespace game

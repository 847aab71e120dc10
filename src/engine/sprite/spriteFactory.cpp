/*
 * Makes sprite groups and buttons from named sets and drives their animation. Modules are loaded
 * into one table of sets, from which new sprites are looked up by name. Groups registered as
 * playing are advanced once per frame by an enter-frame listener and dropped when they stop. The
 * factory keeps a reference to the runtime and uses it in its destructor, so the runtime must
 * outlive it.
 */
#include "engine/sprite/spriteFactory.h"

#include "engine/runtime.h"

namespace engine::sprite {

SpriteFactory::SpriteFactory(Runtime& rt) : rt_(rt) {}

std::shared_ptr<SpriteFactory> SpriteFactory::create(Runtime& rt, const std::vector<std::shared_ptr<SheetModule>>& modules) {
  std::shared_ptr<SpriteFactory> f(new SpriteFactory(rt));
  // The listener holds the factory weakly, so it does not extend its life.
  std::weak_ptr<SpriteFactory> weak = f;
  f->frameListener_ = rt.addEnterFrameListener([weak](const EnterFrameEvent&) {
    if (auto self = weak.lock()) self->tick();
  });
  for (const auto& m : modules) f->addModule(m);
  return f;
}

SpriteFactory::~SpriteFactory() { rt_.removeEnterFrameListener(frameListener_); }

void SpriteFactory::addModule(const std::shared_ptr<SheetModule>& module) {
  if (!module) return;
  disposed_ = false;
  const auto& loaded = module->load();
  // A set name already present is replaced, so the module added last wins.
  for (const auto& name : loaded.setOrder) sets_[name] = loaded.setInfo.at(name);
  modules_.push_back(module);
}

std::shared_ptr<const SpriteSet> SpriteFactory::findSet(const std::string& name) const {
  auto it = sets_.find(name);
  return it == sets_.end() ? nullptr : it->second;
}

SpriteGroupPtr SpriteFactory::newSpriteGroup(const std::string& setName, bool halfScale, Group* parent) {
  auto set = findSet(setName);
  if (!set) return nullptr;
  SpriteGroupPtr g(new SpriteGroup());
  g->init(shared_from_this(), set);
  if (halfScale) g->xScale = g->yScale = 0.5;
  if (parent) parent->insert(g);
  return g;
}

SpriteButtonPtr SpriteFactory::newSpriteButton(const std::string& upSet, const std::string& downSet, bool halfScale,
                                               Group* parent) {
  auto set = findSet(upSet);
  if (!set) return nullptr;
  // The constructor is private and open to this class as a friend, which std::make_shared could
  // not use.
  SpriteButtonPtr b(new SpriteButton());
  b->init(shared_from_this(), set);
  b->up_ = upSet;
  b->down_ = downSet;
  // Needs the shared_ptr made above, as it calls shared_from_this().
  b->attach();
  if (halfScale) b->xScale = b->yScale = 0.5;
  if (parent) parent->insert(b);
  return b;
}

// Afterwards lookups return null until addModule() brings in sets again; the frame listener stays
// and finds nothing to advance.
void SpriteFactory::dispose() {
  for (auto& m : modules_) m->destroy();
  modules_.clear();
  sets_.clear();
  playing_.clear();
  disposed_ = true;
}

void SpriteFactory::startTicking(const SpriteGroupPtr& g) {
  // A group listed twice would be advanced twice in a frame.
  for (auto& w : playing_)
    if (w.lock() == g) return;
  playing_.push_back(g);
}

void SpriteFactory::tick() {
  if (playing_.empty()) return;
  // One reading of the time serves all groups, keeping them in step.
  double now = rt_.getTimer();
  // Walk a copy: an end listener may start other sequences.
  auto list = playing_;
  for (auto& w : list)
    if (auto g = w.lock()) g->advance(now);
  // Pruning waits until the walk is over, so a group started by an end listener during it is kept
  // and first advanced next frame.
  std::erase_if(playing_, [](const std::weak_ptr<SpriteGroup>& w) {
    auto g = w.lock();
    return !g || !g->isPlaying();
  });
}

}  // namespace engine::sprite

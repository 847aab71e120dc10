#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/listeners.h"
#include "engine/sprite/spriteButton.h"
#include "engine/sprite/spriteGroup.h"
#include "engine/sprite/spriteSheet.h"

namespace engine {
class Runtime;
}

namespace engine::sprite {

// Makes sprite groups and buttons by set name over the sheets of one atlas family. Set
// names are unique within a family, so a set is found by name whichever sheet holds it.
// The runtime must outlive the factory: the factory's animator ticks on its frames.
class SpriteFactory : public std::enable_shared_from_this<SpriteFactory> {
 public:
  static std::shared_ptr<SpriteFactory> create(Runtime& rt, const std::vector<std::shared_ptr<SheetModule>>& modules = {});
  ~SpriteFactory();
  SpriteFactory(const SpriteFactory&) = delete;
  SpriteFactory& operator=(const SpriteFactory&) = delete;

  // Takes one more sheet in (calls the module's load()).
  void addModule(const std::shared_ptr<SheetModule>& module);
  std::size_t sheetCount() const { return modules_.size(); }
  const std::vector<std::shared_ptr<SheetModule>>& modules() const { return modules_; }

  bool hasSet(const std::string& name) const { return sets_.count(name) != 0; }
  std::shared_ptr<const SpriteSet> findSet(const std::string& name) const;

  // A sprite group showing the set's first frame, at scale 0.5 with `halfScale` (the art at
  // content size) or 1. Null when the factory has no such set.
  SpriteGroupPtr newSpriteGroup(const std::string& setName, bool halfScale = false, Group* parent = nullptr);
  // A two-state button showing `upSet`; `downSet` shows while it is pressed.
  SpriteButtonPtr newSpriteButton(const std::string& upSet, const std::string& downSet, bool halfScale = false,
                                  Group* parent = nullptr);

  // Gives up every sheet (each module's destroy()); sprites already made keep their frames.
  void dispose();
  bool isDisposed() const { return disposed_; }

  Runtime& runtime() const { return rt_; }
  // Sprite groups that play are ticked once per frame until they end or pause.
  void startTicking(const SpriteGroupPtr& g);

 private:
  explicit SpriteFactory(Runtime& rt);
  void tick();
  Runtime& rt_;
  std::vector<std::shared_ptr<SheetModule>> modules_;
  std::map<std::string, std::shared_ptr<const SpriteSet>> sets_;
  std::vector<std::weak_ptr<SpriteGroup>> playing_;
  ListenerId frameListener_ = 0;
  bool disposed_ = false;
};

using SpriteFactoryPtr = std::shared_ptr<SpriteFactory>;

}  // namespace engine::sprite

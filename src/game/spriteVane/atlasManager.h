#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/sprite/spriteFactory.h"

namespace game {

class App;

// Atlas families by dotted name, one cached sprite factory each. A family is the sheet
// module of exactly its name when there is one, else the numbered modules name + "01",
// "02", ... up to the first that cannot be loaded. Modules are the JSON files under the
// resource folder (content/atlasses/pallixSheet01.json) and are read once.
class AtlasManager {
 public:
  using FactoryPtr = engine::sprite::SpriteFactoryPtr;
  static constexpr double PRELOAD_DELAY_MS = 100;

  explicit AtlasManager(App& app);
  ~AtlasManager();
  AtlasManager(const AtlasManager&) = delete;
  AtlasManager& operator=(const AtlasManager&) = delete;

  // The family's cached factory; with `create`, loaded first when none is cached. A factory
  // that a preload is still filling counts as cached.
  FactoryPtr get(const std::string& family, bool create = true);
  // Caches an empty factory at once and takes one module in every PRELOAD_DELAY_MS; the
  // callback gets the factory one step after the last module.
  void preload(const std::string& family, std::function<void(const FactoryPtr&)> callback = {});
  // Builds a factory over all of the family's modules now and caches it (a factory cached
  // before is replaced, not disposed).
  FactoryPtr loadFactory(const std::string& family);
  void releaseFactory(const std::string& family);

  // The family's module names in order (possibly none).
  std::vector<std::string> resolveFamily(const std::string& family);
  // The sheet module of that name, read once; null when it cannot be loaded.
  std::shared_ptr<engine::sprite::SheetModule> loadModule(const std::string& moduleName);

 private:
  void preloadStep(FactoryPtr factory, std::vector<std::string> names, std::size_t next,
                   std::function<void(const FactoryPtr&)> callback);
  App& app_;
  std::map<std::string, FactoryPtr> factories_;
  std::map<std::string, std::shared_ptr<engine::sprite::SheetModule>> modules_;
};

}  // namespace game

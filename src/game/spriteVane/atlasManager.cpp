/*
 * Turns a family name into a sprite factory, and keeps the parsed sheet modules and the finished
 * factories in two maps so that repeated requests share one object. Loading goes from family name
 * to module names to modules to factory, either within one call or spread over timer steps. Both
 * ways store the factory in the same map. Releasing a family disposes its factory but leaves its
 * modules in the module map, so a later load need not read them again.
 */
#include "spriteVane/atlasManager.h"

#include <cstdio>

#include "app.h"
#include "startup/utils.h"

namespace game {

namespace {
constexpr const char* kLog = "TEXTURE";

std::string joined(const std::vector<std::string>& names) {
  std::string s;
  // The separator is picked while s still lacks the new name: "a" and "b" give "a, b", and an
  // empty list gives an empty string.
  for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}
}  // namespace

AtlasManager& App::atlasManager() { return module<AtlasManager>(); }

AtlasManager::AtlasManager(App& app) : app_(app) {}
AtlasManager::~AtlasManager() = default;

std::shared_ptr<engine::sprite::SheetModule> AtlasManager::loadModule(const std::string& moduleName) {
  if (auto it = modules_.find(moduleName); it != modules_.end()) return it->second;
  std::string rel = Utils::moduleFile(moduleName, ".json");
  if (rel.empty()) return nullptr;
  auto& files = app_.rt().files();
  if (!files.exists(rel, engine::BaseDir::resource)) return nullptr;
  std::string error;
  auto m = engine::sprite::SheetModule::fromFile(moduleName, files.path(rel, engine::BaseDir::resource),
                                                 files.dir(engine::BaseDir::resource), &error);
  if (!m) {
    // A broken module counts as missing; say why, once per attempt.
    app_.utils().printError("Sprite sheet module " + moduleName + " cannot be loaded: " + error);
    return nullptr;
  }
  // Only successes are stored, so a name that failed is looked for in the files again on the next
  // call.
  modules_[moduleName] = m;
  return m;
}

std::vector<std::string> AtlasManager::resolveFamily(const std::string& family) {
  if (loadModule(family)) return {family};
  std::vector<std::string> names;
  // The number has at least two digits and a gap ends the family: with 01, 02 and 04 present, only
  // 01 and 02 are used. Each probe loads its module, so later loadModule calls for these names are
  // map lookups.
  for (int n = 1;; ++n) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%02d", n);
    std::string name = family + suffix;
    if (!loadModule(name)) break;
    names.push_back(name);
  }
  return names;
}

AtlasManager::FactoryPtr AtlasManager::get(const std::string& family, bool create) {
  if (auto it = factories_.find(family); it != factories_.end()) return it->second;
  return create ? loadFactory(family) : nullptr;
}

AtlasManager::FactoryPtr AtlasManager::loadFactory(const std::string& family) {
  auto names = resolveFamily(family);
  app_.utils().log(kLog, "Loading Textures", joined(names));
  std::vector<std::shared_ptr<engine::sprite::SheetModule>> modules;
  for (const auto& n : names) modules.push_back(loadModule(n));
  auto factory = engine::sprite::SpriteFactory::create(app_.rt(), modules);
  // Stored even when the family had no modules; get then returns this result without searching the
  // files again.
  factories_[family] = factory;
  return factory;
}

void AtlasManager::preload(const std::string& family, std::function<void(const FactoryPtr&)> callback) {
  auto names = resolveFamily(family);
  app_.utils().log(kLog, "Preloading Textures", joined(names));
  auto factory = engine::sprite::SpriteFactory::create(app_.rt());
  factories_[family] = factory;
  preloadStep(factory, std::move(names), 0, std::move(callback));
}

// Each step adds one module and schedules the next. Two modules arrive at about 100 and 200 ms and
// the callback runs at about 300 ms; with no modules it runs after the first 100 ms.
void AtlasManager::preloadStep(FactoryPtr factory, std::vector<std::string> names, std::size_t next,
                               std::function<void(const FactoryPtr&)> callback) {
  std::weak_ptr<const void> alive = app_.aliveToken();
  app_.rt().performWithDelay(PRELOAD_DELAY_MS, [this, alive, factory, names, next, callback] {
    if (!alive.lock()) return;
    if (next < names.size()) {
      app_.utils().log(kLog, "Fetching Texture", names[next]);
      factory->addModule(loadModule(names[next]));
      preloadStep(factory, names, next + 1, callback);
      return;
    }
    if (callback) callback(factory);
  });
}

void AtlasManager::releaseFactory(const std::string& family) {
  auto it = factories_.find(family);
  if (it == factories_.end()) return;
  it->second->dispose();
  factories_.erase(it);
}

}  // namespace game

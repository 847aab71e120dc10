/*
 * Loads the sprite tests' sheets from the source tree and builds a factory over them, so that a
 * test needs only a runtime to start from.
 */
#pragma once
#include <string>

#include "engine/sprite/spriteFactory.h"
#include "support/testEngine.h"

namespace sprite_fixtures {

inline std::string fixtureDir() { return std::string(TINDRAL_SOURCE_DIR) + "/tests/engine/sprite/fixtures"; }

inline std::shared_ptr<engine::sprite::SheetModule> sheet(const std::string& name) {
  std::string err;
  auto m = engine::sprite::SheetModule::fromFile(name, fixtureDir() + "/" + name + ".json", fixtureDir(), &err);
  // Throwing stops the test with the loader's message, so callers never get a null sheet.
  if (!m) throw std::runtime_error(err);
  return m;
}

// A factory over both fixture sheets: stills on 01, the six-frame wipe on 02.
inline engine::sprite::SpriteFactoryPtr factory(engine::Runtime& rt) {
  return engine::sprite::SpriteFactory::create(rt, {sheet("fixtureSheet01"), sheet("fixtureSheet02")});
}

}  // namespace sprite_fixtures

/*
 * Builds the configuration once, on first use, and copies its frame rate into the engine's
 * settings.
 */
#include "config.h"

namespace game {

const AppConfig& appConfig() {
  static const AppConfig cfg;
  return cfg;
}

void applyConfig(engine::RuntimeConfig& cfg) { cfg.fps = appConfig().fps; }

}  // namespace game

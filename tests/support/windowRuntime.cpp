/*
 * Builds a runtime on an SDL window and a virtual clock, and reports a display that is absent or a
 * start that fails as a null result with a reason.
 */
#include "support/windowRuntime.h"

#include <cstdlib>

namespace testing_support {

std::unique_ptr<engine::Runtime> makeWindowRuntime(const std::string& dir, std::string& why,
                                                   const std::string& resourceDir, engine::SdlBackend** backend,
                                                   const engine::DeviceProfile& profile) {
  if (!std::getenv("DISPLAY")) {
    why = "no display";
    return nullptr;
  }
  engine::RuntimeConfig cfg;
  cfg.resourceDir = resourceDir;
  cfg.profile = profile;
  cfg.documentsDir = dir + "/documents";
  cfg.tempDir = dir + "/tmp";
  auto b = std::make_unique<engine::SdlBackend>();
  // The pointer is taken before the move empties b. The runtime owns the backend, so the caller
  // may use the pointer only while the returned runtime lives.
  if (backend) *backend = b.get();
  try {
    return std::make_unique<engine::Runtime>(cfg, std::make_unique<engine::VirtualClock>(), std::move(b));
  } catch (const std::exception& e) {
    why = std::string("no window: ") + e.what();
    return nullptr;
  }
}

}  // namespace testing_support

#include "engine/backendFactory.h"

namespace engine {

std::unique_ptr<Backend> createBackend(const std::string& name) {
  if (name == "headless") return std::make_unique<HeadlessBackend>();
  return nullptr;
}

}  // namespace engine

/*
 * Turns a backend's name into a new, caller-owned instance by exact match, so "SDL" yields
 * nullptr.
 */
#include "engine/backendFactory.h"

#include "engine/backends/sdl/sdlBackend.h"

namespace engine {

std::unique_ptr<Backend> createBackend(const std::string& name) {
  if (name == "headless") return std::make_unique<HeadlessBackend>();
  if (name == "sdl") return std::make_unique<SdlBackend>();
  return nullptr;
}

}  // namespace engine

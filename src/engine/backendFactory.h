#pragma once
#include <memory>
#include <string>

#include "engine/backend.h"

namespace engine {

// "headless" or "sdl"; nullptr for a name this build does not know.
std::unique_ptr<Backend> createBackend(const std::string& name);

}  // namespace engine

#pragma once
#include <memory>
#include <string>

#include "engine/backends/sdl/sdlBackend.h"
#include "engine/runtime.h"

namespace testing_support {

// A runtime that draws into a real SDL window on a virtual clock, with its documents and
// temporary folders under `dir`, on the device of `profile`; nullptr with `why` set when no
// window can be had.
std::unique_ptr<engine::Runtime> makeWindowRuntime(const std::string& dir, std::string& why,
                                                   const std::string& resourceDir = TINDRAL_RESOURCE_DIR,
                                                   engine::SdlBackend** backend = nullptr,
                                                   const engine::DeviceProfile& profile = {});

}  // namespace testing_support

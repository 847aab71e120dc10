// Arbitrary bytes as a sprite-sheet data module: the bounded JSON reader, the module's
// reader (range checks before any cast) and the sets it builds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/json.h"
#include "engine/sprite/spriteSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto j = engine::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!j) return 0;
  std::string error;
  auto m = engine::sprite::SheetModule::fromJson("fuzz", *j, "/res", &error);
  if (!m) return 0;
  const auto& loaded = m->load();
  for (const auto& name : loaded.setOrder) {
    const auto& set = loaded.setInfo.at(name);
    if (set->frames.empty() || set->frameCount < 1) __builtin_trap();
  }
  return 0;
}

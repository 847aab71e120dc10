// Arbitrary bytes as a layout piece (content/layouts/*.json): the bounded JSON reader, then
// the piece reader, which either refuses with a reason or gives instances that the builder
// can use as they stand.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/json.h"
#include "modules/layoutFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto j = engine::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!j) return 0;
  std::string error;
  auto piece = game::LayoutFile::fromJson("content.layouts.fuzz", *j, &error);
  if (!piece) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  for (const auto& layer : piece->layers())
    for (const auto& in : layer.instances) {
      if (in.name.empty() || in.library.empty()) __builtin_trap();
      switch (in.kind) {
        case game::LayoutElementKind::placeholder:
          if (!in.width || !in.height) __builtin_trap();
          break;
        case game::LayoutElementKind::button:
          if (in.down.empty()) __builtin_trap();
          [[fallthrough]];
        case game::LayoutElementKind::sprite:
          if (in.set.empty()) __builtin_trap();
          break;
      }
    }
  return 0;
}

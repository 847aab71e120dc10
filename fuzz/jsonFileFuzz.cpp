// Arbitrary bytes as a JSON file the game reads from disk (settings, layouts, strings,
// profiles): the bounded reader, then what the settings load and its log do with the value
// (copy, walk, dump), which recurse once per level.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto j = engine::parseJson(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!j) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  engine::Json copy = *j;
  std::string text = copy.dump();
  if (copy.is_object())
    for (auto it = copy.begin(); it != copy.end(); ++it) text += it.key() + it->dump();
  auto again = engine::parseJson(copy.dump(), nullptr, {.maxBytes = std::size_t(-1), .maxDepth = 64});
  if (!again || *again != *j) __builtin_trap();  // a dump reads back as the same value
  return 0;
}

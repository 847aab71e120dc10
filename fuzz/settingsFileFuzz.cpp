// Arbitrary bytes as the settings file: the decoder, the log line of the whole store (which
// hides the private values and reads back as the same keys), and every value read as a
// number the way incrementNumber reads it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/json.h"
#include "startup/settingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  auto store = game::decodeSettings(std::string_view(reinterpret_cast<const char*>(data), size), &why);
  if (!store) {
    if (why.empty()) __builtin_trap();
    return 0;
  }
  if (!store->is_object()) __builtin_trap();
  auto logged = engine::parseJson(game::settingsForLog(*store), nullptr, {.maxBytes = std::size_t(-1), .maxDepth = 64});
  if (!logged || !logged->is_object() || logged->size() != store->size()) __builtin_trap();
  for (auto it = store->begin(); it != store->end(); ++it) {
    if (game::isPrivateSetting(it.key()) && !it->is_null() && logged->at(it.key()) != engine::Json("<hidden>"))
      __builtin_trap();
    if (auto n = game::settingNumber(*it)) {
      engine::Json stored = game::storedNumber(*n + 1);
      if (!stored.is_number()) __builtin_trap();
    }
  }
  return 0;
}

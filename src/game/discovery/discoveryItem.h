#pragma once
#include <optional>
#include <string>

#include "engine/json.h"

namespace game {

// The shape of one element of the strip's file, which comes from outside: the reason it is
// invalid (a field of the wrong type, no action), or nothing when every field it has is of
// the type the strip reads. Addresses and scene names are checked by the strip itself.
std::optional<std::string> discoveryItemProblem(const engine::Json& item);

}  // namespace game

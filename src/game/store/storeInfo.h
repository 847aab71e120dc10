#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"

namespace game {

// The server's store file, checked: it comes from outside, so everything of a wrong type is
// left out (each skip reported to `skipped`) and what remains has the shape the store and
// its list read. Categories: {Name?, NameID?, Items}; entries: {SellID (a text or a
// non-empty list of texts), Icon?, Price? (a text or a number)}. Nothing for a file that is no JSON object.
using SkipLog = std::function<void(const std::string& what)>;
std::optional<engine::Json> decodeStoreInfo(const std::string& body, const SkipLog& skipped);
std::optional<engine::Json> checkStoreInfo(const engine::Json& file, const SkipLog& skipped);

// The sell ids an entry's SellID names, in order (empty for anything but a text or texts).
std::vector<std::string> sellIdsOf(const engine::Json& sellId);

}  // namespace game

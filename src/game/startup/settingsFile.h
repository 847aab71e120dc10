#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/json.h"

namespace game {

// The rules of the settings file and its values, apart from the module that holds them.

// The store a settings file's text holds, or nothing when it does not decode to a JSON
// object (through the bounded reader: too large or too deep is refused), with the reason.
std::optional<engine::Json> decodeSettings(std::string_view text, std::string* why);

// Values that identify the player or the device: logs show that they are there, not what.
bool isPrivateSetting(const std::string& key);
std::optional<engine::Json> settingForLog(const std::string& key, const std::optional<engine::Json>& value);
// The store as JSON text with the private values hidden, written entry by entry: no copy.
std::string settingsForLog(const engine::Json& store);

// A stored value read as a number: a number, or a text that holds one finite number.
std::optional<double> settingNumber(const engine::Json& value);
// How a number is stored: a whole one below 9e15 as an integer, any other as a real.
engine::Json storedNumber(double n);

}  // namespace game

#pragma once
#include <optional>
#include <string>

#include "engine/json.h"

namespace game {

// The ad configuration counts only when its body decodes to a JSON object.
std::optional<engine::Json> decodeAdConfig(const std::string& body);
// An interstitial is due after `key` ("AfterAttempt3", "AfterWord2") only when the
// configuration holds JSON true there.
bool isAdDue(const std::optional<engine::Json>& config, const std::string& key);

}  // namespace game

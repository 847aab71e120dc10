/*
 * Decodes the ad configuration without throwing, as a failed parse gives a discarded value that is
 * no object, and looks up single keys in it, where 1 or "true" do not count as true.
 */
#include "plugins/adConfig.h"

namespace game {

std::optional<engine::Json> decodeAdConfig(const std::string& body) {
  engine::Json j = engine::Json::parse(body, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  return j;
}

bool isAdDue(const std::optional<engine::Json>& config, const std::string& key) {
  if (!config || !config->is_object()) return false;
  auto it = config->find(key);
  return it != config->end() && it->is_boolean() && it->get<bool>();
}

}  // namespace game

#include "data/powerUpData.h"

namespace game::data {

PowerUpData PowerUpData::createFromServerData(const Json& obj) {
  PowerUpData p;
  p.type = indexOf(field(obj, "typeid"));
  p.usesLeft = smallIntOf(field(obj, "charge"));
  return p;
}

std::string PowerUpData::toString() const {
  if (!isValid()) return "PowerUp is not valid";
  return "PowerUp Type: " + std::to_string(*type) + " - UsesLeft: " + std::to_string(*usesLeft);
}

}  // namespace game::data

/*
 * Turns a server power-up slot into a record with a 1-based type, and prints it.
 */
#include "data/powerUpData.h"

namespace game::data {

PowerUpData PowerUpData::createFromServerData(const JsonView& obj) {
  static constexpr std::array<std::string_view, 2> keys{"charge", "typeid"};
  const auto values = membersOf(obj, keys);
  PowerUpData p;
  p.type = indexOf(values[1]);
  p.usesLeft = smallIntOf(values[0]);
  return p;
}

std::string PowerUpData::toString() const {
  // Validity requires both optionals to hold values, which the dereferences below rely on.
  if (!isValid()) return "PowerUp is not valid";
  return "PowerUp Type: " + std::to_string(*type) + " - UsesLeft: " + std::to_string(*usesLeft);
}

}  // namespace game::data

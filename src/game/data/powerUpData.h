#pragma once
#include <optional>
#include <string>

#include "data/serverJson.h"

namespace game::data {

// One power-up slot of a round: its type (1 clue, 2 hint, 3 smash) and the uses left.
struct PowerUpData {
  std::optional<int> type;
  std::optional<int> usesLeft;

  static PowerUpData createFromServerData(const JsonView& obj);
  bool isValid() const { return type.value_or(0) >= 1 && usesLeft.value_or(-1) >= 0; }
  std::string toString() const;
};

}  // namespace game::data

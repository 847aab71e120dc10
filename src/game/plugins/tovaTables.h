#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/files.h"

namespace game {

// The platform SDK's numbers for the game's names, read from content/plugins/: the callback
// events of a flavour (a list indexed by id, "None" at 0), its tracking events and keys, and
// the game's own events of an edition (name to id).
struct TovaTables {
  std::vector<std::string> eventNames;
  std::unordered_map<std::string, int> events, keys, customEvents;

  // flavour "Orvex" or "Zelk"; edition "free" or "paid". A table that cannot be read stays
  // empty and is named in `error`.
  static TovaTables load(const engine::Files& files, const std::string& flavour, const std::string& edition,
                         std::string* error = nullptr);

  // The name of a callback id, or nothing outside the table.
  std::optional<std::string> eventName(int id) const;
  // The first id from 1 whose name matches, 0 when none does ("None" at 0 never matches).
  int eventId(const std::string& name) const;
};

}  // namespace game

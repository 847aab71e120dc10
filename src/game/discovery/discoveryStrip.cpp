/*
 * Passes the lobby's calls on to the Discovery object, turning its entries into the interface's
 * type.
 */
#include "discovery/discovery.h"

namespace game {

void Discovery::StripSide::getDiscovery(Command cb) {
  d_.getDiscovery([cb = std::move(cb)] {
    if (cb) cb();
  });
}

std::optional<std::vector<DiscoveryEntry>> Discovery::StripSide::getIconInfo() const {
  const auto& info = d_.getIconInfo();
  if (!info) return std::nullopt;
  std::vector<DiscoveryEntry> entries;
  entries.reserve(info->size());
  for (const auto& icon : *info) {
    // A copy, so that the closure still works after clear() has dropped the strip.
    Action action = icon.func;
    entries.push_back({icon.item, [action](const engine::Json& item) {
                         if (action) action(item);
                       }});
  }
  return entries;
}

}  // namespace game

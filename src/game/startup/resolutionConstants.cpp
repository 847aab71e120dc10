/*
 * Looks up values by screen size in a small JSON table, falling back from the size's own entry to
 * the defaults entry.
 */
#include "startup/resolutionConstants.h"

namespace game {

ResolutionConstants::ResolutionConstants(int pixelWidth, int pixelHeight)
    : size_(std::to_string(pixelWidth) + "x" + std::to_string(pixelHeight)),
      table_({
          {"defaults", {{"gameScreenTileYOffset", 0}}},
          {"640x1136", {{"gameScreenTileYOffset", 2}}},
      }) {
  // Needs size_ and table_ ready, as value() reads both: a 640x1136 screen gets 2, other sizes get
  // 0.
  gameScreenTileYOffset = value("gameScreenTileYOffset").value_or(0);
}

std::optional<double> ResolutionConstants::value(const std::string& name) const {
  auto pick = [&](const std::string& entry) -> std::optional<double> {
    auto e = table_.find(entry);
    if (e == table_.end()) return std::nullopt;
    auto v = e->find(name);
    if (v == e->end() || !v->is_number()) return std::nullopt;
    return v->get<double>();
  };
  if (auto own = pick(size_)) return own;
  return pick("defaults");
}

}  // namespace game

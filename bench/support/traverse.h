#pragma once
#include <benchmark/benchmark.h>

#include <cstddef>

#include "engine/group.h"

namespace bench_support {

// Visits every visible object with its content transform and effective alpha, as a renderer
// does; returns how many were visited.
inline std::size_t traverse(const engine::DisplayObject& o, const engine::Affine& parent = {}, double alpha = 1.0) {
  if (!o.isVisible || o.alpha <= 0) return 0;
  engine::Affine t = parent * o.localTransform();
  double a = alpha * o.alpha;
  std::size_t n = 1;
  if (o.kind() == engine::DisplayObject::Kind::Group)
    for (const auto& c : static_cast<const engine::Group&>(o).children()) n += traverse(*c, t, a);
  benchmark::DoNotOptimize(t);
  return n;
}

}  // namespace bench_support

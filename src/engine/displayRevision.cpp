/*
 * Holds the count in one atomic; relaxed order loses no increment but orders no other memory.
 */
#include "engine/displayRevision.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> revision{1};
}  // namespace

std::uint64_t displayRevision() { return revision.load(std::memory_order_relaxed); }

void markDisplayChanged() { revision.fetch_add(1, std::memory_order_relaxed); }

}  // namespace engine

/*
 * Adapts the engine's enter-frame listeners to steps that end themselves. The runtime is held by
 * reference and must outlive the returned function.
 */
#include "data/frameLoop.h"

#include <memory>

#include "engine/runtime.h"

namespace game::data {

EachFrame eachFrameOf(engine::Runtime& rt) {
  return [&rt](std::function<bool()> step) {
    // The id is known only after registration, so the listener shares a slot that is filled in
    // then.
    auto id = std::make_shared<engine::ListenerId>(0);
    *id = rt.addEnterFrameListener([&rt, id, step = std::move(step)](const engine::EnterFrameEvent&) {
      if (!step()) rt.removeEnterFrameListener(*id);
    });
  };
}

}  // namespace game::data

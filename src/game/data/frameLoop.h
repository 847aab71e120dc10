#pragma once
// Work spread over frames, without tying the model to the engine's runtime.
#include <functional>

namespace engine {
class Runtime;
}

namespace game::data {

// Runs `step` once a frame, from the next frame on, until it returns false.
using EachFrame = std::function<void(std::function<bool()> step)>;

// The engine's frame loop as an EachFrame.
EachFrame eachFrameOf(engine::Runtime& rt);

}  // namespace game::data

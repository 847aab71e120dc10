#pragma once
#include <functional>
#include <string>

namespace engine {

// An easing maps the elapsed fraction [0,1] of a transition to the fraction of the change.
using EasingFn = std::function<double(double)>;

// linear, inQuad, outQuad, inOutQuad, inCubic, outCubic, inOutCubic, inExpo, outExpo,
// inOutExpo, inSine, outSine, inOutSine, outBack, inBack, outBounce. Unknown names are linear.
EasingFn easingByName(const std::string& name);
bool isKnownEasing(const std::string& name);

}  // namespace engine

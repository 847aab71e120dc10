/*
 * Finds easing curves by name in one fixed table of functions. A missing name gets the linear
 * curve, so a caller that must tell the two apart asks isKnownEasing().
 */
#include "engine/easing.h"

#include <cmath>
#include <map>

namespace engine {

namespace {
// Four parabolas of equal steepness, each later one shifted to its own lowest point. They meet at
// 1: at t = 1/d the first gives 7.5625 / 7.5625 = 1, and the second gives 0.25 + 0.75 = 1.
double outBounce(double t) {
  const double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) { t -= 1.5 / d; return n * t * t + 0.75; }
  if (t < 2.5 / d) { t -= 2.25 / d; return n * t * t + 0.9375; }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

const std::map<std::string, EasingFn>& table() {
  // Built on the first call and shared from then on.
  static const std::map<std::string, EasingFn> t = {
      {"linear", [](double x) { return x; }},
      {"inQuad", [](double x) { return x * x; }},
      {"outQuad", [](double x) { return x * (2 - x); }},
      {"inOutQuad", [](double x) { return x < 0.5 ? 2 * x * x : -1 + (4 - 2 * x) * x; }},
      {"inCubic", [](double x) { return x * x * x; }},
      {"outCubic", [](double x) { double y = x - 1; return y * y * y + 1; }},
      {"inOutCubic", [](double x) { return x < 0.5 ? 4 * x * x * x : (x - 1) * (2 * x - 2) * (2 * x - 2) + 1; }},
      {"inExpo", [](double x) { return x == 0 ? 0 : std::pow(2, 10 * (x - 1)); }},
      {"outExpo", [](double x) { return x == 1 ? 1 : 1 - std::pow(2, -10 * x); }},
      {"inOutExpo", [](double x) {
         // The powers only come near the ends: at x = 0 the formula would give 0.5 / 1024, about
         // 0.0005, so both ends are returned exactly.
         if (x == 0 || x == 1) return x;
         return x < 0.5 ? 0.5 * std::pow(2, 20 * x - 10) : 1 - 0.5 * std::pow(2, -20 * x + 10);
       }},
      {"inSine", [](double x) { return 1 - std::cos(x * M_PI / 2); }},
      {"outSine", [](double x) { return std::sin(x * M_PI / 2); }},
      {"inOutSine", [](double x) { return -(std::cos(M_PI * x) - 1) / 2; }},
      {"inBack", [](double x) { const double s = 1.70158; return x * x * ((s + 1) * x - s); }},
      {"outBack", [](double x) { const double s = 1.70158; double y = x - 1; return y * y * ((s + 1) * y + s) + 1; }},
      {"outBounce", outBounce},
  };
  return t;
}
}  // namespace

EasingFn easingByName(const std::string& name) {
  auto it = table().find(name);
  return it == table().end() ? table().at("linear") : it->second;
}

bool isKnownEasing(const std::string& name) { return table().count(name) > 0; }

}  // namespace engine

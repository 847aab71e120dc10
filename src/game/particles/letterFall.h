#pragma once
#include <memory>

#include "engine/group.h"
#include "particles/particle.h"

namespace game {

class App;

// Letter tiles in the looks of marked board letters that appear above the top of the
// screen, fall under gravity while they spin, fade further down and are replaced by new
// ones, up to `maxTiles` at once. The emitter spawns only while `enabled`; its tiles spawn
// new ones, so an empty emitter stays empty until addParticle is called.
class LetterFall {
 public:
  static constexpr int maxTiles = 25;
  static constexpr int maxStartSpeed = 200;  // content units per second, downwards
  static constexpr double gravity = 500;     // units per second squared
  static constexpr int maxSpin = 180;        // degrees per second, either way
  static constexpr double startAbove = 50;   // units above the visible top edge
  static constexpr double fadeStartY = 100;

  // One tile: a group holding the tile sprite and its letter.
  class Tile : public engine::Group {
   public:
    double yVel = 0;     // units per second
    double angular = 0;  // degrees per second
    double time = 0;     // engine seconds of the last step
  };

  // Uses `group`, `count`, `enabled`, `xMin` and `xMax` of the params; replaces their spawn
  // and update. Gives the emitter.
  static std::shared_ptr<Particle> create(App& app, Particle::ParamsPtr params);
};

}  // namespace game

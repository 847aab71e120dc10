#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/displayObject.h"
#include "engine/listeners.h"
#include "modules/baseModule.h"

namespace game {

class App;

// A small particle emitter driven by two callbacks: `spawn` makes a particle's display
// object, `update` advances one particle by a frame and says whether it stays. Every particle
// lives in the emitter's group; the emitter steps them once per engine frame.
class Particle : public BaseModule {
 public:
  struct Record {
    engine::DisplayObjectPtr obj;
    std::function<bool()> update;  // the params' update bound to this record
  };
  struct Params : ModuleParams {
    int count = 0;  // particles added at creation
    std::function<engine::DisplayObjectPtr()> spawn;
    std::function<bool(Record&)> update;
    // Removes the emitter once it is empty at the end of a frame, and with clear().
    bool selfDestruct = false;
    // Runs after a frame whose stepping failed (all particles were cleared).
    std::function<void()> restart;
    // Read by the letter tiles at every spawn: the range of start x (content units).
    std::optional<double> xMin, xMax;
    bool enabled = false;
  };
  using ParamsPtr = std::shared_ptr<Params>;

  // The params record is shared, not copied: the owner's later changes apply at the next spawn.
  static std::shared_ptr<Particle> create(App& app, ParamsPtr params);
  ~Particle() override;

  Record& addParticle();
  void clear();
  int count() const { return static_cast<int>(particles_.size()); }
  void removeSelf() override;
  bool isRemoved() const { return removed_; }

  // New particles spawn only while true (the letter tiles read it at every roll).
  bool enabled = false;
  const ParamsPtr& params() const { return params_; }
  const std::vector<std::shared_ptr<Record>>& particles() const { return particles_; }

 protected:
  friend struct ClassAccess;
  Particle() = default;
  void build(App& app, ParamsPtr params);

 private:
  void onFrame();
  void destroy(const std::shared_ptr<Record>& r);
  App* app_ = nullptr;
  ParamsPtr params_;
  std::vector<std::shared_ptr<Record>> particles_;
  engine::ListenerId update_ = 0;
  bool removed_ = false;
};

}  // namespace game

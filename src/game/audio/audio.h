#pragma once
#include <array>
#include <functional>
#include <map>
#include <set>
#include <optional>
#include <string>

#include "engine/audio.h"
#include "engine/events.h"
#include "engine/listeners.h"
#include "engine/timers.h"

namespace game {

class App;

// Sound effects by name (content/audio/<name>.wav) under the "sounds" setting, fades, and
// the hardware volume keys. The volume keys are handled from the moment the module is made;
// a handled key stops the engine's walk of key listeners.
class Audio {
 public:
  using Completion = std::function<void(bool completed)>;

  explicit Audio(App& app);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // With sounds on, warms the sound system up (a silent "Softkey").
  void init();
  // With sounds on: plays the sound once on a free channel and gives the channel; the
  // completion runs when it ends. With sounds off (or a sound that cannot be loaded) nothing
  // plays, nothing is given back and the completion never runs.
  std::optional<int> play(const std::string& name, Completion onComplete = {});
  // Fades the sound now playing on the channel out over `ms` and stops it. Only that sound
  // is touched: once it has ended, a new sound on the same channel is left alone.
  void fadeToStop(int channel, double ms);

  bool onKey(const engine::KeyEvent& e);

 private:
  void volumeStep(const std::string& direction, bool first);
  engine::AudioDevice& device();
  App& app_;
  std::map<std::string, int> sounds_;  // name -> device handle (0: cannot be loaded)
  // Per channel: which play of this module holds it (bumped at every play) and whether
  // that play has ended.
  std::array<unsigned, engine::AudioDevice::channelCount + 1> generation_{};
  std::array<bool, engine::AudioDevice::channelCount + 1> ended_{};
  engine::ListenerId keyListener_ = 0;
  engine::TimerHandle repeat_;
  bool repeated_ = false;
  std::set<engine::ListenerId> fades_;  // running fades (enter-frame listeners)
};

}  // namespace game

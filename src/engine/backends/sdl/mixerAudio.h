#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;

namespace engine {

// Sounds through SDL_mixer: channels 1..32 are the mixer's 0..31. The mixer reports ends on
// its own thread; they wait in a queue until update() delivers them on the main loop.
class MixerAudio : public ChannelAudio {
 public:
  // The device, or nullptr when no audio output can be opened (or one is open already).
  static std::unique_ptr<MixerAudio> open();
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  void update(double nowMs) override;

 protected:
  bool loadImpl(const std::string& path) override;
  bool startImpl(int channel, int sound, int loops) override;
  void haltImpl(int channel) override;
  void volumeImpl(int channel, double v) override;

 private:
  MixerAudio() = default;
  std::vector<Mix_Chunk*> chunks_;
};

}  // namespace engine

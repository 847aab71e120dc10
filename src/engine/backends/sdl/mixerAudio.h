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
class MixerAudio : public AudioDevice {
 public:
  // The device, or nullptr when no audio output can be opened (or one is open already).
  static std::unique_ptr<MixerAudio> open();
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  int loadSound(const std::string& path) override;
  int play(int sound, const PlayOptions& opts = {}) override;
  void stop(int channel = 0) override;
  void setVolume(double v, int channel = 0) override;
  double getVolume(int channel = 0) const override;
  bool isChannelPlaying(int channel) const override;
  int findFreeChannel(int start = 1) const override;
  void update(double nowMs) override;

 private:
  MixerAudio() = default;
  struct Channel {
    bool playing = false;
    std::function<void(bool)> onComplete;
  };
  std::vector<Mix_Chunk*> chunks_;
  std::map<std::string, int> byPath_;
  Channel channels_[channelCount + 1];
  double volume_[channelCount + 1];
};

}  // namespace engine

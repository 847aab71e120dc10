#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct PlayOptions {
  int channel = 0;  // 0 = the first free channel
  int loops = 0;    // extra repeats; -1 for ever
  std::function<void(bool completed)> onComplete;  // on the main loop; false when stopped
};

// Sounds on numbered channels (1..channelCount) with per-channel and master volume.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  static constexpr int channelCount = 32;
  // A handle for the WAV file (loaded once), or 0 when it cannot be read.
  virtual int loadSound(const std::string& path) = 0;
  // The channel used, or 0 when nothing was played.
  virtual int play(int sound, const PlayOptions& opts = {}) = 0;
  virtual void stop(int channel = 0) = 0;  // 0 = all
  virtual void setVolume(double v, int channel = 0) = 0;  // 0 = master
  virtual double getVolume(int channel = 0) const = 0;
  virtual bool isChannelPlaying(int channel) const = 0;
  virtual int findFreeChannel(int start = 1) const = 0;
  // Delivers end callbacks on the main loop.
  virtual void update(double nowMs) = 0;
};

// The channel bookkeeping every device shares: the sound registry by path, channel choice,
// per-channel and master volume, and the end callbacks. Devices supply the actual playing.
class ChannelAudio : public AudioDevice {
 public:
  int loadSound(const std::string& path) override;
  int play(int sound, const PlayOptions& opts = {}) override;
  void stop(int channel = 0) override;
  void setVolume(double v, int channel = 0) override;
  double getVolume(int channel = 0) const override;
  bool isChannelPlaying(int channel) const override;
  int findFreeChannel(int start = 1) const override;

 protected:
  ChannelAudio();
  // Loads the file as sound number soundCount() + 1; false when it cannot be read.
  virtual bool loadImpl(const std::string& path) = 0;
  virtual bool startImpl(int channel, int sound, int loops) = 0;
  virtual void haltImpl(int channel) = 0;
  virtual void volumeImpl(int /*channel*/, double /*v*/) {}
  // Marks a playing channel ended and calls its callback.
  void finish(int channel, bool completed);
  int soundCount() const { return static_cast<int>(paths_.size()); }
  const std::string& soundPath(int sound) const { return paths_[static_cast<std::size_t>(sound - 1)]; }

 private:
  struct Channel {
    bool playing = false;
    std::function<void(bool)> onComplete;
  };
  std::vector<std::string> paths_;
  std::map<std::string, int> byPath_;
  Channel channels_[channelCount + 1];
  double volume_[channelCount + 1];
};

// Plays nothing: records what was played and ends each sound after its WAV length.
class RecordingAudio : public ChannelAudio {
 public:
  struct Play {
    std::string path;
    int channel;
    double time;
  };
  // How many of the latest plays are kept (at least three quarters of this many).
  static constexpr std::size_t maxRecordedPlays = 4096;
  void update(double nowMs) override;

  const std::vector<Play>& plays() const { return plays_; }
  void clearPlays() { plays_.clear(); }
  // Names (file stem) of the sounds played so far, in order.
  std::vector<std::string> playedNames() const;

 protected:
  bool loadImpl(const std::string& path) override;
  bool startImpl(int channel, int sound, int loops) override;
  void haltImpl(int) override {}

 private:
  struct Timing {
    double endsAt = 0;
    int loopsLeft = 0;
    double lengthMs = 0;
  };
  std::vector<double> lengths_;
  Timing timing_[channelCount + 1];
  double now_ = 0;
  std::vector<Play> plays_;
};

// Length in ms of a PCM WAV file; 0 when it cannot be read.
double wavLengthMs(const std::string& path);

}  // namespace engine

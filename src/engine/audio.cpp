/*
 * Measures WAV files and runs numbered sound channels on top of a backend's load, start, halt and
 * volume hooks. A sound is loaded first, and the id this returns is what play takes. Stopped and
 * naturally ended sounds both pass through finish, which frees the channel and reports to the
 * caller. The recording backend makes no sound: it logs plays and ends them by the time passed to
 * update.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/files.h"

namespace engine {

double wavLengthMs(const std::string& path) {
  // The chunk headers before the samples fit in the head of the file.
  constexpr std::size_t kHeadBytes = std::size_t{64} << 10;
  auto head = readFileHead(path, kHeadBytes);
  if (!head) return 0;
  const std::string& in = *head;
  if (in.size() < 12 || in.compare(0, 4, "RIFF") != 0 || in.compare(8, 4, "WAVE") != 0) return 0;
  std::uint32_t byteRate = 0;
  std::size_t at = 12;
  while (at + 8 <= in.size()) {
    std::uint32_t size = 0;
    std::memcpy(&size, in.data() + at + 4, 4);
    const std::string_view id(in.data() + at, 4);
    at += 8;
    if (id == "fmt " && size >= 16) {
      if (at + 16 > in.size()) return 0;
      std::memcpy(&byteRate, in.data() + at + 8, 4);
    } else if (id == "data") {
      // Uses the size the header declares, so the samples needn't be read: 88200 bytes at 176400 a
      // second give 500 ms. A data chunk before any fmt gives 0.
      return byteRate ? 1000.0 * size / byteRate : 0;
    }
    // Chunks are padded to an even length: a size of 5 advances 6 bytes.
    at += size + (size & 1);
  }
  return 0;
}

ChannelAudio::ChannelAudio() {
  for (double& v : volume_) v = 1.0;
}

// Ids start at 1, and 0 means failure. A failed path isn't remembered, so a later call tries it
// again.
int ChannelAudio::loadSound(const std::string& path) {
  auto it = byPath_.find(path);
  if (it != byPath_.end()) return it->second;
  if (!loadImpl(path)) return 0;
  paths_.push_back(path);
  int id = soundCount();
  byPath_[path] = id;
  return id;
}

int ChannelAudio::findFreeChannel(int start) const {
  for (int c = std::max(1, start); c <= channelCount; ++c)
    if (!channels_[c].playing) return c;
  return 0;
}

int ChannelAudio::play(int sound, const PlayOptions& opts) {
  if (sound < 1 || sound > soundCount()) return 0;
  int ch = opts.channel;
  if (ch < 0 || ch > channelCount) return 0;
  if (ch == 0) ch = findFreeChannel();
  if (ch == 0) return 0;
  // The old sound's onComplete runs with false before the new one starts. ch can't be 0 here,
  // which would stop every channel.
  if (channels_[ch].playing) stop(ch);
  volumeImpl(ch, volume_[ch]);
  if (!startImpl(ch, sound, opts.loops)) return 0;
  channels_[ch].playing = true;
  channels_[ch].onComplete = opts.onComplete;
  return ch;
}

void ChannelAudio::finish(int channel, bool completed) {
  if (channel < 1 || channel > channelCount || !channels_[channel].playing) return;
  // The channel is freed before the callback runs, so the callback may start a new sound on it.
  channels_[channel].playing = false;
  auto fn = std::move(channels_[channel].onComplete);
  channels_[channel].onComplete = nullptr;
  if (fn) fn(completed);
}

void ChannelAudio::stop(int channel) {
  for (int c = 1; c <= channelCount; ++c) {
    if ((channel != 0 && c != channel) || !channels_[c].playing) continue;
    haltImpl(c);
    finish(c, false);
  }
}

void ChannelAudio::setVolume(double v, int channel) {
  if (channel < 0 || channel > channelCount) return;
  volume_[channel] = std::clamp(v, 0.0, 1.0);
  volumeImpl(channel, volume_[channel]);
}

double ChannelAudio::getVolume(int channel) const {
  if (channel < 0 || channel > channelCount) return 1.0;
  return volume_[channel];
}

bool ChannelAudio::isChannelPlaying(int channel) const {
  return channel >= 1 && channel <= channelCount && channels_[channel].playing;
}

bool RecordingAudio::loadImpl(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  lengths_.push_back(wavLengthMs(path));
  return true;
}

bool RecordingAudio::startImpl(int channel, int sound, int loops) {
  double len = lengths_[static_cast<std::size_t>(sound - 1)];
  timing_[channel] = {now_ + len, loops, len};
  // The most recent plays only: a long headless run must not grow without end.
  if (plays_.size() >= maxRecordedPlays) plays_.erase(plays_.begin(), plays_.begin() + maxRecordedPlays / 4);
  plays_.push_back({soundPath(sound), channel, now_});
  return true;
}

void RecordingAudio::update(double nowMs) {
  now_ = nowMs;
  for (int c = 1; c <= channelCount; ++c) {
    auto& t = timing_[c];
    if (!isChannelPlaying(c) || now_ < t.endsAt) continue;
    // loops counts repeats after the first play: 2 gives three plays, and a negative number
    // repeats until stopped.
    if (t.loopsLeft != 0) {
      if (t.loopsLeft > 0) --t.loopsLeft;
      t.endsAt = now_ + std::max(1.0, t.lengthMs);
      continue;
    }
    finish(c, true);
  }
}

std::vector<std::string> RecordingAudio::playedNames() const {
  std::vector<std::string> out;
  for (auto& p : plays_) out.push_back(std::filesystem::path(p.path).stem().string());
  return out;
}

}  // namespace engine

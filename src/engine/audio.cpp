#include "engine/audio.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {

double wavLengthMs(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  char riff[12];
  if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return 0;
  std::uint32_t byteRate = 0;
  while (in) {
    char id[4];
    std::uint32_t size = 0;
    if (!in.read(id, 4) || !in.read(reinterpret_cast<char*>(&size), 4)) return 0;
    if (std::memcmp(id, "fmt ", 4) == 0 && size >= 16) {
      char fmt[16];
      in.read(fmt, 16);
      std::memcpy(&byteRate, fmt + 8, 4);
      in.seekg(size - 16, std::ios::cur);
    } else if (std::memcmp(id, "data", 4) == 0) {
      return byteRate ? 1000.0 * size / byteRate : 0;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return 0;
}

int RecordingAudio::loadSound(const std::string& path) {
  auto it = byPath_.find(path);
  if (it != byPath_.end()) return it->second;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return 0;
  sounds_.push_back({path, wavLengthMs(path)});
  int id = static_cast<int>(sounds_.size());
  byPath_[path] = id;
  return id;
}

int RecordingAudio::findFreeChannel(int start) const {
  for (int c = std::max(1, start); c <= channelCount; ++c)
    if (!channels_[c].playing) return c;
  return 0;
}

int RecordingAudio::play(int sound, const PlayOptions& opts) {
  if (sound < 1 || sound > static_cast<int>(sounds_.size())) return 0;
  int ch = opts.channel;
  if (ch < 0 || ch > channelCount) return 0;
  if (ch == 0) ch = findFreeChannel();
  if (ch == 0) return 0;
  if (channels_[ch].playing) stop(ch);
  auto& c = channels_[ch];
  c.playing = true;
  c.sound = sound;
  c.loopsLeft = opts.loops;
  c.endsAt = now_ + sounds_[static_cast<std::size_t>(sound - 1)].lengthMs;
  c.onComplete = opts.onComplete;
  plays_.push_back({sounds_[static_cast<std::size_t>(sound - 1)].path, ch, now_});
  return ch;
}

void RecordingAudio::stop(int channel) {
  for (int c = 1; c <= channelCount; ++c) {
    if (channel != 0 && c != channel) continue;
    if (!channels_[c].playing) continue;
    channels_[c].playing = false;
    auto fn = std::move(channels_[c].onComplete);
    channels_[c].onComplete = nullptr;
    if (fn) fn(false);
  }
}

void RecordingAudio::setVolume(double v, int channel) {
  if (channel < 0 || channel > channelCount) return;
  if (!volumeSet_) {
    for (double& x : volume_) x = 1.0;
    volumeSet_ = true;
  }
  volume_[channel] = std::clamp(v, 0.0, 1.0);
}

double RecordingAudio::getVolume(int channel) const {
  if (channel < 0 || channel > channelCount || !volumeSet_) return 1.0;
  return volume_[channel];
}

bool RecordingAudio::isChannelPlaying(int channel) const {
  return channel >= 1 && channel <= channelCount && channels_[channel].playing;
}

void RecordingAudio::update(double nowMs) {
  now_ = nowMs;
  for (int c = 1; c <= channelCount; ++c) {
    auto& ch = channels_[c];
    if (!ch.playing || now_ < ch.endsAt) continue;
    if (ch.loopsLeft != 0) {
      if (ch.loopsLeft > 0) --ch.loopsLeft;
      ch.endsAt = now_ + std::max(1.0, sounds_[static_cast<std::size_t>(ch.sound - 1)].lengthMs);
      continue;
    }
    ch.playing = false;
    auto fn = std::move(ch.onComplete);
    ch.onComplete = nullptr;
    if (fn) fn(true);
  }
}

std::vector<std::string> RecordingAudio::playedNames() const {
  std::vector<std::string> out;
  for (auto& p : plays_) out.push_back(std::filesystem::path(p.path).stem().string());
  return out;
}

}  // namespace engine

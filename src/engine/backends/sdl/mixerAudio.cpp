#include "engine/backends/sdl/mixerAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace engine {

namespace {
// The mixer is one per process, and so are its finished-channel reports.
std::mutex gMutex;
std::vector<int> gFinished;  // mixer channel numbers, in the order they ended
bool gOpen = false;

void onChannelFinished(int mixerChannel) {
  std::lock_guard<std::mutex> lock(gMutex);
  gFinished.push_back(mixerChannel);
}

// Forgets ends of `mixerChannel` already reported: they belong to a sound that was stopped.
void dropReports(int mixerChannel) {
  std::lock_guard<std::mutex> lock(gMutex);
  std::erase(gFinished, mixerChannel);
}

int mixVolume(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::open() {
  if (gOpen) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  gOpen = true;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    gFinished.clear();
  }
  Mix_AllocateChannels(channelCount);
  Mix_ChannelFinished(onChannelFinished);
  std::unique_ptr<MixerAudio> a(new MixerAudio());
  for (double& v : a->volume_) v = 1.0;
  Mix_MasterVolume(MIX_MAX_VOLUME);
  return a;
}

MixerAudio::~MixerAudio() {
  Mix_ChannelFinished(nullptr);
  Mix_HaltChannel(-1);
  for (Mix_Chunk* c : chunks_) Mix_FreeChunk(c);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gOpen = false;
}

int MixerAudio::loadSound(const std::string& path) {
  auto it = byPath_.find(path);
  if (it != byPath_.end()) return it->second;
  Mix_Chunk* c = Mix_LoadWAV(path.c_str());
  if (!c) return 0;
  chunks_.push_back(c);
  int id = static_cast<int>(chunks_.size());
  byPath_[path] = id;
  return id;
}

int MixerAudio::findFreeChannel(int start) const {
  for (int c = std::max(1, start); c <= channelCount; ++c)
    if (!channels_[c].playing) return c;
  return 0;
}

int MixerAudio::play(int sound, const PlayOptions& opts) {
  if (sound < 1 || sound > static_cast<int>(chunks_.size())) return 0;
  int ch = opts.channel;
  if (ch < 0 || ch > channelCount) return 0;
  if (ch == 0) ch = findFreeChannel();
  if (ch == 0) return 0;
  if (channels_[ch].playing) stop(ch);
  Mix_Volume(ch - 1, mixVolume(volume_[ch]));
  if (Mix_PlayChannel(ch - 1, chunks_[static_cast<std::size_t>(sound - 1)], opts.loops) < 0) return 0;
  channels_[ch].playing = true;
  channels_[ch].onComplete = opts.onComplete;
  return ch;
}

void MixerAudio::stop(int channel) {
  for (int c = 1; c <= channelCount; ++c) {
    if (channel != 0 && c != channel) continue;
    if (!channels_[c].playing) continue;
    Mix_HaltChannel(c - 1);
    dropReports(c - 1);
    channels_[c].playing = false;
    auto fn = std::move(channels_[c].onComplete);
    channels_[c].onComplete = nullptr;
    if (fn) fn(false);
  }
}

void MixerAudio::setVolume(double v, int channel) {
  if (channel < 0 || channel > channelCount) return;
  volume_[channel] = std::clamp(v, 0.0, 1.0);
  if (channel == 0) Mix_MasterVolume(mixVolume(v));
  else Mix_Volume(channel - 1, mixVolume(v));
}

double MixerAudio::getVolume(int channel) const {
  if (channel < 0 || channel > channelCount) return 1.0;
  return volume_[channel];
}

bool MixerAudio::isChannelPlaying(int channel) const {
  return channel >= 1 && channel <= channelCount && channels_[channel].playing;
}

void MixerAudio::update(double) {
  std::vector<int> ended;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    ended.swap(gFinished);
  }
  for (int mixerChannel : ended) {
    int c = mixerChannel + 1;
    if (c < 1 || c > channelCount || !channels_[c].playing) continue;
    channels_[c].playing = false;
    auto fn = std::move(channels_[c].onComplete);
    channels_[c].onComplete = nullptr;
    if (fn) fn(true);
  }
}

}  // namespace engine

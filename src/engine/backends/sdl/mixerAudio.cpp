#include "engine/backends/sdl/mixerAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/files.h"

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

bool MixerAudio::loadImpl(const std::string& path) {
  // Through the file reader, which takes regular files only.
  auto bytes = readFile(path);
  if (!bytes) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!c) return false;
  chunks_.push_back(c);
  return true;
}

bool MixerAudio::startImpl(int channel, int sound, int loops) {
  return Mix_PlayChannel(channel - 1, chunks_[static_cast<std::size_t>(sound - 1)], loops) >= 0;
}

void MixerAudio::haltImpl(int channel) {
  Mix_HaltChannel(channel - 1);
  dropReports(channel - 1);  // the halt's own end report belongs to the stopped sound
}

void MixerAudio::volumeImpl(int channel, double v) {
  if (channel == 0) Mix_MasterVolume(mixVolume(v));
  else Mix_Volume(channel - 1, mixVolume(v));
}

void MixerAudio::update(double) {
  std::vector<int> ended;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    ended.swap(gFinished);
  }
  for (int mixerChannel : ended) finish(mixerChannel + 1, true);
}

}  // namespace engine

/*
 * Plays sounds from a cache of loaded handles and steps the device volume while a volume key is
 * held. play() gives each start a new generation number for its channel, and completions and fades
 * compare it so that they leave a later sound on that channel alone. Fades advance on enter-frame
 * events, key repeats on a timer that volumeStep() arms again. Sound completions and timers check
 * the app's alive token first.
 */
#include "audio/audio.h"

#include "app.h"
#include "plugins/nativeWrapper.h"
#include "startup/settings.h"
#include "startup/utils.h"

namespace game {

namespace {
constexpr double kFirstRepeatMs = 500;
constexpr double kRepeatMs = 50;
}  // namespace

Audio::Audio(App& app) : app_(app) {
  keyListener_ = app_.rt().addKeyListener([this](const engine::KeyEvent& e) { return onKey(e); });
}

// The fade listeners capture `this` without an alive check, so they must be removed here.
Audio::~Audio() {
  app_.rt().removeKeyListener(keyListener_);
  repeat_.cancel();
  for (auto id : fades_) app_.rt().removeEnterFrameListener(id);
}

engine::AudioDevice& Audio::device() { return app_.rt().audio(); }

void Audio::init() {
  if (!app_.settings().isOn(Settings::soundsKey)) return;
  // The channel and generation are known only after play() returns, so the completion reads them
  // through shared cells; channel 0 means they are not filled in yet.
  auto ch = std::make_shared<int>(0);
  auto gen = std::make_shared<unsigned>(0);
  std::weak_ptr<const void> alive = app_.aliveToken();
  auto played = play("Softkey", [this, alive, ch, gen](bool) {
    if (!alive.lock()) return;
    // Back to full volume, unless another sound took the channel meanwhile.
    if (*ch && generation_[static_cast<std::size_t>(*ch)] == *gen) device().setVolume(1, *ch);
  });
  if (!played) return;
  *ch = *played;
  *gen = generation_[static_cast<std::size_t>(*played)];
  device().setVolume(0, *played);
}

std::optional<int> Audio::play(const std::string& name, Completion onComplete) {
  if (!app_.settings().isOn(Settings::soundsKey)) return std::nullopt;
  auto it = sounds_.find(name);
  if (it == sounds_.end()) {
    std::string path = app_.rt().files().path("content/audio/" + name + ".wav", engine::BaseDir::resource);
    int handle = device().loadSound(path);
    if (!handle) app_.utils().printError("audio: cannot load the sound " + path);
    // A failed load is stored as 0, so later calls return early without another load or error
    // line.
    it = sounds_.emplace(name, handle).first;
  }
  if (!it->second) return std::nullopt;
  int ch = device().findFreeChannel();
  if (!ch) return std::nullopt;
  // A channel keeps its volume: a sound starts at full volume whatever came before it.
  device().setVolume(1, ch);
  auto slot = static_cast<std::size_t>(ch);
  unsigned gen = ++generation_[slot];
  ended_[slot] = false;
  std::weak_ptr<const void> alive = app_.aliveToken();
  engine::PlayOptions opts;
  opts.channel = ch;
  opts.onComplete = [this, alive, slot, gen, onComplete = std::move(onComplete)](bool completed) {
    if (!alive.lock()) return;
    if (generation_[slot] == gen) ended_[slot] = true;
    if (onComplete) onComplete(completed);
  };
  int played = device().play(it->second, opts);
  if (!played) {
    ended_[slot] = true;
    return std::nullopt;
  }
  return played;
}

void Audio::fadeToStop(int channel, double ms) {
  if (channel < 1 || channel > engine::AudioDevice::channelCount) return;
  auto slot = static_cast<std::size_t>(channel);
  unsigned gen = generation_[slot];
  double start = app_.rt().getTimer();
  auto id = std::make_shared<engine::ListenerId>(0);
  *id = app_.rt().addEnterFrameListener([this, slot, channel, gen, start, ms, id](const engine::EnterFrameEvent& e) {
    bool mine = generation_[slot] == gen;
    // With ms 200 and a start at 1000, a frame at 1050 gives progress 0.25 and volume 0.75. A zero
    // or negative ms gives 2, so the first frame ends the fade.
    double progress = ms > 0 ? (e.time - start) / ms : 2;
    if (mine && !ended_[slot] && device().isChannelPlaying(channel) && progress <= 1) {
      device().setVolume(1 - progress, channel);
      return;
    }
    if (mine) {
      if (!ended_[slot]) device().stop(channel);
      device().setVolume(1, channel);
    }
    app_.rt().removeEnterFrameListener(*id);
    fades_.erase(*id);
  });
  fades_.insert(*id);
}

bool Audio::onKey(const engine::KeyEvent& e) {
  const std::string prefix = "volume";
  if (e.keyName.rfind(prefix, 0) != 0) return false;
  std::string direction = e.keyName.substr(prefix.size());
  if (e.phase == "down") {
    play("Softkey");
    repeated_ = false;
    repeat_.cancel();
    volumeStep(direction, true);
  } else if (e.phase == "up") {
    // Only a timer repeat sets repeated_, so a short press sounds once, on the way down, and a
    // held key sounds again on release.
    if (repeated_) play("Softkey");
    repeat_.cancel();
  }
  return true;
}

void Audio::volumeStep(const std::string& direction, bool first) {
  if (!first) repeated_ = true;
  app_.nativeWrapper().adjustVolume(direction);
  std::weak_ptr<const void> alive = app_.aliveToken();
  // Each step arms the next: a key held for 600 ms steps at about 0, 500, 550 and 600 ms, until
  // onKey() cancels the timer.
  repeat_ = app_.rt().performWithDelay(first ? kFirstRepeatMs : kRepeatMs, [this, alive, direction] {
    if (alive.lock()) volumeStep(direction, false);
  });
}

Audio& App::audio() { return module<Audio>(); }

}  // namespace game

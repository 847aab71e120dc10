// Sound through SDL_mixer (on SDL's dummy driver), the fallback without audio output,
// the browser hand-off and the key names.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/backends/sdl/keyNames.h"
#include "engine/backends/sdl/mixerAudio.h"
#include "engine/backends/sdl/sdlBackend.h"
#include "engine/backends/sdl/urlOpener.h"
#include "support/testEngine.h"

using testing_support::TempDir;

namespace {

// A mono 16-bit PCM WAV of `ms` milliseconds of silence.
std::string writeWav(const std::string& path, int ms) {
  // For 40 ms this gives 22050 * 40 / 1000 = 882 samples, or 1764 bytes at two bytes each. The
  // product is 32-bit, so lengths beyond about 194 seconds would wrap.
  const std::uint32_t rate = 22050, samples = rate * static_cast<std::uint32_t>(ms) / 1000, data = samples * 2;
  std::ofstream out(path, std::ios::binary);
  // Both helpers write the number's bytes as they lie in memory, which matches WAV's little-endian
  // fields only on a little-endian host.
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the format chunk and 8 for
  // the data chunk's header make 36, plus the samples.
  u32(36 + data);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  // Bytes per second, which must agree with the block size of 2 and the 16 bits per sample written
  // next.
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data);
  std::string zeros(data, '\0');
  out.write(zeros.data(), data);
  return path;
}

TEST(Mixer, PlaysOnFreeChannelsAndHandsEndsToTheMainLoop) {
  auto audio = engine::MixerAudio::open();
  if (!audio) GTEST_SKIP() << "no audio output";
  TempDir dir;
  std::string wav = writeWav(dir.path() + "/tap.wav", 40);
  int s = audio->loadSound(wav);
  ASSERT_GT(s, 0);
  EXPECT_EQ(audio->loadSound(wav), s) << "loaded once";
  EXPECT_EQ(audio->loadSound(dir.path() + "/missing.wav"), 0);

  std::vector<std::string> ends;
  engine::PlayOptions o;
  o.onComplete = [&](bool done) { ends.push_back(done ? "first done" : "first stopped"); };
  EXPECT_EQ(audio->play(s, o), 1);
  // The options object is reused with a new callback, so the first sound must keep the callback it
  // was started with; the "first stopped" entry below depends on it.
  o.onComplete = [&](bool done) { ends.push_back(done ? "second done" : "second stopped"); };
  EXPECT_EQ(audio->play(s, o), 2);
  EXPECT_TRUE(audio->isChannelPlaying(1));
  EXPECT_EQ(audio->findFreeChannel(), 3);
  audio->setVolume(0.25, 2);
  EXPECT_DOUBLE_EQ(audio->getVolume(2), 0.25);
  // Stopping reports to the callback at once with false, before any update(), unlike a sound that
  // plays out.
  audio->stop(1);
  EXPECT_EQ(ends, std::vector<std::string>{"first stopped"});
  EXPECT_FALSE(audio->isChannelPlaying(1));

  // The mixer's thread reports the end; only update() passes it on.
  for (int i = 0; i < 400 && audio->isChannelPlaying(2); ++i) {
    // The mixer plays in real time, so the loop really sleeps; 400 rounds of 5 ms allow about two
    // seconds for a 40 ms sound.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    audio->update(0);
  }
  EXPECT_EQ(ends, (std::vector<std::string>{"first stopped", "second done"}));
  EXPECT_EQ(audio->findFreeChannel(), 1);
}

TEST(Mixer, WithoutAudioOutputTheBackendRecordsInstead) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer that getenv returned.
  std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::SdlBackend backend;
  auto audio = backend.makeAudio();
  // The variable belongs to the whole process, so it is put back before the check for the tests
  // that follow. Unset and empty are different states, hence the two branches.
  if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
  EXPECT_NE(dynamic_cast<engine::RecordingAudio*>(audio.get()), nullptr);
}

TEST(UrlOpener, OnlyWebAddressesGoOutAndAsOneArgumentWithoutAShell) {
  TempDir dir;
  std::string script = dir.path() + "/browser";
  std::string out = dir.path() + "/args";
  // Written aside and moved into place: once the file exists it is whole.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << ".part' && mv '" << out
                        << ".part' '" << out << "'\n";
  // The script needs the execute permission to be started in the browser's place. It records its
  // argument count and its first argument.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  engine::UrlOpener opener(script);
  // Refused in turn: a local file, a script scheme, something that reads as a command-line option,
  // an address with a space, a mail scheme and the empty string.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "-h", "https://a b", "mailto:x@y", ""})
    EXPECT_FALSE(opener.open(bad)) << bad;
  // A shell would split this at the semicolon and run touch, with ${IFS} serving as the space,
  // leaving a file behind. Passed as a plain argument, the text arrives unchanged.
  std::string url = "https://example.com/a;touch${IFS}" + dir.path() + "/pwned&x=$(id)";
  ASSERT_TRUE(opener.open(url));
  // The script runs in a process of its own, so its output is polled for, up to about ten seconds.
  for (int i = 0; i < 2000 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::ifstream in(out);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The leading 1 is the script's argument count, which shows that the address was not split.
  EXPECT_EQ(got, "1|" + url);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/pwned"));
}

TEST(KeyNames, DesktopKeysGetTheRuntimeNames) {
  // Several keys may share one name: plus, keypad plus and equals all raise the volume, so a name
  // does not lead back to a single key.
  const std::pair<SDL_Keycode, const char*> cases[] = {
      {SDLK_ESCAPE, "back"},       {SDLK_BACKSPACE, "backspace"},     {SDLK_F1, "menu"},
      {SDLK_PLUS, "volumeUp"},     {SDLK_KP_PLUS, "volumeUp"},     {SDLK_EQUALS, "volumeUp"},
      {SDLK_MINUS, "volumeDown"},  {SDLK_KP_MINUS, "volumeDown"},  {SDLK_a, "a"},
      {SDLK_z, "z"},               {SDLK_7, "7"},                  {SDLK_RETURN, "enter"},
      {SDLK_SPACE, "space"},       {SDLK_LEFT, "left"},            {SDLK_F5, "f5"},
      {SDLK_PAGEUP, "pageup"},
  };
  for (auto [k, name] : cases) EXPECT_EQ(engine::keyNameFor(k), name) << name;
}

}  // namespace

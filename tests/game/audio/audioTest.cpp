/*
 * Checks sound playback, fading and volume key handling against a recording audio device. The
 * fixture writes short silent-test resources to a folder, and each test starts its own TestApp on
 * them, choosing the platform. Tests then run frames for a given time and look at what the device
 * played, on which channel and how loud. The key tests also follow the volume level kept by the
 * native extension.
 */
#include <gtest/gtest.h>

#include "app.h"
#include "audio/audio.h"
#include "plugins/nativeWrapper.h"
#include "sdk/nativeExtension.h"
#include "startup/settings.h"
#include "support/testApp.h"

namespace {

using testing_support::TestApp;
using testing_support::TestResources;

// The sound lengths drive the timings below: the two clicks last 100 ms and are over after a short
// run, while GameEnd_Win lasts 2000 ms and is still playing when a fade is measured. The folder
// belongs to the fixture, so it outlives the TestApp local to each test.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    res.write("content/variables.json", "{}");
    res.writeWav("content/audio/Softkey.wav", 100);
    res.writeWav("content/audio/WordSubmit.wav", 100);
    res.writeWav("content/audio/GameEnd_Win.wav", 2000);
  }
  TestApp::Options options(const std::string& platform = "ios") {
    TestApp::Options o;
    o.resourceDir = res.path();
    o.profile.platform = platform;
    return o;
  }
  TestResources res;
};

TEST_F(AudioTest, WithSoundsOffNothingPlaysUntilTheSettingIsOn) {
  TestApp t(options());
  auto& settings = t.app().settings();
  settings.set(game::Settings::soundsKey, false);
  auto& audio = t.app().audio();
  audio.init();
  bool called = false;
  // A refused play gives back no channel and never calls the completion, so callers cannot rely on
  // the callback to continue.
  EXPECT_FALSE(audio.play("WordSubmit", [&](bool) { called = true; }));
  t.runFor(300);
  EXPECT_FALSE(called);
  EXPECT_TRUE(t.engine().audio().plays().empty());

  settings.set(game::Settings::soundsKey, true);
  auto ch = audio.play("WordSubmit", [&](bool) { called = true; });
  ASSERT_TRUE(ch);
  t.runFor(300);
  EXPECT_TRUE(called);
  // Only one entry: init() played no warm-up sound while the setting was off, and turning it on
  // did not make up for that.
  EXPECT_EQ(t.engine().audio().playedNames(), std::vector<std::string>{"WordSubmit"});
}

TEST_F(AudioTest, AMissingSoundIsReportedOnceAndPlaysNothing) {
  TestApp t(options());
  // Drops anything logged during start-up, so the count below covers only the two plays.
  t.clearErrors();
  EXPECT_FALSE(t.app().audio().play("NoSuchSound"));
  EXPECT_FALSE(t.app().audio().play("NoSuchSound"));
  EXPECT_EQ(t.errorLines().size(), 1u);
}

TEST_F(AudioTest, WarmUpPlaysASilentSoftkeyAndRestoresTheVolume) {
  TestApp t(options());
  auto& dev = t.engine().audio();
  t.app().audio().init();
  ASSERT_EQ(dev.plays().size(), 1u);
  int ch = dev.plays()[0].channel;
  // The sound is started at volume 0 to stay unheard.
  EXPECT_EQ(dev.getVolume(ch), 0);
  t.runFor(200);
  EXPECT_FALSE(dev.isChannelPlaying(ch));
  // The volume has to come back once the 100 ms sound is over, or the next sound on this channel
  // would be silent.
  EXPECT_EQ(dev.getVolume(ch), 1);
}

TEST_F(AudioTest, FadeToStopLowersTheVolumeAndStopsTheSound) {
  TestApp t(options());
  auto& dev = t.engine().audio();
  auto ch = t.app().audio().play("GameEnd_Win");
  ASSERT_TRUE(ch);
  t.app().audio().fadeToStop(*ch, 500);
  t.runFor(250);
  // Half of the 500 ms fade has passed. The tolerance allows for the volume changing once per
  // frame, not continuously.
  EXPECT_NEAR(dev.getVolume(*ch), 0.5, 0.1);
  EXPECT_TRUE(dev.isChannelPlaying(*ch));
  t.runFor(300);
  EXPECT_FALSE(dev.isChannelPlaying(*ch));
  // The channel is back at full volume after the stop, ready for its next sound.
  EXPECT_EQ(dev.getVolume(*ch), 1);
}

TEST_F(AudioTest, FadeToStopLeavesANewSoundOnTheSameChannelAlone) {
  TestApp t(options());
  auto& dev = t.engine().audio();
  auto& audio = t.app().audio();
  auto first = audio.play("Softkey");
  ASSERT_TRUE(first);
  // The fade is asked to last far longer than the 100 ms sound, so it is still pending when the
  // channel changes hands.
  audio.fadeToStop(*first, 1000);
  t.runFor(150);  // the first sound has ended
  auto second = audio.play("GameEnd_Win");
  // Without the same channel the rest of the test would prove nothing.
  ASSERT_EQ(second, first);  // the free channel is taken again
  // This is 750 ms after the fade began. Had it carried on, the new sound would be at about a
  // quarter of its volume.
  t.runFor(600);
  EXPECT_TRUE(dev.isChannelPlaying(*second));
  EXPECT_EQ(dev.getVolume(*second), 1);
}

TEST_F(AudioTest, VolumeKeyTimeline) {
  TestApp t(options("android"));
  auto& dev = t.engine().audio();
  auto* ext = t.app().nativeWrapper().extension();
  ASSERT_NE(ext, nullptr);
  // Asked for before the test adds its own listener, so the audio module's key listener comes
  // earlier in the walk.
  t.app().audio();
  bool laterListenerSaw = false;
  // The assignment is intended: it notes the call and returns true, which marks the key as
  // handled.
  t.rt().addKeyListener([&](const engine::KeyEvent&) { return laterListenerSaw = true; });

  // A short press: one click, one step, and the walk of key listeners ends here.
  int level = ext->volumeLevel();
  EXPECT_TRUE(t.engine().pressKey("volumeDown"));
  EXPECT_EQ(dev.playedNames(), std::vector<std::string>{"Softkey"});
  EXPECT_EQ(ext->volumeLevel(), level - 1);
  t.runFor(1000);
  // A full second later the level is unchanged, so the release ended the repeat.
  EXPECT_EQ(ext->volumeLevel(), level - 1);
  EXPECT_FALSE(laterListenerSaw);

  // Held for 580 ms: steps at 0, 500 and 550 ms, a second click at the release.
  dev.clearPlays();
  level = ext->volumeLevel();
  EXPECT_TRUE(t.rt().dispatchKey({"volumeUp", "down"}));
  EXPECT_EQ(ext->volumeLevel(), level + 1);
  double pressed = t.rt().getTimer();
  t.runFor(450);
  // Still short of the 500 ms after which holding the key begins to repeat.
  EXPECT_EQ(ext->volumeLevel(), level + 1);
  t.runFor(50);  // 500 ms
  EXPECT_EQ(ext->volumeLevel(), level + 2);
  while (t.rt().getTimer() < pressed + 550) t.nextFrame();  // the first frame from 550 ms on
  EXPECT_EQ(ext->volumeLevel(), level + 3);
  // Steps are 50 ms apart by now, so the release has to come before 600 ms or a fourth step would
  // be due.
  EXPECT_LE(t.rt().getTimer() - pressed, 580);
  EXPECT_TRUE(t.rt().dispatchKey({"volumeUp", "up"}));
  EXPECT_EQ(dev.playedNames(), (std::vector<std::string>{"Softkey", "Softkey"}));
  t.runFor(500);
  // No step follows the release.
  EXPECT_EQ(ext->volumeLevel(), level + 3);

  // Other keys are not handled here.
  EXPECT_FALSE(t.engine().pressKey("back") && !laterListenerSaw);
  EXPECT_TRUE(laterListenerSaw);
}

TEST_F(AudioTest, VolumeKeysDoNotStepTheVolumeOutsideAndroid) {
  TestApp t(options("ios"));
  auto* ext = t.app().nativeWrapper().extension();
  int level = ext->volumeLevel();
  // The key still counts as handled here, but the extension's level is left alone.
  EXPECT_TRUE(t.engine().pressKey("volumeUp"));
  EXPECT_EQ(ext->volumeLevel(), level);
}

}  // namespace

namespace {

TEST_F(AudioTest, TheHeadlessRecorderKeepsABoundedHistory) {
  TestApp t(options());
  auto& rec = t.engine().audio();
  int sound = rec.loadSound(res.path() + "/content/audio/Softkey.wav");
  ASSERT_NE(sound, 0);
  const std::size_t cap = engine::RecordingAudio::maxRecordedPlays;
  // Three times the limit makes the recorder drop old entries more than once.
  for (std::size_t i = 0; i < 3 * cap; ++i) {
    rec.play(sound);
    rec.stop();
  }
  EXPECT_LE(rec.plays().size(), cap);
  // The lower bound leaves room for dropping old entries in blocks, as long as at least three
  // quarters of the limit remain.
  EXPECT_GE(rec.plays().size(), cap * 3 / 4);
  EXPECT_EQ(rec.playedNames().back(), "Softkey");
}

}  // namespace

/*
 * Checks how the storyboard answers hardware keys: which go to the current scene, which sound the
 * "Softkey" click and which make the app quit. The first test calls the storyboard's handler
 * directly with one phase at a time, and the others press keys through the engine. In each case
 * the scene's answer decides whether a released back key ends in an exit request.
 */
#include <gtest/gtest.h>

#include "audio/audio.h"
#include "storyboardRig.h"

using storyboard_rig::Rig;
using storyboard_rig::Trace;

namespace {

TEST(HardwareKeys, KeyTable) {
  struct Case {
    const char* name;
    bool sceneCurrent;
    bool backAnswer, menuAnswer;
    const char* key;
    const char* phase;
    // The value the handler returns. A back press is reported as handled even when the scene
    // declines it, while a declined menu press is not. Quitting waits for the release of back.
    bool handled;
    bool softkey;
    bool quits;
    Trace trace;
  } cases[] = {
      {"no scene yet", false, false, false, "back", "up", false, false, false, {}},
      {"back down, unhandled", true, false, false, "back", "down", true, false, false, {"a:back:down"}},
      {"back up, unhandled", true, false, false, "back", "up", true, true, true, {"a:back:up"}},
      {"back up, handled", true, true, false, "back", "up", true, true, false, {"a:back:up"}},
      {"menu up, handled", true, false, true, "menu", "up", true, true, false, {"a:menu:up"}},
      {"menu down, unhandled", true, false, false, "menu", "down", false, false, false, {"a:menu:down"}},
      {"other key up", true, false, false, "a", "up", false, true, false, {}},
  };
  for (const auto& c : cases) {
    Rig r;
    if (c.sceneCurrent) {
      r.go("a", "instant");
      // Throws away the events of entering the scene, so the trace below holds the key events
      // alone.
      r.take();
      r.scenes["a"]->backAnswer = c.backAnswer;
      r.scenes["a"]->menuAnswer = c.menuAnswer;
    }
    r.t->engine().audio().clearPlays();
    bool handled = r.sb()._onHwKeyPressed({c.key, c.phase});
    EXPECT_EQ(handled, c.handled) << c.name;
    EXPECT_EQ(r.take(), c.trace) << c.name;
    auto played = r.t->engine().audio().playedNames();
    EXPECT_EQ(!played.empty() && played.back() == "Softkey", c.softkey) << c.name;
    EXPECT_EQ(r.t->rt().exitRequested(), c.quits) << c.name;
  }
}

TEST(HardwareKeys, EngineKeysReachTheCurrentScene) {
  Rig r;
  r.go("a", "instant");
  // The scene first takes the key, which keeps the app open; the same press quits once the scene
  // declines it.
  r.scenes["a"]->backAnswer = true;
  EXPECT_TRUE(r.t->engine().pressKey("back"));
  EXPECT_FALSE(r.t->rt().exitRequested());
  r.scenes["a"]->backAnswer = false;
  r.t->engine().pressKey("back");
  EXPECT_TRUE(r.t->rt().exitRequested());
}

// Through the engine's own key walk, with the audio module loaded: the manager sounds the
// release of a volume key too, so a short press clicks at the press and at the release.
TEST(HardwareKeys, KeyWalkThroughTheEngine) {
  struct Case {
    const char* key;
    std::vector<std::string> played;
    bool quits;
  } cases[] = {
      {"volumeDown", {"Softkey", "Softkey"}, false},
      {"volumeUp", {"Softkey", "Softkey"}, false},
      {"backspace", {"Softkey"}, false},  // erasing on the desktop keyboard never quits
      {"back", {"Softkey"}, true},
  };
  for (const auto& c : cases) {
    Rig r;
    r.go("a", "instant");
    // Called for its effect alone, to have the audio module in place before the key. The list of
    // plays is cleared after it, so only sounds of the press are compared.
    r.t->app().audio();
    r.t->engine().audio().clearPlays();
    r.t->engine().pressKey(c.key);
    EXPECT_EQ(r.t->engine().audio().playedNames(), c.played) << c.key;
    EXPECT_EQ(r.t->rt().exitRequested(), c.quits) << c.key;
  }
}

}  // namespace

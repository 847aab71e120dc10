/*
 * Drives the no-space screen and the developer id login on a headless rig, checking state and
 * alerts instead of pictures. The no-space tests set the free space in the runtime's profile,
 * enter the scene through the storyboard and ask the screen whether there is room and whether it
 * is still listening. The login tests call the id check directly, then tap the real button. Scene
 * changes use the instant effect and are followed by 50 ms of frames before anything is read.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "data/dictionaryNetwork.h"
#include "data/dictionarySingleton.h"
#include "game/modules/screenModsRig.h"
#include "scenes/loginDevId.h"
#include "scenes/noSpace.h"
#include "storyboard/storyboard.h"

namespace {

using game::LoginDevIDScreen;
using game::NoSpaceScreen;
using screen_mods_rig::Rig;

class Offline : public game::data::Reachability {
 public:
  bool isReachable() const override { return false; }
  bool beforeFirstPoll() const override { return true; }
  void addListener(std::function<void()>) override {}
};
class NoDownloads : public game::data::DictionaryDownloads {
 public:
  void getDictionary(const std::string&, const std::string&, std::function<void()>, std::function<void()>) override {}
};

class NoSpace : public ::testing::Test {
 protected:
  NoSpace() { r.t.app().dictionarySingleton().init(monitor, downloads); }
  // The profile value is in bytes, so 4 MiB is stored as 4194304.
  void freeMiB(double mib) { r.t.rt().mutableProfile().info["FreeSpace"] = mib * 1024 * 1024; }
  void dictionaryOnDisk() { std::ofstream(r.t.engine().tempDir() + "/trie") << "LATER\n"; }
  // Returns null when the current scene object is not a no-space scene, so callers that use the
  // result without a check rely on the cast succeeding.
  std::shared_ptr<NoSpaceScreen> enter() {
    game::SceneChangeOptions o;
    o.effect = "instant";
    r.t.app().storyboard().gotoScene("scenes.noSpace", o);
    r.t.runFor(50);
    auto s = std::dynamic_pointer_cast<game::NoSpaceScene>(r.t.app().storyboard().getScene("scenes.noSpace"));
    return s ? s->screen() : nullptr;
  }
  // The two stubs are declared before the rig: members are destroyed in reverse order, so the app
  // they were passed to goes first.
  Offline monitor;
  NoDownloads downloads;
  Rig r{{"scenes.other"}};
};

TEST_F(NoSpace, EnoughSpaceCountsTheDictionaryOnDisk) {
  // The limit is 4 MiB with the dictionary file present and 5 MiB without it. Both limits are
  // inclusive: 4 and 5 pass, 3.99 and 4.99 fail.
  struct Case {
    bool onDisk;
    double mib;
    bool enough;
  } cases[] = {{true, 4, true}, {true, 3.99, false}, {false, 4, false}, {false, 4.99, false}, {false, 5, true}};
  auto s = enter();
  ASSERT_TRUE(s);
  for (const auto& c : cases) {
    // Clears the file of the row before, so that only onDisk decides. A failed removal, as when no
    // file is there yet, is ignored.
    std::remove((r.t.engine().tempDir() + "/trie").c_str());
    if (c.onDisk) dictionaryOnDisk();
    freeMiB(c.mib);
    EXPECT_EQ(s->hasEnoughSpace(), c.enough) << c.onDisk << " " << c.mib;
  }
}

TEST_F(NoSpace, OneListenerPerVisitGoneOnceThereIsRoom) {
  freeMiB(1);
  auto s = enter();
  EXPECT_TRUE(s->listening());
  EXPECT_TRUE(r.t.engine().findText("Out of space"));
  EXPECT_GE(s->particles()->count(), 1);
  r.t.rt().dispatchSystemEvent(engine::SystemEventType::applicationResume);
  EXPECT_TRUE(s->listening());  // still too little
  game::SceneChangeOptions o;
  o.effect = "instant";
  r.t.app().storyboard().gotoScene("scenes.other", o);
  r.t.runFor(50);
  EXPECT_FALSE(s->listening());
  enter();
  enter();  // a reload: exit, then enter again
  EXPECT_TRUE(s->listening());
  // No dictionary file was written here, so the 5 MiB limit applies and 6 is enough. The next
  // resume event must then end the listening without asking the app to exit.
  freeMiB(6);
  r.t.rt().dispatchSystemEvent(engine::SystemEventType::applicationResume);
  EXPECT_FALSE(s->listening());
  EXPECT_FALSE(r.t.rt().exitRequested());
}

TEST(DeveloperId, OnlyOneToEighteenAsciiDigitsAfterTrimming) {
  using Check = LoginDevIDScreen::IdCheck;
  // The id handed back is the trimmed text even when it is invalid, and empty for blank input. The
  // length limit lies between the rows of 18 and 19 digits.
  struct Case {
    std::string typed;
    Check check;
    std::string id;
  } cases[] = {
      {"", Check::empty, ""},
      {"  ", Check::empty, ""},
      {"\t\n", Check::empty, ""},
      {"12a", Check::invalid, "12a"},
      {"1&qvid=2", Check::invalid, "1&qvid=2"},
      {std::string(40, '7'), Check::invalid, std::string(40, '7')},
      {std::string(19, '1'), Check::invalid, std::string(19, '1')},
      {"\xd9\xa4\xd9\xa2", Check::invalid, "\xd9\xa4\xd9\xa2"},  // Arabic-Indic 4 and 2
      {"-42", Check::invalid, "-42"},
      {"4 2", Check::invalid, "4 2"},
      {"42", Check::valid, "42"},
      {" 42\n", Check::valid, "42"},
      {std::string(18, '9'), Check::valid, std::string(18, '9')},
  };
  for (const auto& c : cases) {
    std::string id;
    EXPECT_EQ(LoginDevIDScreen::checkDeveloperId(c.typed, id), c.check) << c.typed;
    EXPECT_EQ(id, c.id) << c.typed;
  }
}

TEST(DeveloperIdScreen, AnEmptyFieldDoesNothingABadIdGetsAnAlertAndStays) {
  Rig r;
  game::SceneChangeOptions o;
  o.effect = "instant";
  r.t.app().storyboard().gotoScene("scenes.loginDevId", o);
  r.t.runFor(50);
  auto scene = std::dynamic_pointer_cast<game::LoginDevIdScene>(r.t.app().storyboard().getScene("scenes.loginDevId"));
  auto s = scene->screen();
  ASSERT_TRUE(s && s->usernameField());
  EXPECT_TRUE(s->usernameField()->isVisible);
  // The field is still empty at this first tap, so no alert may appear. The second tap, with 12a
  // typed, must raise one and leave the text as it was.
  r.tapOn(s->goButton());
  r.t.nextFrame();
  EXPECT_FALSE(r.t.engine().currentAlert());
  s->usernameField()->setText("12a");
  r.tapOn(s->goButton());
  r.t.nextFrame();
  ASSERT_TRUE(r.t.engine().currentAlert());
  EXPECT_EQ(r.t.engine().currentAlert()->message, "An account id is 1 to 18 digits, 0 to 9.");
  EXPECT_EQ(s->usernameField()->text(), "12a");
  r.t.app().storyboard().reloadScene();
  r.t.runFor(50);
  EXPECT_TRUE(s->usernameField()->isVisible);  // exit hid it, enter shows it again
}

}  // namespace

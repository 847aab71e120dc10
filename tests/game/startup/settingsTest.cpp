/*
 * Covers the settings store from loading through changes to saving, comparing what the store
 * answers with the text of the file in the documents folder. A test puts its file in place before
 * it first asks for settings(), because the store is loaded no earlier than that. Changes made
 * with set stay in memory until save, a suspend event, or a method that saves by itself writes
 * them out. An unusable file is moved aside and the defaults take its place.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app.h"
#include "startup/settings.h"
#include "startup/utils.h"
#include "support/testApp.h"

namespace {

using engine::BaseDir;
using engine::Json;
using game::Settings;
using testing_support::TestApp;

std::string stored(TestApp& t) { return t.rt().files().read(Settings::fileName, BaseDir::documents).value_or("<none>"); }

// A failed ASSERT leaves only this helper, not the calling test, though the test is still marked
// as failed.
void writeSettings(TestApp& t, const std::string& text) {
  ASSERT_TRUE(t.rt().files().writeAtomic(Settings::fileName, text, BaseDir::documents));
}

// The last field may be left out, so only the case with an earlier bad copy names it.
struct LoadCase {
  const char* name;
  const char* file;  // nullptr: no file
  bool defaults;     // the store is the two defaults
  bool keptAside;    // the file was moved to settings.bad
  const char* earlierBad = nullptr;  // a copy kept on an earlier start, which must survive
};

// Deeper than any real file: copying or dumping it would overflow the stack.
const std::string deepFile = std::string(60000, '[') + std::string(60000, ']');
// Valid JSON of a little over 9 MiB, refused for its size alone. The table keeps bare pointers
// into this text and the one above, so both must live as long as the tests do.
const std::string hugeFile = "{\"sounds\": \"" + std::string(9 << 20, 'x') + "\"}";

class SettingsLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SettingsLoad, FileContentsGiveTheStore) {
  const auto& c = GetParam();
  TestApp t;
  auto& files = t.rt().files();
  if (c.earlierBad) {
    ASSERT_TRUE(files.writeAtomic(Settings::badFileName, c.earlierBad, BaseDir::documents));
  }
  if (c.file) writeSettings(t, c.file);
  auto& s = t.app().settings();
  // Defaults stand in for a file that is missing or unusable; they do not fill gaps in a good one.
  // An empty object therefore leaves "sounds" absent, and isOn treats absent as off.
  if (c.defaults) {
    EXPECT_EQ(s.get("sounds"), Json(true));
    EXPECT_EQ(s.get("showNewAvailableVersion"), Json(true));
  } else {
    EXPECT_FALSE(s.get("sounds"));
    EXPECT_FALSE(s.isOn("sounds"));
  }
  EXPECT_FALSE(s.get(Settings::tutorialPlayedKey));
  // The plain name is taken when an earlier bad copy exists, so the new one gets ".2" added and
  // the first copy is not overwritten.
  std::string kept = c.earlierBad ? std::string(Settings::badFileName) + ".2" : Settings::badFileName;
  EXPECT_EQ(files.exists(kept, BaseDir::documents), c.keptAside);
  if (c.earlierBad) {
    EXPECT_EQ(files.read(Settings::badFileName, BaseDir::documents), std::string(c.earlierBad));
  }
  if (c.keptAside) {
    EXPECT_EQ(files.read(kept, BaseDir::documents), std::string(c.file));
    EXPECT_TRUE(t.hasError("kept as " + kept));
    // Saving now writes a fresh store and leaves the kept file alone.
    s.set("tutorialPlayed", true);
    ASSERT_TRUE(s.save());
    EXPECT_EQ(files.read(kept, BaseDir::documents), std::string(c.file));
    EXPECT_EQ(Json::parse(stored(t)), (Json{{"sounds", true}, {"showNewAvailableVersion", true}, {"tutorialPlayed", true}}));
  }
}

// An empty file counts as damaged and is kept aside, unlike a missing one. The array parses well
// but is refused because the store needs an object.
INSTANTIATE_TEST_SUITE_P(Table, SettingsLoad,
                         ::testing::Values(LoadCase{"missing", nullptr, true, false},
                                           LoadCase{"emptyObject", "{}", false, false},
                                           LoadCase{"invalidJson", "{sounds: yes", true, true},
                                           LoadCase{"jsonArray", "[1, 2]", true, true},
                                           LoadCase{"truncated", R"({"sounds": true, "tutorialPl)", true, true},
                                           LoadCase{"emptyFile", "", true, true},
                                           LoadCase{"secondBadFile", "{sounds", true, true, "[first bad]"},
                                           LoadCase{"deeplyNested", deepFile.c_str(), true, true},
                                           LoadCase{"tooLarge", hugeFile.c_str(), true, true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Settings, AStoredObjectIsUsedAsItStandsWithoutTheDefaults) {
  TestApp t;
  writeSettings(t, R"({"tutorialPlayed": true, "nbGuestGamesPlayed": 4})");
  auto& s = t.app().settings();
  EXPECT_EQ(s.get("tutorialPlayed"), Json(true));
  EXPECT_FALSE(s.get("sounds"));
}

TEST(Settings, FirstSaveWritesTheDefaultsAndWhatWasSet) {
  TestApp t;
  auto& s = t.app().settings();
  s.set("lastConnectMethod", "fb");
  s.set("sounds", std::nullopt);  // setting nothing removes the key
  EXPECT_EQ(stored(t), "<none>");  // set writes nothing
  ASSERT_TRUE(s.save());
  EXPECT_EQ(Json::parse(stored(t)), (Json{{"showNewAvailableVersion", true}, {"lastConnectMethod", "fb"}}));
}

TEST(Settings, IncrementNumberCountsFromWhatIsStoredAndSavesAtOnce) {
  TestApp t;
  auto& s = t.app().settings();
  struct Case {
    std::optional<Json> before;
    double after;
  };
  // Text holding a number counts as that number, so "4" becomes 5. Absent, "abc" and "" all count
  // as 0 and become 1. One store serves all the cases, so each sets or removes "n" first.
  for (auto c : {Case{std::nullopt, 1}, Case{Json("abc"), 1}, Case{Json(2), 3}, Case{Json("4"), 5}, Case{Json(""), 1}}) {
    s.set("n", c.before);
    EXPECT_EQ(s.incrementNumber("n"), c.after) << (c.before ? c.before->dump() : "absent");
    EXPECT_EQ(Json::parse(stored(t))["n"], Json(c.after));
  }
}

// AppRated is removed and showNewAvailableVersion goes back to true, while other keys stay. The
// result is read from the file without calling save, so the method has to write it itself.
TEST(Settings, ClearUpgradeKeys) {
  TestApp t;
  writeSettings(t, R"({"AppRated": true, "showNewAvailableVersion": false, "sounds": true})");
  t.app().settings().clearUpgradeKeys();
  EXPECT_EQ(Json::parse(stored(t)), (Json{{"showNewAvailableVersion", true}, {"sounds", true}}));
}

// The first suspend finds a store that nobody has asked for and must not create a file of
// defaults. After the set, the same event writes the file.
TEST(Settings, SuspendSavesOnlyOnceTheStoreWasUsed) {
  TestApp t;
  t.rt().dispatchSystemEvent(engine::SystemEventType::applicationSuspend);
  EXPECT_EQ(stored(t), "<none>");
  t.app().settings().set("pushToken", "abc");
  t.rt().dispatchSystemEvent(engine::SystemEventType::applicationSuspend);
  EXPECT_EQ(Json::parse(stored(t))["pushToken"], "abc");
}

TEST(Settings, ACrashDuringSaveLeavesTheOldFileWhole) {
  TestApp t;
  writeSettings(t, R"({"sounds": true, "tutorialPlayed": true})");
  auto& s = t.app().settings();
  s.set("nbGuestGamesPlayed", 7);
  // Makes the next write break off after 5, and only that one: the second save below succeeds with
  // no reset in between.
  t.rt().files().failNextWriteAfter(5);
  // Drops earlier messages, so that the error found below can only come from this save.
  t.clearErrors();
  EXPECT_FALSE(s.save());
  EXPECT_TRUE(t.hasError("settings: cannot save"));
  EXPECT_EQ(stored(t), R"({"sounds": true, "tutorialPlayed": true})");
  EXPECT_FALSE(t.rt().files().exists(std::string(Settings::fileName) + ".tmp", BaseDir::documents));
  // The store is still whole in memory and the next save goes through.
  ASSERT_TRUE(s.save());
  EXPECT_EQ(Json::parse(stored(t))["nbGuestGamesPlayed"], 7);
}

TEST(Settings, TheLogNamesTheIdentifiersButNeverShowsThem) {
  testing_support::TestResources res;
  // Both switches are needed before the app starts: one sends the log to a file, the other turns
  // on the lines of the settings.
  res.write("content/variables.json", R"({"LogToFile": true, "Logging": {"SETTINGS": true}})");
  TestApp::Options o;
  o.resourceDir = res.path();
  TestApp t(o);
  // The identifiers reach the store by both routes, two from this file and two through set. The
  // push token is replaced on the way, so its old and new values must both stay out of the log.
  writeSettings(t, R"({"pushToken": "push-7f3a", "SellID": "sell-5521", "sounds": true})");
  auto& s = t.app().settings();
  EXPECT_EQ(s.get(Settings::sellIDKey), Json("sell-5521"));
  s.set(Settings::velkauidKey, "velka-0042");
  s.set(Settings::pushTokenKey, "push-8e4b");
  ASSERT_TRUE(s.save());
  EXPECT_EQ(Json::parse(stored(t))["VelkaUID"], "velka-0042") << "the file keeps the values";

  std::string path = t.app().utils().logFilePath();
  ASSERT_FALSE(path.empty());
  // The log path is a full path, but the read takes a name within the temporary folder, so only
  // the last part is passed on.
  std::string log = t.rt().files().read(std::filesystem::path(path).filename().string(), BaseDir::temporary).value_or("");
  for (const char* secret : {"push-7f3a", "push-8e4b", "sell-5521", "velka-0042"})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  // Shows that the settings were really logged, with the key names and the harmless "sounds" value
  // readable. An empty log would pass the loop above but not this one.
  for (const char* key : {"pushToken", "SellID", "VelkaUID", "<hidden>", "\"sounds\":true"})
    EXPECT_NE(log.find(key), std::string::npos) << key;
}

}  // namespace

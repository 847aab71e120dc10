/*
 * Checks small configuration files in the resource folder against what the game expects of them.
 * Each test reads its files afresh and shares no state with the others. The switches and the
 * version are read through the content_files helpers, which throw on an unreadable file and so
 * fail the test, while the profiles go through the engine's own loader.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "contentFiles.h"
#include "engine/screen.h"

using content_files::readJson;
using content_files::resourcePath;
using engine::Json;

// The shipped developer switches: every log category the game writes is listed and off (a
// missing one would be reported at run time), and no other switch is set.
TEST(DeveloperSwitches, ListEveryLogCategoryOffAndSetNoSwitch) {
  const Json j = readJson(resourcePath("content/variables.json"));
  ASSERT_TRUE(j.is_object());
  // With a single top-level key allowed, any switch beside "Logging" fails here.
  ASSERT_EQ(j.size(), 1u) << j.dump();
  const Json& logging = j.at("Logging");
  ASSERT_TRUE(logging.is_object());
  for (const char* c : {"ACT_IND", "ANIMATIONS", "FACEBOOK", "FACEBOOK_FRIEND", "FENNAL", "GAMEDATA",
                        "GAMESTATE", "GFX", "GLOBALWATCH", "GUEST", "JSON", "KESTRUN", "LOAD_TEST",
                        "NATIVE", "NETWORK", "ROUNDRESULT", "SETTINGS", "STORE", "STORYBOARD",
                        "TEXTURE", "TOUCH", "TOVA", "TRACKING"})
    EXPECT_TRUE(logging.contains(c)) << c;
  // Runs over the file's own entries, so a category missing from the list above must be off too.
  for (const auto& [category, on] : logging.items()) EXPECT_EQ(on, false) << category;
}

TEST(VersionFile, HoldsTheProjectVersionOnItsFirstLine) {
  const std::string text = content_files::readText(resourcePath("content/strings/version.txt"));
  const std::string first = text.substr(0, text.find('\n'));
  // regex_match has to cover the whole line: "1.2.3" passes, while "1.2" or "1.2.3 beta" fails.
  EXPECT_TRUE(std::regex_match(first, std::regex(R"(\d+\.\d+\.\d+)"))) << first;
}

TEST(DeviceProfiles, LoadWithTheirSizeFlavourAndInfo) {
  struct {
    const char* file;
    int width, height;
    const char* platform;
  } cases[] = {
      {"default.json", 640, 960, "ios"},
      {"android.json", 640, 960, "android"},
      {"640x1136.json", 640, 1136, "ios"},
  };
  for (const auto& c : cases) {
    // Adds the file name to any failure below, since the three cases share the same checks.
    SCOPED_TRACE(c.file);
    const auto p = engine::DeviceProfile::load(resourcePath(std::string("content/profiles/") + c.file));
    EXPECT_EQ(p.pixelWidth, c.width);
    EXPECT_EQ(p.pixelHeight, c.height);
    EXPECT_EQ(p.platform, c.platform);
    EXPECT_EQ(p.environment, "device");
    for (const char* k : {"Region", "PurchaseType", "ServerEnvironment"})
      EXPECT_TRUE(p.info.contains(k) && p.info.at(k).is_string()) << k;
    EXPECT_EQ(p.info.value("PurchaseType", ""), "free");
  }
}

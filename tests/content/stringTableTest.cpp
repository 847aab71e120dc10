#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "contentFiles.h"

using content_files::readJson;
using content_files::resourcePath;
using content_files::sourcePath;
using engine::Json;

namespace {

// Number of "%s" a text takes, with "%%" as a literal percent sign; nullopt when the text
// holds any other "%" sequence, which the game's formatting would reject or misread.
std::optional<int> placeholderCount(const std::string& text) {
  int n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 1 >= text.size()) return std::nullopt;
    char next = text[++i];
    if (next == 's') ++n;
    else if (next != '%') return std::nullopt;
  }
  return n;
}

struct TableCase {
  const char* fixtureName;  // section of the key fixture
  const char* path;         // the table as the game reads it, under the resource folder
};
const TableCase kTables[] = {
    {"eng_us", "content/strings/lang/eng_us.json"},
    {"temp", "content/strings/temp.json"},
};

const Json& keyFixture() {
  static const Json j = readJson(sourcePath("tests/content/fixtures/stringKeys.json"));
  return j;
}

const Json& table(const TableCase& t) {
  static std::map<std::string, Json> cache;
  auto it = cache.find(t.path);
  if (it == cache.end()) it = cache.emplace(t.path, readJson(resourcePath(t.path))).first;
  return it->second;
}

std::string text(const std::string& key) { return table(kTables[0]).at(key).get<std::string>(); }

}  // namespace

TEST(PlaceholderCount, CountsTextPlaceholdersAndRejectsOtherSequences) {
  struct {
    const char* text;
    std::optional<int> count;
  } cases[] = {
      {"GAME OVER", 0},  {"ROUND %s", 1}, {"%s is playing round %s", 2},
      {"Loading %s%%", 1}, {"100%%", 0},  {"100%", std::nullopt},
      {"%d tokens", std::nullopt}, {"%1$s", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(placeholderCount(c.text), c.count) << c.text;
}

TEST(StringTable, TablesAreFlatObjectsOfNonEmptyTexts) {
  for (const auto& t : kTables) {
    const Json& j = table(t);
    ASSERT_TRUE(j.is_object()) << t.path;
    for (const auto& [key, value] : j.items()) {
      ASSERT_TRUE(value.is_string()) << t.path << ": " << key;
      EXPECT_FALSE(value.get<std::string>().empty()) << t.path << ": " << key;
    }
  }
}

// Every key a screen reads has a text that takes exactly the values the screen passes, and
// the texts the game gives are used word for word.
TEST(StringTable, EveryListedKeyHasItsTextAndPlaceholders) {
  for (const auto& t : kTables) {
    const Json& j = table(t);
    for (const auto& [screen, entries] : keyFixture().at(t.fixtureName).items()) {
      for (const auto& e : entries) {
        const std::string key = e.at("key");
        SCOPED_TRACE(std::string(t.path) + " " + screen + ": " + key);
        ASSERT_TRUE(j.contains(key));
        const std::string value = j.at(key);
        EXPECT_EQ(placeholderCount(value), e.at("values").get<int>()) << value;
        if (e.contains("quoted")) {
          EXPECT_EQ(value, e.at("quoted").get<std::string>());
        }
      }
    }
  }
}

// A key in a table that no screen lists is a typo or a leftover; a key listed twice would let
// two screens disagree about its placeholders.
TEST(StringTable, TablesHoldOnlyListedKeysEachListedOnce) {
  for (const auto& t : kTables) {
    std::set<std::string> listed;
    for (const auto& [screen, entries] : keyFixture().at(t.fixtureName).items()) {
      for (const auto& e : entries) {
        EXPECT_TRUE(listed.insert(e.at("key").get<std::string>()).second) << "listed twice: " << e.at("key");
      }
    }
    for (const auto& [key, value] : table(t).items()) {
      EXPECT_TRUE(listed.count(key)) << t.path << ": " << key;
    }
  }
}

// Keys the game builds at run time from a stem and a suffix.
TEST(StringTable, ComposedKeysResolve) {
  const Json& j = table(kTables[0]);
  std::vector<std::string> keys;
  for (int row = 1; row <= 6; ++row) keys.push_back("Animation_Success" + std::to_string(row));
  for (const char* s : {"Win", "Loss", "Tie"}) keys.push_back(std::string("MainMenu_GameOver_Text1_") + s);
  for (const char* s : {"Win", "Win_Forfeit", "Loss", "Loss_Forfeit", "Tie"})
    keys.push_back(std::string("MainMenu_GameOver_Text2_") + s);
  for (const char* p : {"iOS", "Android"}) keys.push_back(std::string("EULA_") + p);
  for (const auto& k : keys) EXPECT_TRUE(j.contains(k)) << k;
  for (const char* p : {"iOS", "Android"}) {
    EXPECT_EQ(text(std::string("EULA_") + p).rfind("https://", 0), 0u) << p;
  }
}

// The first rules page draws fixed marks: letters 1 and 5 in place, 2 and 4 not in the word,
// 3 in the word elsewhere. The two tutorial words must produce exactly those marks.
TEST(StringTable, TutorialWordsFitThePageMarks) {
  const std::string guess = text("Tutorial_Screen_GuessWord");
  const std::string hunted = text("Tutorial_Screen_SearchedWord");
  for (const auto& w : {guess, hunted}) {
    ASSERT_EQ(w.size(), 5u) << w;
    for (char c : w) ASSERT_TRUE(c >= 'A' && c <= 'Z') << w;
  }
  EXPECT_EQ(guess[0], hunted[0]);
  EXPECT_EQ(guess[4], hunted[4]);
  EXPECT_EQ(hunted.find(guess[1]), std::string::npos);
  EXPECT_EQ(hunted.find(guess[3]), std::string::npos);
  EXPECT_NE(guess[2], hunted[2]);
  EXPECT_NE(hunted.find(guess[2]), std::string::npos);
}

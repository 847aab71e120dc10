/*
 * Tests the filling of text patterns and the language table that texts are looked up in.
 * formatText replaces each %s in turn, and hal.format does the same for a pattern found by its
 * key. A key that is missing gives an empty result, and a language that fails to load leaves the
 * current one in use.
 */
#include <gtest/gtest.h>

#include "app.h"
#include "lang/formatText.h"
#include "lang/hal.h"
#include "plugins/nativeWrapper.h"
#include "support/testApp.h"

namespace {

using testing_support::TestApp;
using testing_support::TestResources;

struct FormatCase {
  const char* pattern;
  std::vector<std::string> values;
  const char* expected;
};

class Formatting : public ::testing::TestWithParam<FormatCase> {};

// Values are inserted once and not scanned again. In "%s%%s" the doubled sign becomes a plain %,
// leaving "x%s"; a placeholder without a value becomes empty.
TEST_P(Formatting, FillsPlaceholdersWithoutReadingValuesAsPatterns) {
  const auto& c = GetParam();
  EXPECT_EQ(game::formatText(c.pattern, c.values), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Formatting,
    ::testing::Values(FormatCase{"ROUND %s", {"2"}, "ROUND 2"},
                      FormatCase{"100%% sure, %s", {"Ann"}, "100% sure, Ann"},
                      FormatCase{"%s and %s", {"%s", "b"}, "%s and b"},  // a value holding %s stays as it is
                      FormatCase{"%s%%s", {"x"}, "x%s"},
                      FormatCase{"%d stays, %", {"x"}, "%d stays, %"},
                      FormatCase{"%s-%s", {"only"}, "only-"},
                      FormatCase{"no placeholders", {"x"}, "no placeholders"}));

TEST(Formatting, NumbersAndTextsAsValues) {
  EXPECT_EQ(game::formatText("%s of %s at %s", 3, std::string("15"), 2.5), "3 of 15 at 2.5");
}

TestResources withTables() {
  TestResources res;
  res.write("content/strings/lang/eng_us.json", R"({"RoundResults_Title": "ROUND %s", "Count": 3})");
  // Valid JSON but a list, so this language has a file and still cannot be loaded.
  res.write("content/strings/lang/fra_fr.json", R"(["not", "a", "table"])");
  return res;
}

TEST(Hal, LanguageIsEmptyBeforeInitAndKeptWhenAnotherCannotLoad) {
  auto res = withTables();
  TestApp::Options o;
  o.resourceDir = res.path();
  // Keeps the app from starting up, so the state before hal.init() can be seen.
  o.start = false;
  TestApp t(o);
  t.app().nativeWrapper().init();
  auto& hal = t.app().hal();
  EXPECT_EQ(hal.getLanguage(), "");
  EXPECT_FALSE(hal.get("RoundResults_Title"));
  hal.init();
  EXPECT_EQ(hal.getLanguage(), "eng_us");
  EXPECT_EQ(hal.get("RoundResults_Title"), "ROUND %s");
  EXPECT_EQ(hal.format("RoundResults_Title", 2), "ROUND 2");
  EXPECT_FALSE(hal.get("Count"));  // not a text
  EXPECT_FALSE(hal.get("Missing_Key"));
  EXPECT_FALSE(hal.format("Missing_Key", 2));

  // Each failure is reported and must leave both the language name and its texts unchanged.
  for (const char* bad : {"fra_fr", "deu_de", "../eng_us", ""}) {
    t.clearErrors();
    EXPECT_FALSE(hal.setLanguage(bad)) << bad;
    EXPECT_TRUE(t.hasError("hal: cannot load the language")) << bad;
    EXPECT_EQ(hal.getLanguage(), "eng_us");
    EXPECT_EQ(hal.get("RoundResults_Title"), "ROUND %s");
  }
}

}  // namespace

namespace {

// Uses the default resources instead of the small tables above.
TEST(Hal, TheShippedEnglishTableIsLoadedAtStart) {
  testing_support::TestApp t;
  EXPECT_EQ(t.app().hal().getLanguage(), "eng_us");
  EXPECT_EQ(t.app().hal().format("RoundResults_Title", 2), "ROUND 2");
  EXPECT_TRUE(t.errorLines().empty());
}

}  // namespace

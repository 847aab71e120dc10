/*
 * Checks text, URL, number and lookup helpers of Utils against fixed inputs and exact results. The
 * helpers called on Utils itself need no app, while those that read language texts, the platform,
 * the server address or the native side go through the utils() of a TestApp. Each such app is
 * built with the profile or resources that its case depends on, so a case that needs another
 * platform needs another app. Absent, malformed and out-of-range inputs are part of the expected
 * behaviour here, next to the ordinary ones.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app.h"
#include "plugins/nativeWrapper.h"
#include "startup/utils.h"
#include "support/testApp.h"

using game::Utils;
using testing_support::TestApp;
using testing_support::TestResources;

namespace {

// Each text gets its own prefix ("1m" for one minute, "m" for minutes), so a result shows both
// which key was chosen and which number was filled in. The options are taken by value and their
// resourceDir is overwritten, so the app reads the strings written here.
std::unique_ptr<TestApp> appWithTimeTexts(TestResources& res, TestApp::Options o = {}) {
  res.write("content/strings/lang/eng_us.json", R"({
    "MainMenu_TimeSince_LessThanOneMinute": "s%s", "MainMenu_TimeSince_OneMinute": "1m%s",
    "MainMenu_TimeSince_Minutes": "m%s", "MainMenu_TimeSince_OneHour": "1h%s",
    "MainMenu_TimeSince_Hours": "h%s", "MainMenu_TimeSince_OneDay": "1d%s", "MainMenu_TimeSince_Days": "d%s"})");
  o.resourceDir = res.path();
  return std::make_unique<TestApp>(o);
}

// Every upper limit belongs to the smaller unit: 60 is still seconds and 3600 is still 60 minutes.
// The singular text covers everything above one unit up to and including two, so 61 gives "1m1"
// and 120 gives "1m2", and the plural starts at 121 with 121 / 60 rounded down to 2. Huge inputs
// end at 11574074074 days, which is 1e15 / 86400 rounded down.
TEST(UtilsText, TimeStringBoundaries) {
  TestResources res;
  auto t = appWithTimeTexts(res);
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {
      {60, "s60"},   {61, "1m1"},    {120, "1m2"},   {121, "m2"},    {3600, "m60"},   {3601, "1h1"},  {7200, "1h2"},
      {7201, "h2"},  {86400, "h24"}, {86401, "1d1"}, {172800, "1d2"}, {172801, "d2"}, {0, "s0"},      {-5.5, "s0"},
      // Not a number, a time ahead of the clock and a huge count stay defined.
      {std::nan(""), "s0"}, {-1e300, "s0"}, {1e300, "d11574074074"}, {INFINITY, "d11574074074"},
  };
  for (const auto& c : cases) EXPECT_EQ(t->app().utils().getTimeString(c.seconds), c.text) << c.seconds;
}

// A text over the limit keeps limit - 2 characters and gets three dots, so the result is one
// character longer than the limit: with 6, "abcdefghi" keeps 4 and becomes 7 long. A text of
// exactly the limit stays whole.
TEST(UtilsText, TrimsCountCharactersNotBytes) {
  EXPECT_EQ(Utils::trimString("abcdefghi", 6), "abcd...");
  EXPECT_EQ(Utils::trimString("abcd", 6), "abcd");
  // "Zoë Brontë" is 10 characters in 12 bytes; cuts never split the ë.
  EXPECT_EQ(Utils::trimString("Zoë Brontë", 10), "Zoë Brontë");
  EXPECT_EQ(Utils::trimString("Zoë Brontë", 9), "Zoë Bro...");
  EXPECT_EQ(Utils::trimString("ëëëëëëë", 4), "ëë...");
  EXPECT_EQ(Utils::characterCount("Zoë"), 3u);

  // The second half trims by drawn width instead of by count, which needs real text objects and so
  // a running app.
  TestApp t;
  engine::Text::Options o;
  o.text = "Zoë Brontë-Åkerlund";
  o.fontSize = 14;
  auto text = t.rt().newText(nullptr, o);
  double full = text->width();
  Utils::trimDisplayTextToLength(*text, full + 1);  // narrower than the maximum: unchanged
  EXPECT_EQ(text->text(), o.text);
  // The maximum lies between the widths of the first 8 and 9 characters.
  auto probe = t.rt().newText(nullptr, o);
  // The probe measures prefixes in the same font and size as the text under test, so no pixel
  // widths have to be written down here.
  probe->setText(Utils::firstCharacters(o.text, 8));
  double w8 = probe->width();
  probe->setText(Utils::firstCharacters(o.text, 9));
  double w9 = probe->width();
  // The midpoint separates 8 characters from 9 only if the ninth adds width, so the test stops
  // here when it does not.
  ASSERT_LT(w8, w9);
  // Nine characters are the first count too wide, and the outcome is the same as trimString gives
  // for a limit of 9: seven characters and the dots.
  Utils::trimDisplayTextToLength(*text, (w8 + w9) / 2);
  EXPECT_EQ(text->text(), "Zoë Bro...");
}

// A first word ends at the first character that is not part of a word, such as the dot in "J.
// Smith", yet the two-byte ë does not end it. A last word is whatever follows the last space, so a
// trailing space gives an empty string and a text without spaces comes back whole.
TEST(UtilsText, WordsLettersAndSuffixes) {
  EXPECT_EQ(Utils::getFirstWord("Zoë"), "Zoë");
  EXPECT_EQ(Utils::getFirstWord("J. Smith"), "J");
  EXPECT_EQ(Utils::getFirstWord("Anna Lee"), "Anna");
  TestApp t;
  auto& u = t.app().utils();
  EXPECT_EQ(u.getLastWord(std::string("a b c")), "c");
  EXPECT_EQ(u.getLastWord(std::string("a b ")), "");
  EXPECT_EQ(u.getLastWord(std::string("abc")), "abc");
  // An absent string comes back absent and also raises an alert, which is why this helper is
  // called on an app's utils.
  EXPECT_EQ(u.getLastWord(std::nullopt), std::nullopt);
  ASSERT_TRUE(t.engine().currentAlert());
  EXPECT_EQ(t.engine().currentAlert()->message, "Can't get the last word of a nil string");
  EXPECT_EQ(Utils::letterCount("E", "EERIE"), 3);
  EXPECT_EQ(Utils::letterCount("Z", "EERIE"), 0);
  EXPECT_TRUE(Utils::isAsciiLetter("q"));
  EXPECT_TRUE(Utils::isAsciiLetter("Q"));
  EXPECT_FALSE(Utils::isAsciiLetter("é"));
  EXPECT_FALSE(Utils::isAsciiLetter("1"));
  EXPECT_TRUE(Utils::stringEndsWith("www.example.com", ".com"));
  EXPECT_FALSE(Utils::stringEndsWith("abcabc", "abc"));  // the first occurrence does not end it
  EXPECT_FALSE(Utils::stringEndsWith("abc", "x"));
}

TEST(UtilsText, UrlAndReceiptEncoding) {
  EXPECT_EQ(*Utils::url_encode(std::string("a b&c")), "a+b%26c");
  // A line feed is sent as CR LF, and the ë as its two UTF-8 bytes C3 AB, each escaped by itself.
  EXPECT_EQ(*Utils::url_encode(std::string("line\nnext ë")), "line%0D%0Anext+%C3%AB");
  EXPECT_EQ(*Utils::url_decode(std::string("a+b%26c")), "a b&c");
  // Hex digits are read in either case and CR LF folds back to a single line feed. An escape with
  // wrong digits (%zz) or cut short at the end (%4) stays as it was written.
  EXPECT_EQ(*Utils::url_decode(std::string("%2B%2b%0D%0A%zz%4")), "++\n%zz%4");
  EXPECT_EQ(Utils::url_encode(std::nullopt), std::nullopt);
  EXPECT_EQ(Utils::url_decode(std::nullopt), std::nullopt);
  // The round trip holds for a bare line feed because encoding widens it and decoding narrows it
  // again, and for literal % and + because both are escaped first.
  for (std::string s : {"x y\nz%+é", "", "100%"}) EXPECT_EQ(*Utils::url_decode(*Utils::url_encode(s)), s);

  // Brackets and spaces are dropped, and each pair of hex digits gets a percent sign with its
  // letter case kept.
  EXPECT_EQ(Utils::encodeReceipt("<0a1b 2c3d>"), "%0a%1b%2c%3d");
  EXPECT_EQ(Utils::encodeReceipt("<0a1b 2c3d"), "%0a%1b%2c");  // the last pair needs the bracket after it
  EXPECT_EQ(Utils::encodeReceipt("<DEADbeef>"), "%DE%AD%be%ef");
  EXPECT_EQ(Utils::encodeReceipt(""), "");
}

TEST(UtilsText, NumbersAndModuleFiles) {
  EXPECT_DOUBLE_EQ(Utils::roundTwoDigits(0.129), 0.12);
  EXPECT_DOUBLE_EQ(Utils::roundTwoDigits(-0.001), -0.01);
  EXPECT_DOUBLE_EQ(Utils::roundTwoDigits(1.999), 1.99);
  EXPECT_DOUBLE_EQ(Utils::roundTwoDigits(0.29), 0.29);
  // Never above x: the result is the largest hundredth not above it, exactly.
  for (double x : {0.29, 0.57, 1.15, 2.675, 0.1 + 0.2, 0.99999999, 1e-9, -0.29, 123456.789, 0.0}) {
    double r = Utils::roundTwoDigits(x);
    EXPECT_LE(r, x) << x;
    // With the check before it, this pins the result to the one hundredth that lies at or just
    // below x.
    EXPECT_GT(r + 0.01, x) << x;
    // Exact comparison on purpose: the result must be the very double that dividing a whole number
    // by 100 gives, with no leftover error from subtraction.
    EXPECT_EQ(r, std::round(r * 100) / 100) << x;
  }
  EXPECT_DOUBLE_EQ(Utils::roundTwoDigits(0.99999999), 0.99);
  // Without the native extension there is no disk to ask, and the answer is a fixed 10.
  TestApp noExt(TestApp::Options{.profile = {}, .resourceDir = TINDRAL_RESOURCE_DIR, .start = true, .nativeExtension = false});
  EXPECT_DOUBLE_EQ(noExt.app().utils().getDiskFreeSizeInMegabytes(), 10);
  // Dots separate directories, while hyphens and digits pass through unchanged.
  EXPECT_EQ(Utils::moduleFile("content.layouts.gameSceneLayout-640x1136", ".json"),
            "content/layouts/gameSceneLayout-640x1136.json");
  // An empty part, a slash or a space makes the whole name invalid, and the answer is an empty
  // string instead of a partly converted path.
  for (const char* bad : {"", "a..b", ".a", "a.", "a/b", "../x", "a.b c"}) EXPECT_EQ(Utils::moduleFile(bad, ".json"), "") << bad;
}

// The object's description has the form class name, "@", hash. A match needs the android platform,
// an object that is present and a name that reaches right up to the "@", so a mere package prefix
// fails.
TEST(UtilsText, IsJavaTypeOnlyForAndroidNativeObjects) {
  const Utils::NativeObject error{"com.tova.sdk.Error@1f2e"};
  struct Case {
    const char* profile;
    const Utils::NativeObject* object;
    const char* className;
    bool expected;
  } cases[] = {
      {"android", &error, "com.tova.sdk.Error", true},
      {"android", &error, "com.tova.sdk", false},  // the class name must end at the "@"
      {"android", nullptr, "com.tova.sdk.Error", false},
      {"ios", &error, "com.tova.sdk.Error", false},
  };
  for (const auto& c : cases) {
    // The platform is part of the profile an app is built with, hence a new app for each row.
    TestApp::Options o;
    o.profile.platform = c.profile;
    TestApp t(o);
    EXPECT_EQ(t.app().utils().isJavaType(c.object, c.className), c.expected) << c.profile << " " << c.className;
  }
}

TEST(UtilsText, UrlSwitches) {
  TestApp t;  // no region from the desktop extension stand-in unless its profile says so
  auto& u = t.app().utils();
  std::string platform = t.app().utils().replaceURLSwitches("[platform]");
  EXPECT_TRUE(platform == "ios" || platform == "android");
  // Known names are replaced, while an unknown name, empty brackets and a bracket that is never
  // closed stay in the text.
  EXPECT_EQ(u.replaceURLSwitches("content/x-[lang]-[other]-[].json [lang"), "content/x-eng_us-[other]-[].json [lang");
  // The client, made at start-up, tells where the game server is.
  EXPECT_EQ(u.replaceURLSwitches("[serverurl]redirector"), "https://127.0.0.1:8443/redirector");
  // The address ends in a slash and the template adds none, so a provider must supply that slash
  // itself.
  u.setServerURLProvider([] { return std::string("https://game.example/"); });
  EXPECT_EQ(u.replaceURLSwitches("[serverurl]redirector/update[purchaseType]"),
            "https://game.example/redirector/update" + t.app().nativeWrapper().getPurchaseType());
  EXPECT_EQ(u.replaceURLSwitches("[Lang]"), "[Lang]");  // names are compared exactly

  engine::DeviceProfile android;
  android.platform = "android";
  TestApp a(TestApp::Options{.profile = android, .resourceDir = TINDRAL_RESOURCE_DIR, .start = true, .nativeExtension = false});
  // With no native extension to ask, zone and purchase type take the values na and free.
  EXPECT_EQ(a.app().utils().replaceURLSwitches("[platform]/[zone]/[purchaseType]"), "android/na/free");
}

}  // namespace

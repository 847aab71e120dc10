#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contentFiles.h"
#include "engine/fontService.h"
#include "lang/formatText.h"

using content_files::readJson;
using engine::Json;

// Texts written for the string table stay inside the boxes their screens draw them in, in the
// fonts the game uses on this system. One-line texts must fit the width; boxed texts must wrap
// into the box's height.
TEST(TextFit, WrittenTextsFitTheirBoxes) {
  const Json fits = readJson(content_files::sourcePath("tests/content/fixtures/textFits.json"));
  const Json table = readJson(content_files::resourcePath("content/strings/lang/eng_us.json"));
  engine::FontService fontService;
  for (const auto& [name, file] : fits.at("fonts").items())
    fontService.registerFont(name, "/usr/share/fonts/truetype/dejavu/" + file.get<std::string>());

  for (const auto& t : fits.at("texts")) {
    const std::string key = t.at("key");
    SCOPED_TRACE(t.at("screen").get<std::string>() + ": " + key);
    ASSERT_TRUE(table.contains(key));
    const std::string text =
        game::formatText(table.at(key).get<std::string>(), t.value("values", std::vector<std::string>{}));
    const std::string font = t.at("font");
    const double size = t.at("size"), width = t.at("width");
    if (t.contains("height")) {
      const auto lines = fontService.wrap(text, font, size, width);
      for (const auto& l : lines) EXPECT_LE(fontService.measure(l, font, size), width) << l;
      EXPECT_LE(lines.size() * fontService.lineHeight(font, size), t.at("height").get<double>())
          << lines.size() << " lines: " << text;
    } else {
      EXPECT_LE(fontService.measure(text, font, size), width) << text;
    }
  }
}

// The game screen's animated texts grow as they float (the big text to 2.2 times its size,
// the small score texts to twice theirs): at their largest they must still fit the 320-unit
// content width, or they run past both screen edges.
TEST(TextFit, AnimatedTextsFitTheScreenAtTheirLargestScale) {
  const Json fits = readJson(content_files::sourcePath("tests/content/fixtures/textFits.json"));
  const Json table = readJson(content_files::resourcePath("content/strings/lang/eng_us.json"));
  engine::FontService fontService;
  for (const auto& [name, file] : fits.at("fonts").items())
    fontService.registerFont(name, "/usr/share/fonts/truetype/dejavu/" + file.get<std::string>());
  constexpr double kContentWidth = 320;
  struct Case {
    const char* key;  // a string-table key, or the text itself when the table has no such key
    const char* font;
    double size, largestScale;
  };
  std::vector<Case> cases;
  for (const char* key : {"Animation_Success1", "Animation_Success2", "Animation_Success3", "Animation_Success4",
                          "Animation_Success5", "Animation_Success6", "Animation_Fail", "Animation_Skip",
                          "Animation_RoundOver", "Animation_InvalidWord"})
    cases.push_back({key, "hvnFontHeavy", 26, 1 + 0.65 + 0.55});  // bigTextFloat
  cases.push_back({"Animation_LastTry", "hvnFontHeavy", 28, 1});     // vanishes, never grows
  cases.push_back({"Animation_RightWord", "hvnFontHeavy", 16, 1});
  cases.push_back({"300", "hvnFontHeavy", 12, 1 + 0.8 + 0.2});  // smallTextFloat on the largest row score
  for (const auto& c : cases) {
    const std::string text = table.contains(c.key) ? table.at(c.key).get<std::string>() : c.key;
    const double width = fontService.measure(text, c.font, c.size) * c.largestScale;
    EXPECT_LE(width, kContentWidth) << c.key << " \"" << text << "\" is " << width << " units wide at its largest";
  }
}

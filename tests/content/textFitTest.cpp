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

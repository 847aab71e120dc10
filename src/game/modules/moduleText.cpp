/*
 * Creates the texts of the module popups and makes them fit the space they have. The fitting
 * functions build on one another: shrinking the font comes first, and cutting with "..." is the
 * last resort. They change the text passed in and read its current width and font size, so the
 * result depends on the state it arrives in.
 */
#include "modules/moduleText.h"

#include <algorithm>

#include "app.h"
#include "startup/utils.h"

namespace game {

std::shared_ptr<engine::Text> moduleText(engine::Group& parent, const std::string& text, const std::string& font,
                                         double size, const std::optional<ColorList>& color, double boxWidth,
                                         double boxHeight) {
  App& a = app();
  engine::Text::Options o;
  o.text = text;
  o.font = font;
  o.fontSize = size;
  o.boxWidth = boxWidth;
  o.boxHeight = boxHeight;
  auto t = engine::Text::create(&parent, a.rt().fontsPtr(), o);
  if (color) a.utils().setTextColor(t, *color);
  return t;
}

// Scales the size by the overshoot with 2% to spare: at size 20, width 200 and limit 100 it sets
// 9.8. The width is measured again for up to four passes, since glyph widths need not scale
// exactly with the size.
void fitTextWidth(engine::Text& text, double maxWidth, double minSize) {
  if (maxWidth <= 0) return;
  for (int i = 0; i < 4 && text.width() > maxWidth && text.options().fontSize > minSize; ++i) {
    const double size = std::max(minSize, text.options().fontSize * maxWidth / text.width() * 0.98);
    text.setFont(text.options().font, size);
  }
}

// The floor comes from the size at the call, so a second call on a shrunk text lowers it again: 20
// gives 12, then 12 gives 7.2.
void fitTextToSlot(engine::Text& text, double width, double minShare) {
  fitTextWidth(text, width, minShare * text.options().fontSize);
  Utils::trimDisplayTextToLength(text, width);
}

void cutTextToWidth(engine::Text& text, double maxWidth) {
  if (text.width() <= maxWidth) return;
  const std::string value = text.text();
  const engine::ReferencePoint rp = text.referencePoint();
  const double x = text.x, y = text.y;
  std::size_t n = Utils::characterCount(value);
  // Each try cuts the saved original, so dots do not pile up. At n = 0 the bare "..." stays, even
  // if too wide.
  while (n > 0 && text.width() > maxWidth) {
    --n;
    text.setText(Utils::firstCharacters(value, n) + "...");
  }
  text.setReferencePoint(rp);
  text.x = x;
  text.y = y;
}

std::size_t fitTextLines(engine::Text& text, double maxWidth, double minSize, const std::vector<double>& wrapSizes,
                         std::size_t maxLines) {
  fitTextWidth(text, maxWidth, minSize);
  if (text.width() <= maxWidth) return 1;
  const std::string font = text.options().font;
  const engine::ReferencePoint rp = text.referencePoint();
  const double x = text.x, y = text.y;
  auto keepPlace = [&] {
    text.setReferencePoint(rp);
    text.x = x;
    text.y = y;
  };
  for (double size : wrapSizes) {
    text.setFont(font, size);
    text.setBox(maxWidth, 0);
    bool fits = text.lines().size() <= maxLines;
    // A single word wider than the box can pass the line count, so the line widths are checked
    // too.
    for (double w : text.lineWidths()) fits = fits && w <= maxWidth;
    if (fits) {
      keepPlace();
      return text.lines().size();
    }
  }
  // Back to one line for the cut, which works at the last wrap size tried.
  text.setBox(0, 0);
  keepPlace();
  cutTextToWidth(text, maxWidth);
  return 1;
}

void addReadingRim(engine::Text& text, engine::Color rim, double width) {
  text.outline = engine::TextOutline{rim, width};
}

}  // namespace game

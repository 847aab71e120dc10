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

void fitTextWidth(engine::Text& text, double maxWidth, double minSize) {
  if (maxWidth <= 0) return;
  for (int i = 0; i < 4 && text.width() > maxWidth && text.options().fontSize > minSize; ++i) {
    const double size = std::max(minSize, text.options().fontSize * maxWidth / text.width() * 0.98);
    text.setFont(text.options().font, size);
  }
}

void fitTextToSlot(engine::Text& text, double width, double minShare) {
  fitTextWidth(text, width, minShare * text.options().fontSize);
  Utils::trimDisplayTextToLength(text, width);
}

void addReadingRim(engine::Text& text, engine::Color rim, double width) {
  text.outline = engine::TextOutline{rim, width};
}

}  // namespace game

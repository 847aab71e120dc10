#pragma once
#include <string>
#include <vector>

#include "engine/overlays/htmlText.h"

namespace engine {

class FontService;

// A page broken into lines of a given width: each line holds pieces of one style.
struct PagePiece {
  std::string text;
  std::string href;
  bool bold = false;
  double x = 0, width = 0;
};
struct PageLine {
  double y = 0;  // top, from the top of the page
  double size = 0;  // font size
  std::vector<PagePiece> pieces;
};
struct PageLayout {
  std::vector<PageLine> lines;
  double height = 0;
  double lineHeight(const PageLine& l) const { return l.size * 1.25; }
};

// `regular` and `bold` are font names of `fonts`; `size` the body text size.
PageLayout layoutPage(const HtmlPage& page, FontService& fonts, const std::string& regular,
                      const std::string& bold, double size, double width);

// The link at a point of the page (page coordinates), or empty.
std::string linkAt(const PageLayout& layout, double x, double y);

}  // namespace engine

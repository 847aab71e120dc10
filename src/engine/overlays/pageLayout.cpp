#include "engine/overlays/pageLayout.h"

#include "engine/fontService.h"

namespace engine {

namespace {
struct Word {
  std::string text;
  std::string href;
  bool bold;
  bool spaceBefore;
};

std::vector<Word> words(const HtmlBlock& b) {
  std::vector<Word> out;
  bool space = false;
  for (const auto& run : b.runs) {
    std::string cur;
    for (char c : run.text) {
      if (c == ' ') {
        if (!cur.empty()) out.push_back({cur, run.href, run.bold, space});
        if (!cur.empty() || !out.empty()) space = true;
        cur.clear();
        continue;
      }
      cur += c;
    }
    if (!cur.empty()) {
      out.push_back({cur, run.href, run.bold, space});
      space = false;
    }
  }
  return out;
}
}  // namespace

PageLayout layoutPage(const HtmlPage& page, FontService& fonts, const std::string& regular,
                      const std::string& bold, double size, double width) {
  PageLayout out;
  double y = 0;
  for (const auto& block : page.blocks) {
    double s = block.heading ? size * (block.heading <= 2 ? 1.4 : 1.15) : size;
    bool allBold = block.heading > 0;
    double lh = s * 1.25;
    auto ws = words(block);
    if (ws.empty()) {  // an empty block is a blank line
      y += lh * 0.5;
      continue;
    }
    double indent = block.listItem ? s : 0;
    PageLine line{y, s, {}};
    double x = indent;
    if (block.listItem) line.pieces.push_back({"\xE2\x80\xA2", "", false, 0, fonts.measure("\xE2\x80\xA2", regular, s)});
    for (const auto& w : ws) {
      bool b = allBold || w.bold;
      const std::string& font = b ? bold : regular;
      double ww = fonts.measure(w.text, font, s);
      double sp = w.spaceBefore && x > indent ? fonts.measure(" ", font, s) : 0;
      if (x > indent && x + sp + ww > width) {
        out.lines.push_back(std::move(line));
        y += lh;
        line = PageLine{y, s, {}};
        x = indent;
        sp = 0;
      }
      // Extend the last piece when the style is the same, so a line is a few pieces.
      if (!line.pieces.empty() && line.pieces.back().href == w.href && line.pieces.back().bold == b &&
          line.pieces.back().x + line.pieces.back().width + 0.01 >= x) {
        auto& p = line.pieces.back();
        p.text += (sp > 0 ? " " : "") + w.text;
        p.width = fonts.measure(p.text, font, s);
        x = p.x + p.width;
      } else {
        line.pieces.push_back({w.text, w.href, b, x + sp, ww});
        x += sp + ww;
      }
    }
    out.lines.push_back(std::move(line));
    y += lh * 1.4;
  }
  out.height = y;
  return out;
}

std::string linkAt(const PageLayout& layout, double x, double y) {
  for (const auto& l : layout.lines) {
    if (y < l.y || y > l.y + layout.lineHeight(l)) continue;
    for (const auto& p : l.pieces)
      if (!p.href.empty() && x >= p.x && x <= p.x + p.width) return p.href;
  }
  return "";
}

}  // namespace engine

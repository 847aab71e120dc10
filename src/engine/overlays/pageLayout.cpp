#include "engine/overlays/pageLayout.h"

#include <unordered_map>

#include "engine/fontService.h"

namespace engine {

namespace {
// A page repeats its words: each word, font and size is measured once per layout.
class Measurer {
 public:
  explicit Measurer(FontService& fonts) : fonts_(fonts) {}
  double operator()(const std::string& text, const std::string& font, double size) {
    std::string key = font;
    key += '\0';
    key += std::to_string(size);
    key += '\0';
    key += text;
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    double w = fonts_.measure(text, font, size);
    cache_.emplace(std::move(key), w);
    return w;
  }

 private:
  FontService& fonts_;
  std::unordered_map<std::string, double> cache_;
};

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
  Measurer measure(fonts);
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
    if (block.listItem) line.pieces.push_back({"\xE2\x80\xA2", "", false, 0, measure("\xE2\x80\xA2", regular, s)});
    for (const auto& w : ws) {
      bool b = allBold || w.bold;
      const std::string& font = b ? bold : regular;
      double ww = measure(w.text, font, s);
      double sp = w.spaceBefore && x > indent ? measure(" ", font, s) : 0;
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
        // The piece grows by the space and the word as measured alone: measuring the whole
        // piece again would make a line cost the square of its words.
        p.text += (sp > 0 ? " " : "") + w.text;
        x += sp + ww;
        p.width = x - p.x;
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

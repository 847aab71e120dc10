#include "engine/overlays/pageLayout.h"

#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/fontService.h"

namespace engine {

namespace {
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A page repeats its words: each word is measured once per font and size in a layout. The
// widths of one font and size stand in a table of their own, looked up by the word alone.
class Measurer {
 public:
  explicit Measurer(FontService& fonts) : fonts_(fonts) {}
  class Style {
   public:
    double operator()(std::string_view text) {
      auto it = widths_.find(text);
      if (it != widths_.end()) return it->second;
      std::string key(text);
      double w = fonts_->measure(key, font_, size_);
      widths_.emplace(std::move(key), w);
      return w;
    }

   private:
    friend class Measurer;
    FontService* fonts_ = nullptr;
    std::string font_;
    double size_ = 0;
    std::unordered_map<std::string, double, TextHash, std::equal_to<>> widths_;
  };
  Style& style(const std::string& font, double size) {
    for (auto& s : styles_)
      if (s->size_ == size && s->font_ == font) return *s;
    auto s = std::make_unique<Style>();
    s->fonts_ = &fonts_;
    s->font_ = font;
    s->size_ = size;
    styles_.push_back(std::move(s));
    return *styles_.back();
  }

 private:
  FontService& fonts_;
  std::vector<std::unique_ptr<Style>> styles_;
};

// Calls `word(text, run, spaceBefore)` for each word of the block's runs, in order.
template <class F>
void forEachWord(const HtmlBlock& b, F&& word) {
  bool space = false, any = false;
  for (const auto& run : b.runs) {
    std::string_view t = run.text;
    std::size_t i = 0;
    while (i < t.size()) {
      std::size_t sp = t.find(' ', i);
      if (sp == std::string_view::npos) sp = t.size();
      if (sp > i) {
        word(t.substr(i, sp - i), run, space);
        any = true;
        space = false;
      }
      if (sp < t.size() && any) space = true;
      i = sp + 1;
    }
  }
}
}  // namespace

PageLayout layoutPage(const HtmlPage& page, FontService& fonts, const std::string& regular,
                      const std::string& bold, double size, double width) {
  PageLayout out;
  Measurer measurer(fonts);
  double y = 0;
  for (const auto& block : page.blocks) {
    double s = block.heading ? size * (block.heading <= 2 ? 1.4 : 1.15) : size;
    bool allBold = block.heading > 0;
    double lh = s * 1.25;
    Measurer::Style& plainWidth = measurer.style(regular, s);
    Measurer::Style& boldWidth = measurer.style(bold, s);
    const double plainSpace = plainWidth(" "), boldSpace = boldWidth(" ");
    double indent = block.listItem ? s : 0;
    PageLine line{y, s, {}};
    double x = indent;
    bool any = false;
    if (block.listItem) line.pieces.push_back({"\xE2\x80\xA2", "", false, 0, plainWidth("\xE2\x80\xA2")});
    forEachWord(block, [&](std::string_view w, const HtmlRun& run, bool spaceBefore) {
      any = true;
      bool b = allBold || run.bold;
      double ww = (b ? boldWidth : plainWidth)(w);
      double sp = spaceBefore && x > indent ? (b ? boldSpace : plainSpace) : 0;
      if (x > indent && x + sp + ww > width) {
        out.lines.push_back(std::move(line));
        y += lh;
        line = PageLine{y, s, {}};
        x = indent;
        sp = 0;
      }
      // Extend the last piece when the style is the same, so a line is a few pieces.
      if (!line.pieces.empty() && line.pieces.back().bold == b && line.pieces.back().href == run.href &&
          line.pieces.back().x + line.pieces.back().width + 0.01 >= x) {
        auto& p = line.pieces.back();
        // The piece grows by the space and the word as measured alone: measuring the whole
        // piece again would make a line cost the square of its words.
        if (sp > 0) p.text += ' ';
        p.text += w;
        x += sp + ww;
        p.width = x - p.x;
      } else {
        line.pieces.push_back({std::string(w), run.href, b, x + sp, ww});
        x += sp + ww;
      }
    });
    if (!any) {  // an empty block is a blank line
      y += lh * 0.5;
      continue;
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

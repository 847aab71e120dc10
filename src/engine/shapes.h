#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/displayObject.h"

namespace engine {

class Group;
class FontService;
class ImageCache;

// A leaf with a width and height: its geometry is [0,w] x [0,h]; the reference point is centred.
class SizedObject : public DisplayObject {
 public:
  double width() const override { return w_; }
  double height() const override { return h_; }
  void setSize(double w, double h) {
    if (w == w_ && h == h_) return;
    w_ = w;
    h_ = h;
    markDisplayChanged();
  }
  Bounds localBounds() const override {
    Bounds b;
    b.add(Point{0, 0});
    b.add(Point{w_, h_});
    return b;
  }

 protected:
  double w_ = 0, h_ = 0;
};

class Rect : public SizedObject {
 public:
  // A rect whose top-left corner is at (left, top) in the parent.
  static std::shared_ptr<Rect> create(Group* parent, double left, double top, double w, double h,
                                      double cornerRadius = 0);
  Kind kind() const override { return Kind::Rect; }
  Tracked<Color> fill = Color{1, 1, 1, 1};
  Tracked<std::optional<Color>> stroke;
  Tracked<double> strokeWidth = 0;
  Tracked<double> cornerRadius = 0;
  void setFillColor(double r, double g, double b, double a = 1) { fill = {r, g, b, a}; }
  void setStrokeColor(double r, double g, double b, double a = 1) { stroke = Color{r, g, b, a}; }
};

// A picture from a file, or a sub-rectangle of one (a sprite-sheet frame).
class Image : public SizedObject {
 public:
  struct SourceRect {
    int x = 0, y = 0, w = 0, h = 0;
  };
  // Loads the image's size from `path` (absolute). A missing or unreadable file yields
  // nullptr, as the engine's image loader does.
  static std::shared_ptr<Image> create(Group* parent, ImageCache& cache, const std::string& path,
                                       double left = 0, double top = 0);
  // An image showing part of a sheet, drawn at w x h.
  static std::shared_ptr<Image> createFrame(Group* parent, const std::string& path, SourceRect src,
                                            double w, double h);
  Kind kind() const override { return Kind::Image; }
  const std::string& path() const { return path_; }
  const std::optional<SourceRect>& source() const { return src_; }
  void setFrame(const std::string& path, std::optional<SourceRect> src, double w, double h) {
    if (path != path_ || !sameSource(src)) markDisplayChanged();
    path_ = path;
    src_ = src;
    setSize(w, h);
  }
  // A tint multiplied with the picture's colours.
  Tracked<Color> tint = Color{1, 1, 1, 1};

 protected:
  bool sameSource(const std::optional<SourceRect>& s) const {
    if (!s || !src_) return !s && !src_;
    return s->x == src_->x && s->y == src_->y && s->w == src_->w && s->h == src_->h;
  }
  std::string path_;
  std::optional<SourceRect> src_;
  std::shared_ptr<void> hold_;  // keeps a picture loaded by create() decoded while shown
};

enum class TextAlign { left, center, right };

// A ring of another colour around the glyphs, so a text reads over pictures of any colour.
struct TextOutline {
  Color color{0, 0, 0, 1};
  double width = 1;  // content units
  bool operator==(const TextOutline&) const = default;
};

// A line of text, or a box of wrapped lines when boxWidth > 0.
class Text : public DisplayObject {
 public:
  struct Options {
    std::string text;
    std::string font;  // a font name the font service knows; empty = the default font
    double fontSize = 14;
    double boxWidth = 0, boxHeight = 0;
    TextAlign align = TextAlign::left;
  };
  static std::shared_ptr<Text> create(Group* parent, std::shared_ptr<FontService> fonts,
                                      const Options& opts, double left = 0, double top = 0);
  Kind kind() const override { return Kind::Text; }

  const std::string& text() const { return opts_.text; }
  void setText(const std::string& t);
  const Options& options() const { return opts_; }
  void setFont(const std::string& font, double size);
  void setBox(double w, double h);
  void setAlign(TextAlign a) {
    if (a != opts_.align) markDisplayChanged();
    opts_.align = a;
  }
  Tracked<Color> color = Color{1, 1, 1, 1};
  Tracked<std::optional<TextOutline>> outline;
  void setTextColor(double r, double g, double b, double a = 1) { color = {r, g, b, a}; }

  double width() const override { return w_; }
  double height() const override { return h_; }
  Bounds localBounds() const override {
    Bounds b;
    b.add(Point{0, 0});
    b.add(Point{w_, h_});
    return b;
  }
  // The laid-out lines (one for single-line text) and their measured widths.
  const std::vector<std::string>& lines() const { return lines_; }
  const std::vector<double>& lineWidths() const { return lineWidths_; }
  double lineHeight() const { return lineHeight_; }
  // A new value whenever the text, font or box changes, never given to any other text of
  // the process: renderers cache by it, and a text made where a freed one lay is no match.
  std::uint64_t revision() const { return revision_; }

 private:
  void layout();
  std::shared_ptr<FontService> fonts_;
  Options opts_;
  std::vector<std::string> lines_;
  std::vector<double> lineWidths_;
  double w_ = 0, h_ = 0, lineHeight_ = 0;
  std::uint64_t revision_ = 0;
};

}  // namespace engine

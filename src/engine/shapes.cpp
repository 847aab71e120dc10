/*
 * Creates rects, images and texts, and measures text. A factory sets the size first, then the
 * position where one is given, and inserts the object into the parent last, so the parent receives
 * it complete. Every change to a text's content, font or box goes through one layout step, which
 * rebuilds the lines, their widths and the overall size.
 */
#include "engine/shapes.h"

#include <atomic>

#include "engine/fontService.h"
#include "engine/group.h"
#include "engine/imageCache.h"

namespace engine {

namespace {
// Places a centred-reference leaf so that its top-left corner is at (left, top).
void placeTopLeft(DisplayObject& o, double left, double top) {
  // The offset is read from the object as it stands, so its size must be set before this call; a
  // later resize does not move x and y.
  Point off = o.referenceOffset();
  o.x = left + off.x;
  o.y = top + off.y;
}
}  // namespace

std::shared_ptr<Rect> Rect::create(Group* parent, double left, double top, double w, double h,
                                   double cornerRadius) {
  auto r = std::make_shared<Rect>();
  r->setSize(w, h);
  r->cornerRadius = cornerRadius;
  placeTopLeft(*r, left, top);
  if (parent) parent->insert(r);
  return r;
}

std::shared_ptr<Image> Image::create(Group* parent, ImageCache& cache, const std::string& path,
                                     double left, double top) {
  int w = 0, h = 0;
  // Failing here, before anything is made, leaves the parent untouched.
  if (!cache.size(path, w, h)) return nullptr;
  auto img = std::make_shared<Image>();
  img->hold_ = cache.hold(path);
  img->setFrame(path, std::nullopt, w, h);
  placeTopLeft(*img, left, top);
  if (parent) parent->insert(img);
  return img;
}

// Unlike create(), this reads no file, takes no cache hold and sets no position: the caller
// supplies the size and places the frame.
std::shared_ptr<Image> Image::createFrame(Group* parent, const std::string& path, SourceRect src,
                                          double w, double h) {
  auto img = std::make_shared<Image>();
  img->setFrame(path, src, w, h);
  if (parent) parent->insert(img);
  return img;
}

std::shared_ptr<Text> Text::create(Group* parent, std::shared_ptr<FontService> fonts,
                                   const Options& opts, double left, double top) {
  auto t = std::make_shared<Text>();
  t->fonts_ = std::move(fonts);
  t->opts_ = opts;
  t->layout();
  placeTopLeft(*t, left, top);
  if (parent) parent->insert(t);
  return t;
}

void Text::setText(const std::string& s) {
  // Unchanged text keeps its revision, so whatever a renderer cached by it stays valid.
  if (s == opts_.text) return;
  opts_.text = s;
  layout();
}

void Text::setFont(const std::string& font, double size) {
  opts_.font = font;
  opts_.fontSize = size;
  layout();
}

void Text::setBox(double w, double h) {
  opts_.boxWidth = w;
  opts_.boxHeight = h;
  layout();
}

void Text::layout() {
  // One counter serves all texts, and incrementing before use means a laid-out text never has
  // revision 0.
  static std::atomic<std::uint64_t> serial{0};
  revision_ = ++serial;
  markDisplayChanged();
  lines_.clear();
  lineWidths_.clear();
  if (!fonts_) {
    // Without a font service, estimate: half an em per character.
    lines_.push_back(opts_.text);
    lineHeight_ = opts_.fontSize * 1.2;
    // For example, "hello" at size 20 is taken as 50 wide with a line height of 24.
    lineWidths_.push_back(opts_.fontSize * 0.5 * static_cast<double>(opts_.text.size()));
  } else {
    lineHeight_ = fonts_->lineHeight(opts_.font, opts_.fontSize);
    if (opts_.boxWidth > 0)
      lines_ = fonts_->wrap(opts_.text, opts_.font, opts_.fontSize, opts_.boxWidth);
    else
      lines_.push_back(opts_.text);
    for (auto& l : lines_) lineWidths_.push_back(fonts_->measure(l, opts_.font, opts_.fontSize));
  }
  double widest = 0;
  for (double w : lineWidths_) widest = std::max(widest, w);
  // A positive box side overrides the measured one, each side on its own: a box 100 wide with no
  // height and three lines of 20 measures 100 x 60.
  w_ = opts_.boxWidth > 0 ? opts_.boxWidth : widest;
  h_ = opts_.boxHeight > 0 ? opts_.boxHeight : lineHeight_ * static_cast<double>(lines_.size());
}

}  // namespace engine

/*
 * Mirrors the runtime's native alert, text fields, web views and busy indicator as display
 * objects, and routes touches and the wheel to them. sync brings the mirrors up to date, building
 * those that are new and dropping those whose object is gone; draw then paints them in a fixed
 * stacking order. touch records what a finger went down on, and the later phases of that touch
 * follow the record wherever the finger moves. Scrolling only changes the web view's scrollY,
 * which the next sync clamps and turns into positions.
 */
#include "engine/overlays/overlayView.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"
#include "engine/runtime.h"

namespace engine {

namespace {
const char* kRegular = "native.regular";
const char* kBold = "native.bold";
const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
constexpr double kAlertWidth = 270, kAlertPad = 16, kAlertRow = 44;
constexpr double kPagePad = 8, kPageText = 12;
const Color kLinkBlue{0.0, 0.478, 1.0, 1};

std::shared_ptr<Text> makeText(Runtime& rt, Group* parent, const std::string& s, const char* font, double size,
                               double box, TextAlign align, double left, double top) {
  Text::Options o;
  o.text = s;
  o.font = font;
  o.fontSize = size;
  o.boxWidth = box;
  o.align = align;
  return Text::create(parent, rt.fontsPtr(), o, left, top);
}

// Moves a centre-referenced leaf so that its top-left corner is at (left, top).
void placeAt(DisplayObject& o, double left, double top) {
  o.x = left + o.width() / 2;
  o.y = top + o.height() / 2;
}

// Writes one bullet per code point: UTF-8 continuation bytes have the form 10xxxxxx and are
// skipped, so a two-byte letter counts once.
std::string bullets(const std::string& s) {
  std::string out;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) out += "\xE2\x80\xA2";
  return out;
}
}  // namespace

// The objects of one alert, whose id tells when another has taken its place. buttons and
// highlights run in parallel: index i belongs to button i + 1.
struct OverlayView::AlertView {
  int id = 0;
  GroupPtr root;
  std::vector<Bounds> buttons;
  std::vector<std::shared_ptr<Rect>> highlights;
};

// key is only compared, never dereferenced; access to the field goes through the weak pointer, so
// the mirror does not keep it alive.
struct OverlayView::FieldView {
  std::weak_ptr<TextField> field;
  const TextField* key = nullptr;
  GroupPtr root;
  std::shared_ptr<Rect> bg, caret;
  std::shared_ptr<Text> text;
};

// revision and width record what the layout was made from. No real view is -1 wide, so the first
// sync always builds the page.
struct OverlayView::PageView {
  std::weak_ptr<WebView> view;
  const WebView* key = nullptr;
  GroupPtr root, content;
  std::shared_ptr<Rect> bg, frame;
  std::shared_ptr<Text> status;
  unsigned revision = ~0u;
  double width = -1;
  PageLayout layout;
  std::vector<GroupPtr> lines;
};

// What a finger went down on, kept until it ends or is cancelled. The view is held weakly because
// it may be removed in the middle of a drag.
struct OverlayView::Capture {
  enum class Kind { alert, page, swallow } kind = Kind::swallow;
  int pressed = 0;  // alert button held, 1-based
  std::weak_ptr<WebView> view;
  Point start;
  double scrollStart = 0;
  bool moved = false;
};

OverlayView::OverlayView(Runtime& rt) : rt_(rt) {
  rt_.fonts().registerFont(kRegular, std::string(kFontDir) + "DejaVuSans.ttf");
  rt_.fonts().registerFont(kBold, std::string(kFontDir) + "DejaVuSans-Bold.ttf");
}

// Defined here, where the nested types are complete, as destroying the unique pointers to them
// requires.
OverlayView::~OverlayView() = default;

const std::vector<Bounds>& OverlayView::alertButtons() const {
  static const std::vector<Bounds> none;
  return alert_ ? alert_->buttons : none;
}

std::optional<Bounds> OverlayView::linkBounds(const WebView& view, const std::string& href) const {
  // Positions come from the layout of the last sync, so a view not yet synced has no bounds to
  // give. For a link broken over several lines, the first matching piece is returned.
  auto pv = std::find_if(pages_.begin(), pages_.end(), [&](auto& x) { return x->key == &view; });
  if (pv == pages_.end()) return std::nullopt;
  Bounds b = view.bounds();
  for (const auto& l : (*pv)->layout.lines)
    for (const auto& piece : l.pieces) {
      if (piece.href != href) continue;
      Bounds r;
      // From page to screen: add the view's corner and the margin, take off the scroll. With yMin
      // 100, a line at 50 and scrollY 30, the top is 100 + 8 + 50 - 30 = 128.
      r.add(Point{b.xMin + kPagePad + piece.x, b.yMin + kPagePad + l.y - view.scrollY});
      r.add(Point{r.xMin + piece.width, r.yMin + (*pv)->layout.lineHeight(l)});
      return r;
    }
  return std::nullopt;
}

bool OverlayView::isModal() const { return rt_.native().currentAlert() || rt_.native().activityIndicator(); }

void OverlayView::sync() {
  syncPages();
  syncFields();
  syncSpinner();
  syncAlert();
}

void OverlayView::draw(render::Renderer& r) {
  // Runs once before and once after the indicator is drawn, so that only pages marked
  // aboveIndicator cover it.
  auto drawPages = [&](bool aboveIndicator) {
    for (auto& pv : pages_) {
      auto v = pv->view.lock();
      if (!v || !v->isVisible || v->aboveIndicator != aboveIndicator) continue;
      r.setClip(v->bounds());
      r.draw(*pv->root);
      // The clip is lifted after each view, or it would cut off whatever is drawn next.
      r.setClip(std::nullopt);
    }
  };
  drawPages(false);
  for (auto& fv : fields_) {
    auto f = fv->field.lock();
    if (!f || !f->isVisible) continue;
    r.setClip(f->bounds());
    r.draw(*fv->root);
    r.setClip(std::nullopt);
  }
  if (rt_.native().activityIndicator() && spinner_) r.draw(*spinner_);
  drawPages(true);
  if (alert_) r.draw(*alert_->root);
}

// --- alert

void OverlayView::syncAlert() {
  auto a = rt_.native().currentAlert();
  if (!a) {
    alert_.reset();
    return;
  }
  // The same alert keeps its objects from frame to frame, and with them the highlight of a button
  // being held.
  if (!alert_ || alert_->id != a->id) buildAlert();
}

void OverlayView::buildAlert() {
  auto a = rt_.native().currentAlert();
  alert_ = std::make_unique<AlertView>();
  alert_->id = a->id;
  alert_->root = Group::create(nullptr);
  Group* root = alert_->root.get();
  const ScreenMetrics& m = rt_.screen();
  // Covers the whole viewable area, which may reach beyond the content area.
  auto dim = Rect::create(root, m.screenOriginX, m.screenOriginY, m.viewableContentWidth, m.viewableContentHeight);
  dim->setFillColor(0, 0, 0, 0.4);

  double inner = kAlertWidth - 2 * kAlertPad;
  // The height of 10 is provisional. The box is made before the texts so that it lies beneath
  // them, but its height depends on theirs.
  auto box = Rect::create(root, 0, 0, kAlertWidth, 10, 12);
  box->setFillColor(0.97, 0.97, 0.97, 1);
  std::shared_ptr<Text> title, message;
  if (!a->title.empty()) title = makeText(rt_, root, a->title, kBold, 16, inner, TextAlign::center, 0, 0);
  if (!a->message.empty()) message = makeText(rt_, root, a->message, kRegular, 13, inner, TextAlign::center, 0, 0);
  if (title) title->setTextColor(0, 0, 0);
  if (message) message->setTextColor(0.15, 0.15, 0.15);

  // At most three buttons are shown. One or two share a single row, while three are stacked in
  // rows of full width.
  std::size_t n = std::min<std::size_t>(a->buttons.size(), 3);
  bool stacked = n > 2;
  double buttonsH = n == 0 ? 0 : (stacked ? static_cast<double>(n) : 1.0) * kAlertRow;
  double textH = (title ? title->height() : 0) + (title && message ? 6 : 0) + (message ? message->height() : 0);
  // With a title 20 high, a message 40 high and two buttons, the text takes 20 + 6 + 40 = 66 and
  // the box 16 + 66 + 16 + 44 = 142.
  double h = kAlertPad + textH + kAlertPad + buttonsH;
  double left = ScreenMetrics::contentWidth / 2 - kAlertWidth / 2;
  double top = ScreenMetrics::contentHeight / 2 - h / 2;
  box->setSize(kAlertWidth, h);
  placeAt(*box, left, top);
  double y = top + kAlertPad;
  if (title) {
    placeAt(*title, left + kAlertPad, y);
    y += title->height() + 6;
  }
  if (message) placeAt(*message, left + kAlertPad, y);

  // The buttons end flush with the lower edge of the box. Two of them are 135 wide each; stacked
  // ones are 270 wide and 44 apart.
  double by = top + h - buttonsH;
  for (std::size_t i = 0; i < n; ++i) {
    Bounds b;
    double bw = stacked ? kAlertWidth : kAlertWidth / static_cast<double>(n);
    double bx = stacked ? left : left + bw * static_cast<double>(i);
    double bt = stacked ? by + kAlertRow * static_cast<double>(i) : by;
    b.add(Point{bx, bt});
    b.add(Point{bx + bw, bt + kAlertRow});
    alert_->buttons.push_back(b);
    auto hl = Rect::create(root, bx, bt, bw, kAlertRow);
    hl->setFillColor(0.85, 0.85, 0.85, 1);
    // Hidden until touch shows it. It is made before the label, which has to stay readable on top.
    hl->isVisible = false;
    alert_->highlights.push_back(hl);
    auto line = Rect::create(root, bx, bt, bw, 0.5);
    line->setFillColor(0.75, 0.75, 0.78, 1);
    if (!stacked && i > 0) {
      auto sep = Rect::create(root, bx, bt, 0.5, kAlertRow);
      sep->setFillColor(0.75, 0.75, 0.78, 1);
    }
    // The last of several buttons is set in bold, a single one is not. The top of 0 is
    // provisional, since centring needs the label's measured height.
    auto label = makeText(rt_, root, a->buttons[i], i + 1 == n && n > 1 ? kBold : kRegular, 16, bw - 8,
                          TextAlign::center, bx + 4, 0);
    placeAt(*label, bx + 4, bt + (kAlertRow - label->height()) / 2);
    label->color = kLinkBlue;
  }
}

// Counts from 1, which leaves 0 free to mean that no button was hit.
int OverlayView::alertButtonAt(Point p) const {
  if (!alert_) return 0;
  for (std::size_t i = 0; i < alert_->buttons.size(); ++i)
    if (alert_->buttons[i].contains(p)) return static_cast<int>(i) + 1;
  return 0;
}

// --- busy indicator

void OverlayView::syncSpinner() {
  // The native flag is no display object: the spinner's own visibility follows it, so that
  // its coming and going each is a change of the frame that the window draws.
  const bool on = rt_.native().activityIndicator();
  if (spinner_) spinner_->isVisible = on;
  // When the flag is off, the spinner is only hidden; its objects are kept for the next time.
  if (!on) return;
  if (!spinner_) {
    spinner_ = Group::create(nullptr);
    spinner_->x = ScreenMetrics::contentWidth / 2;
    spinner_->y = ScreenMetrics::contentHeight / 2;
    auto bg = Rect::create(spinner_.get(), -38, -38, 76, 76, 10);
    bg->setFillColor(0, 0, 0, 0.65);
    for (int i = 0; i < 12; ++i) {
      auto arm = Group::create(spinner_.get());
      // Each spoke has the same place within its arm, from 22 to 12 above the centre. Turning the
      // twelve arms in steps of 30 degrees spreads the spokes round the circle.
      arm->rotation = 30.0 * i;
      auto spoke = Rect::create(arm.get(), -1.5, -22, 3, 10, 1.5);
      spoke->setFillColor(1, 1, 1, 1);
      spokes_.push_back(spoke);
    }
  }
  // The bright spoke goes round once a second; the ones behind it fade.
  long step = static_cast<long>(rt_.getTimer() / (1000.0 / 12)) % 12;
  for (int i = 0; i < 12; ++i) {
    // Adding 12 keeps the remainder from going negative: at step 2, spoke 5 is (2 - 5 + 12) % 12 =
    // 9 behind and gets alpha 1 - 0.63 = 0.37. The faintest spoke, 11 behind, still has 0.23.
    long behind = (step - i + 12) % 12;
    spokes_[static_cast<std::size_t>(i)]->alpha = 1.0 - 0.07 * static_cast<double>(behind);
  }
}

// --- text fields

void OverlayView::syncFields() {
  auto live = rt_.native().textFields();
  // Dead entries go before the search by key below. Otherwise a new field at the address of a
  // destroyed one could be matched to the old mirror.
  std::erase_if(fields_, [&](const std::unique_ptr<FieldView>& fv) {
    auto f = fv->field.lock();
    return !f || f->isRemoved();
  });
  for (auto& f : live) {
    auto it = std::find_if(fields_.begin(), fields_.end(), [&](auto& fv) { return fv->key == f.get(); });
    if (it == fields_.end()) {
      auto fv = std::make_unique<FieldView>();
      fv->field = f;
      fv->key = f.get();
      fv->root = Group::create(nullptr);
      fv->bg = Rect::create(fv->root.get(), 0, 0, 1, 1);
      fv->bg->setFillColor(1, 1, 1, 1);
      fv->bg->setStrokeColor(0.6, 0.6, 0.6, 1);
      fv->bg->strokeWidth = 1;
      fv->text = makeText(rt_, fv->root.get(), "", kRegular, f->fontSize, 0, TextAlign::left, 0, 0);
      fv->caret = Rect::create(fv->root.get(), 0, 0, 1.5, 1);
      fields_.push_back(std::move(fv));
      it = std::prev(fields_.end());
    }
    FieldView& fv = **it;
    fv.bg->isVisible = f->hasBackground;
    fv.bg->setSize(f->width, f->height);
    placeAt(*fv.bg, f->left, f->top);
    const auto& o = fv.text->options();
    // The font is set only when it differs. A new mirror starts in kRegular, so this also gives it
    // the field's own font on its first sync.
    if (o.font != f->font || o.fontSize != f->fontSize) fv.text->setFont(f->font, f->fontSize);
    bool empty = f->text().empty();
    fv.text->setText(empty ? f->placeholder : (f->isSecure ? bullets(f->text()) : f->text()));
    fv.text->color = empty ? Color{0.6, 0.6, 0.6, 1} : f->textColor;
    double avail = f->width - 8;
    // An empty field counts as having no width, so the caret stands at the start and not behind
    // the placeholder.
    double tw = empty ? 0 : fv.text->width();
    // In a focused field 200 wide, 192 are available. A text of 230 is shifted left by 38, which
    // puts the caret at 4 - 38 + 230 + 1 = 197, just inside the right edge.
    double shift = f->hasFocus() && tw > avail ? tw - avail : 0;  // keep the caret in view
    placeAt(*fv.text, f->left + 4 - shift, f->top + (f->height - fv.text->height()) / 2);
    fv.caret->isVisible = f->hasFocus();
    double ch = std::min(f->height - 4, f->fontSize * 1.2);
    fv.caret->setSize(1.5, ch);
    fv.caret->fill = f->textColor;
    placeAt(*fv.caret, f->left + 4 - shift + tw + 1, f->top + (f->height - ch) / 2);
  }
}

// --- web views

void OverlayView::syncPages() {
  auto live = rt_.native().webViews();
  // Done before the search by key for the same reason as with the text fields: an address may be
  // used again.
  std::erase_if(pages_, [&](const std::unique_ptr<PageView>& pv) {
    auto v = pv->view.lock();
    return !v || v->isRemoved();
  });
  for (auto& v : live) {
    auto it = std::find_if(pages_.begin(), pages_.end(), [&](auto& pv) { return pv->key == v.get(); });
    if (it == pages_.end()) {
      auto pv = std::make_unique<PageView>();
      pv->view = v;
      pv->key = v.get();
      pv->root = Group::create(nullptr);
      pv->bg = Rect::create(pv->root.get(), 0, 0, 1, 1);
      pv->content = Group::create(pv->root.get());
      pv->status = makeText(rt_, pv->root.get(), "", kRegular, kPageText, 0, TextAlign::left, 0, 0);
      pv->status->setTextColor(0.4, 0.4, 0.4);
      pv->frame = Rect::create(pv->root.get(), 0, 0, 1, 1);
      pv->frame->setFillColor(0, 0, 0, 0);
      pv->frame->setStrokeColor(0.55, 0.55, 0.55, 1);
      pv->frame->strokeWidth = 1;
      pages_.push_back(std::move(pv));
      it = std::prev(pages_.end());
    }
    PageView& pv = **it;
    Bounds b = v->bounds();
    for (auto* r : {pv.bg.get(), pv.frame.get()}) {
      r->setSize(b.width(), b.height());
      placeAt(*r, b.xMin, b.yMin);
    }
    pv.bg->isVisible = v->hasBackground;
    // Line breaks depend on the content and the width alone, so scrolling or a new height needs no
    // rebuild. This has to come before the scroll limit, which uses the layout's height.
    if (pv.revision != v->revision() || pv.width != b.width()) rebuildPage(pv);
    double inner = b.height() - 2 * kPagePad;
    double maxScroll = std::max(0.0, pv.layout.height - inner);
    // touch and wheel change scrollY without a limit; the value is put in range here and written
    // back to the view. A page shorter than its view has a limit of 0 and stays at the top.
    v->scrollY = std::clamp(v->scrollY, 0.0, maxScroll);
    pv.content->x = b.xMin + kPagePad;
    pv.content->y = b.yMin + kPagePad - v->scrollY;
    for (std::size_t i = 0; i < pv.lines.size(); ++i) {
      // rebuildPage makes one group per layout line, in order, so one index serves both lists.
      const PageLine& l = pv.layout.lines[i];
      double top = l.y - v->scrollY;
      pv.lines[i]->isVisible = top + pv.layout.lineHeight(l) >= 0 && top <= inner;  // only what shows
    }
    placeAt(*pv.status, b.xMin + kPagePad, b.yMin + kPagePad);
  }
}

// Requires a live view, because the locked pointer is used unchecked. syncPages ensures this by
// calling it only for entries matched to a view in its live list.
void OverlayView::rebuildPage(PageView& pv) {
  auto v = pv.view.lock();
  Bounds b = v->bounds();
  pv.revision = v->revision();
  pv.width = b.width();
  // The content group holds the old lines too, so clearing the vector alone would leave them on
  // the page.
  for (auto& l : pv.lines) l->removeSelf();
  pv.lines.clear();
  pv.layout = layoutPage(v->page(), rt_.fonts(), kRegular, kBold, kPageText, b.width() - 2 * kPagePad);
  for (const auto& line : pv.layout.lines) {
    auto g = Group::create(pv.content.get());
    g->y = line.y;
    for (const auto& piece : line.pieces) {
      auto t = makeText(rt_, g.get(), piece.text, piece.bold ? kBold : kRegular, line.size, 0, TextAlign::left,
                        piece.x, 0);
      if (piece.href.empty()) {
        t->setTextColor(0.1, 0.1, 0.1);
      } else {
        t->color = kLinkBlue;
        // The underline lies 1.12 times the text size below the line's top, at 13.44 for text of
        // size 12.
        auto under = Rect::create(g.get(), piece.x, line.size * 1.12, piece.width, 0.75);
        under->fill = kLinkBlue;
      }
    }
    pv.lines.push_back(g);
  }
  std::string status;
  if (v->isLoading()) status = "Loading\xE2\x80\xA6";
  else if (!v->error().empty()) status = v->error();
  // Wrapped within the page's margins, as its text is: a transport error runs long.
  pv.status->setBox(std::max(1.0, b.width() - 2 * kPagePad), 0);
  // The status gives way to page text: while a page that already has lines is loading again, its
  // lines stay and no status covers them.
  pv.status->setText(pv.layout.lines.empty() ? status : "");
}

// --- input

bool OverlayView::touch(int id, TouchPhase phase, Point p) {
  auto it = captures_.find(id);
  if (phase != TouchPhase::began) {
    if (it == captures_.end()) return false;  // the app's own touch goes on to the app
    Capture& c = *it->second;
    bool done = phase == TouchPhase::ended || phase == TouchPhase::cancelled;
    // If the alert has gone while a button was held, nothing more happens, but the touch is still
    // consumed.
    if (c.kind == Capture::Kind::alert && alert_) {
      int over = alertButtonAt(p);
      // Only the button first pressed can light up, and only while the finger is over it: sliding
      // off puts it out, coming back lights it again. A press beside the buttons has pressed 0,
      // which matches none.
      for (std::size_t i = 0; i < alert_->highlights.size(); ++i)
        alert_->highlights[i]->isVisible = !done && over == c.pressed && static_cast<int>(i) + 1 == c.pressed;
      // A click needs the finger to lift over the button it went down on. A cancelled touch clears
      // the highlight without clicking.
      if (phase == TouchPhase::ended && over != 0 && over == c.pressed)
        rt_.native().clickAlert(rt_.native().currentAlert(), over);
    } else if (c.kind == Capture::Kind::page) {
      if (auto v = c.view.lock()) {
        // More than 4 units of movement on either axis turns a tap into a drag. The flag stays
        // set, so returning to the start does not open a link.
        if (std::fabs(p.y - c.start.y) > 4 || std::fabs(p.x - c.start.x) > 4) c.moved = true;
        // Computed from the start of the touch, not added up step by step, so the clamping between
        // events does not build up an error. Dragging up by 30 from scroll 100 gives 130.
        if (c.moved) v->scrollY = c.scrollStart - (p.y - c.start.y);
        if (phase == TouchPhase::ended && !c.moved) {
          auto pv = std::find_if(pages_.begin(), pages_.end(), [&](auto& x) { return x->key == v.get(); });
          Bounds b = v->bounds();
          if (pv != pages_.end()) {
            // The reverse of the sum in linkBounds: the view's corner and the margin come off, and
            // the scroll is added.
            std::string href = linkAt((*pv)->layout, p.x - b.xMin - kPagePad, p.y - b.yMin - kPagePad + v->scrollY);
            if (!href.empty()) v->followLink(href);
          }
        }
      }
    }
    if (done) captures_.erase(it);
    return true;
  }
  auto capture = std::make_unique<Capture>();
  capture->start = p;
  if (rt_.native().currentAlert()) {
    // An alert may have appeared since the last sync; its buttons must exist before the point is
    // tested against them.
    if (!alert_) sync();
    capture->kind = Capture::Kind::alert;
    // A press beside the buttons is captured as well, with 0, so it does not reach what lies under
    // the alert.
    capture->pressed = alertButtonAt(p);
    if (capture->pressed) alert_->highlights[static_cast<std::size_t>(capture->pressed - 1)]->isVisible = true;
  } else {
    // Native views lie above the tree; the newest is on top. While the busy indicator shows,
    // only a page presented above it takes touches; the indicator swallows every other one.
    const bool busy = rt_.native().activityIndicator();
    auto views = rt_.native().webViews();
    auto fields = rt_.native().textFields();
    auto v = std::find_if(views.rbegin(), views.rend(),
                          [&](auto& w) { return (!busy || w->aboveIndicator) && w->contains(p); });
    auto f = busy ? fields.rend() : std::find_if(fields.rbegin(), fields.rend(), [&](auto& x) { return x->contains(p); });
    if (busy && v == views.rend()) {
      capture->kind = Capture::Kind::swallow;
    } else if (f != fields.rend()) {
      // The capture keeps its default kind, swallow, so the rest of this touch is consumed without
      // further effect.
      rt_.native().setKeyboardFocus(*f);
    } else if (v != views.rend()) {
      capture->kind = Capture::Kind::page;
      capture->view = *v;
      capture->scrollStart = (*v)->scrollY;
    } else {
      // Nothing native was hit. No capture is stored, so the later phases of this touch go to the
      // app as well.
      return false;
    }
  }
  captures_[id] = std::move(capture);
  return true;
}

bool OverlayView::wheel(Point p, double dy) {
  // An alert takes the wheel without scrolling, so pages beneath it stay still.
  if (rt_.native().currentAlert()) return true;
  const bool busy = rt_.native().activityIndicator();
  auto views = rt_.native().webViews();
  auto v = std::find_if(views.rbegin(), views.rend(),
                        [&](auto& w) { return (!busy || w->aboveIndicator) && w->contains(p); });
  // With no page under the pointer, the wheel goes on to the app unless the busy indicator is
  // blocking input.
  if (v == views.rend()) return busy;
  (*v)->scrollY -= dy * 24;  // clamped to the page at the next sync
  return true;
}

}  // namespace engine

/*
 * Keeps a vertical list of row records and draws views for those near the visible area, plus the
 * pinned category row. Row changes go through layoutRows, which sets positions and indices, and
 * then rowsChanged, which updates the scroll range. Touches feed motion_; each frame steps it,
 * shifts content_ and lets updateWindow release and draw rows. The binary searches need rows_ laid
 * out in order from top to bottom. Render functions are caller code that may change the rows, so
 * state is checked again after they run.
 */
#include "engine/widgets/tableView.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "engine/runtime.h"

namespace engine {

namespace {
Bounds box(double w, double h) {
  Bounds b;
  b.add(Point{0, 0});
  b.add(Point{w, h});
  return b;
}
}  // namespace

std::shared_ptr<TableView> TableView::create(Runtime& rt, const Options& o, Group* parent) {
  std::shared_ptr<TableView> t(new TableView());
  t->rt_ = &rt;
  t->opts_ = o;
  t->x = o.left;
  t->y = o.top;
  t->clip = box(o.width, o.height);
  t->motion_.maxVelocity = o.maxVelocity;
  t->motion_.friction = o.friction;
  t->motion_.setMaxY(t->contentHeight() - o.height);
  // The background takes the touches that land between rows, even when hidden.
  t->background_ = Rect::create(t.get(), 0, 0, o.width, o.height);
  t->background_->fill = o.backgroundColor;
  t->background_->isVisible = !o.hideBackground;
  t->background_->isHitTestable = true;
  t->content_ = Group::create(t.get());
  t->content_->name = "tableViewContent";
  // Above the rows: catches a touch that begins while the list moves, so it presses nothing.
  t->shield_ = Rect::create(t.get(), 0, 0, o.width, o.height);
  t->shield_->isVisible = false;
  t->shield_->isHitTestable = true;
  // The listeners hold the table weakly: a shared pointer kept by its own listeners would form a
  // cycle and keep it alive for good.
  std::weak_ptr<DisplayObject> weak = t;
  auto self = [weak] { return std::static_pointer_cast<TableView>(weak.lock()); };
  t->shield_->addTouchListener([self](TouchEvent& e) {
    auto tv = self();
    return tv && tv->onShieldTouch(e);
  });
  t->addTouchListener([self](TouchEvent& e) {
    auto tv = self();
    return tv && tv->onTouch(e);
  });
  t->lastFrame_ = rt.getTimer();
  t->frameListener_ = rt.addEnterFrameListener([self](const EnterFrameEvent&) {
    if (auto tv = self()) tv->frame();
  });
  if (parent) parent->insert(t);
  return t;
}

void TableView::markRemoved() {
  if (rt_ && frameListener_) rt_->removeEnterFrameListener(frameListener_);
  frameListener_ = 0;
  for (auto& r : rows_) {
    // Callers may still hold rows, so each is cut loose from the table and reports isDeleted()
    // from here on.
    r->owner_ = nullptr;
    if (r->view_) r->view_->removeSelf();
    r->view_ = nullptr;
  }
  rows_.clear();
  categories_.clear();
  loaded_.clear();
  pinned_ = nullptr;
  Group::markRemoved();
}

// --- rows

double TableView::contentHeight() const {
  // Relies on the last row's top being current. With top padding 10, rows of 40 and 60 and bottom
  // padding 5, the height is 50 + 60 + 5 = 115.
  double end = rows_.empty() ? opts_.topPadding : rows_.back()->top_ + rows_.back()->spec_.height;
  return end + opts_.bottomPadding;
}

void TableView::layoutRows(std::size_t from) {
  // Rows before `from` must already be laid out. `from` may equal the row count, after the last
  // row is deleted: then only stale category indices are dropped.
  double top = from == 0 ? opts_.topPadding : rows_[from - 1]->top_ + rows_[from - 1]->spec_.height;
  while (!categories_.empty() && categories_.back() >= from) categories_.pop_back();
  for (std::size_t i = from; i < rows_.size(); ++i) {
    TableRow& r = *rows_[i];
    r.index_ = i;
    r.top_ = top;
    top += r.spec_.height;
    if (r.spec_.isCategory) categories_.push_back(i);
    // This also puts a pinned row back at its own top; rowsChanged must follow to pin it again.
    if (r.view_) placeView(r, r.top_);
  }
}

void TableView::rowsChanged() {
  if (pinned_ && pinned_->owner_ != this) pinned_ = nullptr;
  // The range comes first, since it may clamp the position that applyPosition then shows.
  motion_.setMaxY(contentHeight() - opts_.height);
  applyPosition();
}

TableRowPtr TableView::insertRow(TableRowSpec spec) {
  // A removed table hands back a row without an owner, so the caller gets an already deleted row
  // and not null.
  if (isRemoved()) return std::make_shared<TableRow>();
  auto row = std::make_shared<TableRow>();
  row->spec_ = std::move(spec);
  row->owner_ = this;
  rows_.push_back(row);
  layoutRows(rows_.size() - 1);
  rowsChanged();
  return row;
}

void TableView::detachRow(const TableRowPtr& row) {
  // The view goes while the row is still intact, so loaded_ and the release count stay in step
  // with it.
  if (row->view_) release(row);
  row->owner_ = nullptr;
  if (pinned_ == row) pinned_ = nullptr;
}

void TableView::deleteRow(std::size_t index) {
  if (index >= rows_.size()) return;
  auto row = rows_[index];
  detachRow(row);
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
  layoutRows(index);
  rowsChanged();
}

void TableView::deleteAllRows() {
  auto rows = std::move(rows_);
  rows_.clear();
  categories_.clear();
  for (auto& r : rows) detachRow(r);
  rowsChanged();
}

void TableView::replaceRows(std::vector<TableRowSpec> specs) {
  if (isRemoved()) return;
  // Keys may repeat. A matched row is taken out of the map, so one old row serves one spec at
  // most: with two specs "a" and one old row "a", the first keeps it and the second gets a new
  // row.
  std::unordered_multimap<std::string, TableRowPtr> byKey;
  for (auto& r : rows_)
    if (!r->spec_.key.empty()) byKey.emplace(r->spec_.key, r);
  std::vector<TableRowPtr> next;
  next.reserve(specs.size());
  for (auto& spec : specs) {
    TableRowPtr kept;
    if (!spec.key.empty()) {
      auto [it, end] = byKey.equal_range(spec.key);
      for (; it != end; ++it) {
        const TableRowSpec& old = it->second->spec_;
        // Height and category must match as well as the stamp, because the view was drawn for that
        // height.
        if (old.stamp == spec.stamp && old.height == spec.height && old.isCategory == spec.isCategory) {
          kept = it->second;
          byKey.erase(it);
          break;
        }
      }
    }
    if (kept) {
      kept->spec_ = std::move(spec);  // the new render function and data, the same view
    } else {
      kept = std::make_shared<TableRow>();
      kept->spec_ = std::move(spec);
      kept->owner_ = this;
    }
    next.push_back(std::move(kept));
  }
  auto old = std::move(rows_);
  rows_ = std::move(next);
  // Whatever was not carried over is deleted: its view goes.
  for (auto& r : rows_) r->carried_ = true;
  for (auto& r : old)
    if (!r->carried_) detachRow(r);
  for (auto& r : rows_) r->carried_ = false;
  // Kept rows may have moved, so all tops are computed anew and their views follow.
  layoutRows(0);
  rowsChanged();
}

// --- drawing rows

void TableView::placeView(TableRow& row, double y) {
  if (row.view_) row.view_->y = y;
}

void TableView::release(const TableRowPtr& row) {
  if (!row->view_) return;
  row->view_->removeSelf();
  row->view_ = nullptr;
  // A row is in loaded_ just while it has a view, so both change together. `row` must not refer to
  // an element of loaded_, which this erasure shifts.
  std::erase(loaded_, row);
  ++releases_;
}

void TableView::load(const TableRowPtr& row, bool reRender) {
  // A row drawn again takes its old view's place among the others.
  std::size_t at = content_->numChildren();
  bool wasLoaded = row->view_ != nullptr;
  if (wasLoaded) {
    // The index is read before the old view is removed; a view not found leaves `at` at the end,
    // in front of the others.
    int i = content_->indexOf(row->view_.get());
    if (i >= 0) at = static_cast<std::size_t>(i);
    row->view_->removeSelf();
  }
  auto view = std::make_shared<Group>();
  content_->insertAt(at, view);
  view->y = row->top_;
  row->view_ = view;
  if (!wasLoaded) loaded_.push_back(row);
  const TableRowSpec& s = row->spec_;
  double w = opts_.width;
  if (s.rowColor.a > 0) Rect::create(view.get(), 0, 0, w, s.height)->fill = s.rowColor;
  if (s.lineColor.a > 0) Rect::create(view.get(), 0, s.height - 1, w, 1)->fill = s.lineColor;
  // Counts the colour rectangles, two when both alphas are above 0, so a failed render strips only
  // what the render function added.
  std::size_t base = view->numChildren();
  // Cleared before rendering, so a flag set by the render function itself survives and asks for
  // another drawing.
  row->reRender = false;
  ++renders_;
  if (!s.onRender) return;
  TableRenderEvent e{this, row, view, w, s.height, reRender};
  // The copy keeps the function alive while it runs, even if replaceRows overwrites the row's
  // spec.
  TableRenderFn render = s.onRender;  // the function may replace the rows
  try {
    render(e);
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "tindral: a table row (id %d) could not be drawn: %s\n", row->spec_.id, ex.what());
    while (view->numChildren() > base) view->child(view->numChildren() - 1)->removeSelf();
  } catch (...) {
    std::fprintf(stderr, "tindral: a table row (id %d) could not be drawn\n", row->spec_.id);
    while (view->numChildren() > base) view->child(view->numChildren() - 1)->removeSelf();
  }
}

void TableView::updateWindow() {
  if (isRemoved()) return;
  // At scroll y 1000 with height 480 and distance 250, the window runs from 750 to 1730. A row
  // that ends exactly at 750 is outside.
  double lo = motion_.y() - opts_.renderDistance;
  double hi = motion_.y() + opts_.height + opts_.renderDistance;
  auto inWindow = [&](const TableRow& r) { return r.top_ < hi && r.top_ + r.spec_.height > lo; };
  // A copy, because release erases from loaded_ during the loop.
  auto loaded = loaded_;
  for (auto& r : loaded)
    if (r != pinned_ && !inWindow(*r)) release(r);
  // Rows to draw, collected first: a render function may change the rows.
  std::vector<std::pair<TableRowPtr, bool>> todo;
  // Row bottoms grow down the list, so the first one below `lo` is found by binary search.
  auto first = std::partition_point(rows_.begin(), rows_.end(),
                                    [&](const TableRowPtr& r) { return r->top_ + r->spec_.height <= lo; });
  for (auto it = first; it != rows_.end() && (*it)->top_ < hi; ++it)
    if (!(*it)->view_) todo.emplace_back(*it, (*it)->reRender);
  // A row skipped because of a touch keeps its flag and is considered again at the next update.
  for (auto& r : loaded_)
    if (r->reRender && r->view_ && !rt_->isTouchFocusWithin(*r->view_)) todo.emplace_back(r, true);
  for (auto& [r, again] : todo) {
    if (isRemoved()) return;
    // An earlier render in this loop may have deleted this row or already drawn it.
    if (r->owner_ != this || (r->view_ && !r->reRender)) continue;
    load(r, again);
  }
  // Rows just drawn were added in front, so the pinned row has to be raised again.
  updatePinned();
}

void TableView::updatePinned() {
  if (isRemoved()) return;
  double y = motion_.y();
  // The last category row that began above the top edge.
  TableRowPtr pin, next;
  // At or above the top nothing is pinned: the first category row sits in its own place and
  // follows an overscroll.
  if (y > 0) {
    auto after = std::partition_point(categories_.begin(), categories_.end(),
                                      [&](std::size_t i) { return rows_[i]->top_ < y; });
    if (after != categories_.begin()) pin = rows_[*std::prev(after)];
    if (pin && after != categories_.end()) next = rows_[*after];
  }
  // The former pinned row returns to its place in the list, and updateWindow may release it later.
  if (pinned_ && pinned_ != pin) placeView(*pinned_, pinned_->top_);
  pinned_ = pin;
  if (!pin) return;
  // A pinned row can lie far above the window, so it is drawn here when updateWindow has not done
  // it.
  if (!pin->view_) load(pin, pin->reRender);
  // The render function may have deleted the row, which takes its view away.
  if (!pin->view_) return;
  // In front of the rows passing under it, rows drawn since included.
  if (content_->children().back() != pin->view_) pin->view_->toFront();
  // Pushed up by the next category row once that one reaches its bottom edge.
  double top = next ? std::min(y, next->top_ - pin->spec_.height) : y;
  // With y 500, a pinned height of 30 and the next category at 520, the row goes to 490, so its
  // upper 10 units are clipped. It never goes above its own top.
  placeView(*pin, std::max(top, pin->top_));
}

void TableView::applyPosition() {
  content_->y = -motion_.y();
  updatePinned();
}

void TableView::refresh() {
  applyPosition();
  updateWindow();
}

void TableView::frame() {
  double now = rt_->getTimer();
  // The cap limits a glide after a long pause: at 5 units per ms one frame moves at most 500.
  // Eased scrolls use `now` and still finish on time.
  double dt = std::min(now - lastFrame_, 100.0);
  lastFrame_ = now;
  motion_.step(now, dt);
  refresh();
}

// --- scrolling and touch

void TableView::scrollToY(double y, double timeMs) {
  motion_.scrollTo(y, timeMs, rt_->getTimer());
  // Only the position changes here; rows newly in range are drawn at the next frame or refresh.
  applyPosition();
}

void TableView::setIsLocked(bool locked) {
  locked_ = locked;
  // velocity() is nonzero only for a glide, so locking lets a spring or eased scroll finish.
  if (locked && motion_.velocity() != 0) motion_.stop();
}

// Measured in the table and not in content_, which moves with the drag and would feed its own
// motion back into the finger position.
double TableView::fingerY(double fx, double fy) const { return contentToLocal(fx, fy).y; }

void TableView::beginDrag(int touchId, double fx, double fy) {
  // Set before the focus changes, so a takeFocus call for the same touch made meanwhile returns at
  // once.
  dragTouch_ = touchId;
  rt_->setFocus(shared_from_this(), touchId);
  motion_.beginDrag(fingerY(fx, fy), rt_->getTimer());
}

void TableView::takeFocus(int touchId, double fx, double fy) {
  if (isRemoved() || dragTouch_ == touchId) return;
  motion_.stop();
  rt_->suppressTap(touchId);
  beginDrag(touchId, fx, fy);
  applyPosition();
}

bool TableView::onShieldTouch(TouchEvent& e) {
  // Returning false leaves the touch to the rows and the background beneath.
  if (e.phase != TouchPhase::began || !motion_.isMoving() || dragTouch_ >= 0) return false;
  // Stopping the list is all this touch does; it may go on to drag it.
  motion_.stop();
  rt_->suppressTap(e.id);
  beginDrag(e.id, e.x, e.y);
  applyPosition();
  return true;
}

bool TableView::onTouch(TouchEvent& e) {
  if (e.phase == TouchPhase::began) {
    if (dragTouch_ >= 0) return true;  // one finger drags the list
    if (motion_.isMoving()) {
      motion_.stop();
      rt_->suppressTap(e.id);
    }
    beginDrag(e.id, e.x, e.y);
    return true;
  }
  // With no drag under way dragTouch_ is -1, so stray moves and ends are turned away here too.
  if (e.id != dragTouch_) return false;
  double fy = fingerY(e.x, e.y);
  if (e.phase == TouchPhase::moved) {
    motion_.dragTo(fy, rt_->getTimer(), locked_);
  } else {
    // Phases other than began and moved end the drag, so a cancelled touch can also glide or
    // spring back.
    motion_.endDrag(fy, rt_->getTimer(), locked_);
    dragTouch_ = -1;
  }
  applyPosition();
  return true;
}

}  // namespace engine

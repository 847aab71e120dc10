#pragma once
#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/group.h"
#include "engine/listeners.h"
#include "engine/shapes.h"
#include "engine/widgets/buttonWidget.h"
#include "engine/widgets/scrollMotion.h"

namespace engine {

class Runtime;
class TableView;
class TableRow;
using TableRowPtr = std::shared_ptr<TableRow>;

// What the table view hands a row's render function each time it draws the row.
struct TableRenderEvent {
  TableView* tableView = nullptr;
  TableRowPtr target;  // the row: id(), data(), reRender, ...
  GroupPtr view;       // the row's display group, fresh and empty but for the row's colours
  double width = 0, height = 0;
  bool reRender = false;  // drawn again because the row's reRender flag was set
};
using TableRenderFn = std::function<void(TableRenderEvent&)>;

// A row as it is inserted: a record, nothing is drawn until the row comes near the view.
struct TableRowSpec {
  double height = 40;
  // A category row stays pinned at the top while the rows after it pass under it, until the
  // next category row pushes it up.
  bool isCategory = false;
  Color rowColor{1, 1, 1, 1};           // the row's background; alpha 0 draws none
  Color lineColor{0.86, 0.86, 0.86, 1};  // a 1-unit line along the row's bottom; alpha 0: none
  // Draws the row's content into event.view (origin at the row's top-left corner). The
  // content may overflow the row; view->toBack() / toFront() put the row behind or in front
  // of the others. An exception is logged and leaves the row empty.
  TableRenderFn onRender;
  int id = 0;
  std::any data;
  // replaceRows keeps the drawn view of a row whose key (when not empty), stamp and height
  // are unchanged: the stamp names what the view shows (a record's revision, say).
  std::string key;
  std::string stamp;
};

// A row of a table view, shared with whoever keeps it (a render function's late callback).
// After the row is deleted it stays a valid, inert object.
class TableRow {
 public:
  int id() const { return spec_.id; }
  double height() const { return spec_.height; }
  bool isCategory() const { return spec_.isCategory; }
  std::any& data() { return spec_.data; }
  const TableRowSpec& spec() const { return spec_; }

  // Set it to have the row drawn anew at the next frame (or when it next comes into view);
  // never while a touch is pressing a piece inside the row: then once the touch is over.
  // The table view clears it before it calls the render function.
  bool reRender = false;

  std::size_t index() const { return index_; }
  double top() const { return top_; }  // in the content, the top padding included
  bool isLoaded() const { return view_ != nullptr; }
  const GroupPtr& view() const { return view_; }  // null while not drawn
  bool isDeleted() const { return owner_ == nullptr; }

 private:
  friend class TableView;
  TableRowSpec spec_;
  TableView* owner_ = nullptr;
  std::size_t index_ = 0;
  double top_ = 0;
  GroupPtr view_;
  bool carried_ = false;  // kept by a replacement under way
};

// The scrolling list every screen of the game uses: a clipped rectangle of rows that scrolls
// like a phone list. Rows are records; a row's view exists only while the row lies within
// `renderDistance` of the visible area: it is drawn by its render function when it comes in
// and released once it lies wholly beyond.
//
// Touch: a touch that no piece inside a row takes drags the content 1:1; a piece that wants
// the list to scroll instead (a button the finger slid off) calls takeFocus(event): the piece
// gets a "cancelled" touch and the drag goes on from the finger's place. On release the speed
// of the last 100 ms (capped at maxVelocity units per ms) glides on, times friction each
// frame; past an end the content follows the finger at half rate and springs back in 300 ms;
// a glide stops at the end it reaches. A touch that begins while the list glides, springs or
// eases stops it and presses nothing.
//
// Scroll positions are "scroll y": how far the content is scrolled from its top, 0 at the
// top. All geometry is in the parent's units (content units when placed on the stage).
//
// Typical use (a list of a screen):
//   auto tv = TableView::create(rt, {.top = 30, .height = 450, .hideBackground = true}, group);
//   TableRowSpec s;
//   s.height = 63;
//   s.rowColor = s.lineColor = {0, 0, 0, 0};
//   s.onRender = [](TableRenderEvent& e) { ... draw into e.view; keep e.target weakly ... };
//   tv->insertRow(std::move(s));
// A pressable piece in a row (an invisible ButtonWidget) hands a drag over from its handler:
//   if (ev.phase == "moved" && !inside) { showUp(); tv->takeFocus(ev); return false; }
// A row that reacts to a plain tap adds a tap listener to its view; no tap follows a touch
// handed over to the list or one that stopped a glide. A picture that arrives after its row
// was drawn sets the row's reRender flag (through a weak_ptr to the row) instead of
// rebuilding the list.
class TableView : public Group {
 public:
  struct Options {
    double left = 0, top = 0, width = 320, height = 480;
    double topPadding = 0, bottomPadding = 0;  // space above the first row and below the last
    bool hideBackground = false;
    Color backgroundColor{1, 1, 1, 1};
    double maxVelocity = 5;  // units per ms
    double friction = 0.9;   // per frame
    double renderDistance = 250;
  };
  static std::shared_ptr<TableView> create(Runtime& rt, const Options& o, Group* parent = nullptr);

  // --- rows
  // Appends a row (only the record is stored) and returns it.
  TableRowPtr insertRow(TableRowSpec spec);
  void deleteRow(std::size_t index);
  void deleteAllRows();
  // Replaces every row; rows whose key, stamp and height are unchanged keep their view (and
  // their TableRow object), the others are drawn anew when they show.
  void replaceRows(std::vector<TableRowSpec> specs);
  std::size_t getNumRows() const { return rows_.size(); }
  TableRowPtr getRow(std::size_t index) const { return index < rows_.size() ? rows_[index] : nullptr; }

  // --- scrolling
  // To scroll y `y` (clamped to the content), at once or eased over `timeMs`; ends a glide.
  void scrollToY(double y, double timeMs = 0);
  double scrollY() const { return motion_.y(); }
  double maxScrollY() const { return motion_.maxY(); }
  double contentHeight() const;
  // A locked list does not scroll by touch (pieces still take touches; scrollToY still works).
  void setIsLocked(bool locked);
  bool isLocked() const { return locked_; }
  bool isDragging() const { return motion_.isDragging(); }
  bool isMoving() const { return motion_.isMoving(); }

  // Takes touch `touchId` over from whichever piece holds it; the drag goes on from (x, y),
  // content coordinates. The piece gets a "cancelled" touch; the touch's end makes no tap.
  void takeFocus(int touchId, double x, double y);
  void takeFocus(const TouchEvent& e) { takeFocus(e.id, e.x, e.y); }
  void takeFocus(const ButtonWidget::Event& e) { takeFocus(e.touchId, e.x, e.y); }

  void setMaxVelocity(double v) { motion_.maxVelocity = v; }
  void setFriction(double f) { motion_.friction = f; }
  void setRenderDistance(double d) { opts_.renderDistance = d; }
  const Options& options() const { return opts_; }

  // Counters for tests and benchmarks: render function calls, views released.
  long renderCount() const { return renders_; }
  long releaseCount() const { return releases_; }
  std::size_t loadedCount() const { return loaded_.size(); }

  // Brings the drawn rows in line with the position at once (the list does it every frame).
  void refresh();

 protected:
  void markRemoved() override;

 private:
  TableView() = default;
  bool onTouch(TouchEvent& e);
  bool onShieldTouch(TouchEvent& e);
  void beginDrag(int touchId, double x, double y);
  void frame();
  void layoutRows(std::size_t from);
  void rowsChanged();
  void applyPosition();
  void updateWindow();
  void updatePinned();
  void load(const TableRowPtr& row, bool reRender);
  void release(const TableRowPtr& row);
  void detachRow(const TableRowPtr& row);
  void placeView(TableRow& row, double y);
  double fingerY(double x, double y) const;

  Runtime* rt_ = nullptr;
  Options opts_;
  ScrollMotion motion_;
  GroupPtr content_;
  std::shared_ptr<Rect> background_, shield_;
  std::vector<TableRowPtr> rows_;
  std::vector<std::size_t> categories_;  // indices of the category rows, in order
  std::vector<TableRowPtr> loaded_;
  TableRowPtr pinned_;
  ListenerId frameListener_ = 0;
  double lastFrame_ = 0;
  int dragTouch_ = -1;
  bool locked_ = false;
  long renders_ = 0, releases_ = 0;
};

using TableViewPtr = std::shared_ptr<TableView>;

}  // namespace engine

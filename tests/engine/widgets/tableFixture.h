#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/widgets/tableView.h"
#include "support/testEngine.h"

namespace table_test {

// A list 400 high at content y 40 with synthetic rows; every render is counted per row id.
struct ListFixture {
  static constexpr double kTop = 40, kHeight = 400;
  testing_support::TestEngine te;
  engine::TableViewPtr tv;
  std::map<int, int> renders;           // row id -> times drawn
  std::vector<engine::TableRenderEvent> events;  // every render event, in order

  explicit ListFixture(engine::TableView::Options o = options()) { tv = engine::TableView::create(te.rt(), o, &te.rt().stage()); }

  static engine::TableView::Options options() {
    engine::TableView::Options o;
    o.top = kTop;
    o.height = kHeight;
    o.hideBackground = true;
    return o;
  }

  // A row drawing one rect as tall as the row, named "row<id>".
  engine::TableRowSpec spec(int id, double height = 50, bool category = false) {
    engine::TableRowSpec s;
    s.id = id;
    s.height = height;
    s.isCategory = category;
    s.key = "k" + std::to_string(id);
    s.stamp = "1";
    s.onRender = [this](engine::TableRenderEvent& e) {
      ++renders[e.target->id()];
      events.push_back(e);
      auto r = engine::Rect::create(e.view.get(), 0, 0, e.width, e.height);
      r->name = "row" + std::to_string(e.target->id());
    };
    return s;
  }
  void addRows(int n, double height = 50) {
    for (int i = 0; i < n; ++i) tv->insertRow(spec(static_cast<int>(tv->getNumRows()), height));
  }
  // Ids of the rows whose view exists, in row order.
  std::vector<int> loadedIds() const {
    std::vector<int> ids;
    for (std::size_t i = 0; i < tv->getNumRows(); ++i)
      if (tv->getRow(i)->isLoaded()) ids.push_back(tv->getRow(i)->id());
    return ids;
  }
  // Where a row's view is on screen, relative to the list's top.
  double screenY(const engine::TableRowPtr& r) const { return r->view()->localToContent(0, 0).y - kTop; }

  void touch(engine::TouchPhase p, double y, double x = 240) { te.touch(p, x, y); }
  // A finger that moves `perFrame` units up every frame for `frames` frames, then lifts.
  void fling(double y0, double perFrame, int frames, bool lift = true) {
    touch(engine::TouchPhase::began, y0);
    for (int i = 1; i <= frames; ++i) {
      te.nextFrame();
      touch(engine::TouchPhase::moved, y0 - perFrame * i);
    }
    if (lift) touch(engine::TouchPhase::ended, y0 - perFrame * frames);
  }
};

// Ids from..to inclusive.
inline std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

}  // namespace table_test

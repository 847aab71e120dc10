// The table view's rows: lazy drawing within the render distance, replacement, re-rendering,
// pinned category rows and removal, on the virtual clock.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tableFixture.h"

using engine::TouchPhase;
using table_test::ListFixture;
using table_test::range;

namespace {

TEST(TableView, InsertingStoresRecordsAndTheFrameDrawsOnlyTheWindow) {
  // 100 rows of 50 in a 400-high list, drawn within 250 of the visible area.
  struct Case {
    const char* where;
    double y;
    std::vector<int> loaded;
  };
  // A row that only touches the edge of the range is not drawn: at the top, row 12 (600 to 650) is
  // in and row 13, which begins at 650, is out.
  const Case cases[] = {
      {"top", 0, range(0, 12)},          // [-250, 650]
      {"middle", 2000, range(35, 52)},   // [1750, 2650]
      {"end", 4600, range(87, 99)},      // [4350, 5250]
  };
  ListFixture f;
  f.addRows(100);
  EXPECT_EQ(f.tv->getNumRows(), 100u);
  EXPECT_TRUE(f.renders.empty()) << "inserting draws nothing";
  // 100 rows of 50 less the 400 that are visible.
  EXPECT_DOUBLE_EQ(f.tv->maxScrollY(), 4600);
  long renders = 0, releases = 0;
  std::vector<int> before;
  for (const auto& c : cases) {
    f.tv->scrollToY(c.y);
    f.te.nextFrame();
    EXPECT_EQ(f.loadedIds(), c.loaded) << c.where;
    long drawn = 0, released = 0;
    // The table view's counters only grow, so each step compares their increase with the rows that
    // entered or left the range. The three ranges share no row: the second step draws 18 rows and
    // releases the first 13.
    for (int id : c.loaded) drawn += std::find(before.begin(), before.end(), id) == before.end();
    for (int id : before) released += std::find(c.loaded.begin(), c.loaded.end(), id) == c.loaded.end();
    EXPECT_EQ(f.tv->renderCount() - renders, drawn) << c.where;
    EXPECT_EQ(f.tv->releaseCount() - releases, released) << c.where;
    renders = f.tv->renderCount();
    releases = f.tv->releaseCount();
    before = c.loaded;
  }
  for (const auto& [id, n] : f.renders) EXPECT_EQ(n, 1) << "row " << id << " drawn once per coming in";
}

TEST(TableView, RowsHaveColoursAndPaddingAndContentMayOverflow) {
  auto o = ListFixture::options();
  o.topPadding = 20;
  o.bottomPadding = 30;
  ListFixture f(o);
  auto spec = f.spec(0);
  spec.rowColor = {1, 0, 0, 1};
  spec.lineColor = {0, 0, 0, 0};
  // The rect runs from -10 to 90 in a row only 50 high, so it overflows at both ends.
  spec.onRender = [](engine::TableRenderEvent& e) { engine::Rect::create(e.view.get(), 0, -10, 10, 100)->name = "tall"; };
  auto row = f.tv->insertRow(spec);
  f.addRows(9);
  EXPECT_DOUBLE_EQ(f.tv->contentHeight(), 20 + 500 + 30);
  EXPECT_DOUBLE_EQ(row->top(), 20);
  f.te.nextFrame();
  ASSERT_TRUE(row->isLoaded());
  // The row's background (no line: alpha 0), then its content, overflowing the row.
  ASSERT_EQ(row->view()->numChildren(), 2u);
  auto bg = std::static_pointer_cast<engine::Rect>(row->view()->child(0));
  engine::Color fill = bg->fill;
  EXPECT_DOUBLE_EQ(fill.r, 1);
  EXPECT_DOUBLE_EQ(fill.g, 0);
  EXPECT_DOUBLE_EQ(bg->contentBounds().yMin, ListFixture::kTop + 20);
  // List top 40, padding 20 and the rect's lower end at 90 put its bottom at content y 150;
  // clipping must not shrink the reported bounds.
  EXPECT_DOUBLE_EQ(f.te.find("tall")->contentBounds().yMax, ListFixture::kTop + 20 + 90);
  // The default line runs along a row's bottom.
  auto second = f.tv->getRow(1);
  // Background, line and the row's own rect, in that order, so child 1 is the line. Row 1 spans 70
  // to 120 in the content, which puts the line's bottom at 160 on screen.
  ASSERT_EQ(second->view()->numChildren(), 3u);
  EXPECT_DOUBLE_EQ(second->view()->child(1)->contentBounds().yMax, ListFixture::kTop + 20 + 100);
}

// Twelve rows end at 600, still inside the first 650 units that are drawn, so every row added so
// far has to be loaded after each frame.
TEST(TableView, RowsAddedAFewPerFrameShowAsTheyCome) {
  ListFixture f;
  for (int frame = 0; frame < 4; ++frame) {
    f.addRows(3);
    f.te.nextFrame();
    EXPECT_EQ(f.loadedIds(), range(0, 3 * frame + 2)) << "frame " << frame;
  }
}

TEST(TableView, ReplacementKeepsTheViewsOfUnchangedRows) {
  ListFixture f;
  f.addRows(100);
  f.tv->scrollToY(1000);  // rows 15 to 32 are drawn
  f.te.nextFrame();
  auto kept = f.tv->getRow(20);
  auto keptView = kept->view();
  std::vector<engine::TableRowSpec> specs;
  // Ten rows change but only six of them lie in the drawn range of 15 to 32; the other four must
  // cost no render.
  const std::vector<int> changed = {0, 16, 18, 20 + 1, 25, 30, 31, 60, 80, 99};
  for (int i = 0; i < 100; ++i) {
    auto s = f.spec(i);
    if (std::find(changed.begin(), changed.end(), i) != changed.end()) s.stamp = "2";
    specs.push_back(s);
  }
  long before = f.tv->renderCount();
  // Rows are matched by key, and one whose stamp and height are the same keeps its record and
  // view. The render functions are new objects in every spec, and that alone doesn't count as a
  // change.
  f.tv->replaceRows(specs);
  f.te.nextFrame();
  EXPECT_EQ(f.tv->getNumRows(), 100u);
  EXPECT_EQ(f.tv->renderCount() - before, 6) << "only the changed rows that are drawn (16, 18, 21, 25, 30, 31)";
  EXPECT_EQ(f.tv->getRow(20), kept) << "an unchanged row keeps its record";
  EXPECT_EQ(kept->view(), keptView) << "and its view";
  EXPECT_FALSE(keptView->isRemoved());
  EXPECT_EQ(f.loadedIds(), range(15, 32));
  // A changed height is a change too; a row without a key is never kept.
  specs[22].height = 60;
  specs[23].key.clear();
  before = f.tv->renderCount();
  f.tv->replaceRows(specs);
  f.te.nextFrame();
  EXPECT_EQ(f.tv->renderCount() - before, 2);
}

TEST(TableView, ReRenderDrawsARowAnewButNeverUnderAPress) {
  ListFixture f;
  engine::ButtonWidgetPtr button;
  auto spec = f.spec(0, 60);
  auto inner = spec.onRender;
  // Calls the fixture's render function first so that renders and events keep counting, then adds
  // a button. The button variable is set again on each render, so it refers to the newest one.
  spec.onRender = [&, inner](engine::TableRenderEvent& e) {
    inner(e);
    engine::ButtonWidget::Options b;
    b.left = 10;
    b.top = 10;
    b.width = 100;
    b.height = 40;
    button = engine::ButtonWidget::create(f.te.rt(), b, e.view.get());
  };
  auto row = f.tv->insertRow(spec);
  f.addRows(3);
  f.te.nextFrame();
  ASSERT_EQ(f.renders[0], 1);
  EXPECT_FALSE(f.events.back().reRender);
  auto firstView = row->view();

  // Content y 70 is 30 into the row, and x 50 is within the button, which covers 10 to 110 across
  // and 10 to 50 down.
  f.touch(TouchPhase::began, ListFixture::kTop + 30, 50);  // presses the row's button
  ASSERT_TRUE(button->isPressed());
  row->reRender = true;
  // Drawing the row anew replaces its view, and the pressed button with it, so the flag has to
  // wait through these frames until the finger lifts.
  f.te.runFor(200);
  EXPECT_EQ(f.renders[0], 1) << "not while the press lasts";
  f.touch(TouchPhase::ended, ListFixture::kTop + 30, 50);
  f.te.nextFrame();
  EXPECT_EQ(f.renders[0], 2);
  EXPECT_FALSE(row->reRender) << "cleared by the table view";
  ASSERT_FALSE(f.events.empty());
  EXPECT_TRUE(f.events.back().reRender) << "the render event carries the flag";
  EXPECT_TRUE(firstView->isRemoved()) << "a fresh view replaces the old one";
  EXPECT_EQ(f.te.rt().stage().numChildren(), 1u);

  // A row out of view that is flagged is drawn anew when it next comes in, with the flag.
  f.addRows(40);
  f.tv->scrollToY(1500);
  f.te.nextFrame();
  EXPECT_FALSE(row->isLoaded());
  row->reRender = true;
  // A flag on an unloaded row draws nothing by itself; it stays set until the row comes into
  // range.
  f.te.nextFrame();
  EXPECT_EQ(f.renders[0], 2);
  f.tv->scrollToY(0);
  f.te.nextFrame();
  EXPECT_EQ(f.renders[0], 3);
  // Scrolling back draws other rows as well, so the last event need not be row 0's; the search
  // runs from the newest backwards.
  auto last = std::find_if(f.events.rbegin(), f.events.rend(), [](auto& e) { return e.target->id() == 0; });
  EXPECT_TRUE(last->reRender);
}

TEST(TableView, ARowSentBehindTheOthersStaysThereWhenDrawnAgain) {
  ListFixture f;
  f.addRows(2);
  auto back = f.spec(2);
  auto inner = back.onRender;
  // Child order decides what is drawn in front. This row moves itself behind its siblings from
  // within its own render.
  back.onRender = [inner](engine::TableRenderEvent& e) {
    inner(e);
    e.view->toBack();
  };
  auto row = f.tv->insertRow(back);
  f.addRows(2);
  f.te.nextFrame();
  auto* content = row->view()->parent();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->indexOf(row->view().get()), 0);
  f.tv->getRow(0)->view()->toFront();  // and one brought in front
  // Row 3 is the stronger check: its render function never reorders anything, so only the table
  // view can put the new view back at the old index. The index is read after row 0 has moved to
  // the front, since that shifts the others.
  auto plain = f.tv->getRow(3);
  int plainAt = content->indexOf(plain->view().get());
  row->reRender = true;
  plain->reRender = true;
  f.te.nextFrame();
  EXPECT_EQ(content->indexOf(row->view().get()), 0);
  EXPECT_EQ(content->indexOf(plain->view().get()), plainAt) << "a row drawn anew keeps its place";
  EXPECT_EQ(content->children().back(), f.tv->getRow(0)->view());
}

TEST(TableView, ARenderFunctionThatThrowsLeavesItsRowEmpty) {
  ListFixture f;
  f.addRows(2);
  auto bad = f.spec(2);
  // The rect is added before the throw, so the table view has to clear what the function had drawn
  // so far as well as catch the exception.
  bad.onRender = [](engine::TableRenderEvent& e) {
    engine::Rect::create(e.view.get(), 0, 0, 10, 10);
    throw std::runtime_error("no picture");
  };
  auto row = f.tv->insertRow(bad);
  f.addRows(2);
  // The exception's text goes to stderr, so capturing has to begin before the frame that renders
  // the row.
  testing::internal::CaptureStderr();
  f.te.nextFrame();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("no picture"), std::string::npos) << err;
  ASSERT_TRUE(row->isLoaded());
  EXPECT_EQ(row->view()->numChildren(), 2u) << "background and line only";
  EXPECT_EQ(f.loadedIds(), range(0, 4)) << "the list goes on";
}

TEST(TableView, ARenderFunctionMayDeleteTheRowsOrRemoveTheList) {
  for (bool removeList : {false, true}) {
    ListFixture f;
    f.addRows(3);
    auto s = f.spec(3);
    // This runs in the middle of the frame's drawing, with rows inserted before and after it, so
    // the table view must cope with its row list being emptied under it.
    s.onRender = [&f, removeList](engine::TableRenderEvent&) {
      if (removeList) f.tv->removeSelf();
      else f.tv->deleteAllRows();
    };
    f.tv->insertRow(s);
    f.addRows(3);
    f.te.nextFrame();
    // A second frame shows that nothing left over from the interrupted one is used or drawn again.
    f.te.nextFrame();
    EXPECT_EQ(f.tv->getNumRows(), 0u);
    EXPECT_EQ(f.tv->loadedCount(), 0u);
  }
}

TEST(TableView, ACategoryRowStaysPinnedUntilTheNextPushesItUp) {
  // Category A (30) at 0, ten rows, category B (30) at 530, ten rows.
  ListFixture f;
  auto a = f.tv->insertRow(f.spec(100, 30, true));
  f.addRows(10);
  auto b = f.tv->insertRow(f.spec(200, 30, true));
  for (int i = 0; i < 10; ++i) f.tv->insertRow(f.spec(300 + i));
  struct Case {
    double y;
    double aScreen;  // where A shows, relative to the list's top
    double bScreen;
  };
  // A pinned row sits at 0 unless the next category is closer than its own height of 30. At 510, B
  // lies at 530 - 510 = 20, so A goes to 20 - 30 = -10; at 490, B is at 40 and A stays at 0.
  const Case cases[] = {
      {0, 0, 530},       // at rest: both where they lie
      {100, 0, 430},     // A pinned while rows pass under it
      {490, 0, 40},      // B not yet touching A's bottom
      {510, -10, 20},    // B pushes A up
      {540, -540, 0},    // B pinned, A back in its place
  };
  for (const auto& c : cases) {
    f.tv->scrollToY(c.y);
    f.te.nextFrame();
    // At 540 the drawn range begins at 290 and A, no longer pinned, lies at 0 to 30, so it may
    // have no view to measure.
    if (a->isLoaded()) {
      EXPECT_DOUBLE_EQ(f.screenY(a), c.aScreen) << "y " << c.y;
    }
    ASSERT_TRUE(b->isLoaded());
    EXPECT_DOUBLE_EQ(f.screenY(b), c.bScreen) << "y " << c.y;
  }
  // Going back up pins A again, 200 units below its own place, so it overlaps rows that would
  // cover it if it were not last among the children.
  f.tv->scrollToY(200);
  f.te.nextFrame();
  ASSERT_TRUE(a->isLoaded());
  EXPECT_EQ(f.tv->getRow(0)->view(), a->view());
  auto& kids = a->view()->parent()->children();
  EXPECT_EQ(kids.back(), a->view()) << "the pinned row is in front of the rows passing under it";
  // Once B is pinned and A lies far above, A's view is released like any other.
  f.tv->scrollToY(3000);
  f.te.nextFrame();
  EXPECT_FALSE(a->isLoaded());
}

TEST(TableView, DeletingRowsKeepsTheOffsetClamped) {
  ListFixture f;
  f.addRows(100);
  f.tv->scrollToY(1000);
  f.te.nextFrame();
  // Deleting a row above the visible area doesn't change the offset; the rows below it move up by
  // 50 instead. The record at index 20 is now id 21, with its top at 1000.
  f.tv->deleteRow(0);
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 1000);
  EXPECT_EQ(f.tv->getRow(0)->id(), 1);
  EXPECT_DOUBLE_EQ(f.tv->getRow(0)->top(), 0);
  f.te.nextFrame();
  EXPECT_DOUBLE_EQ(f.screenY(f.tv->getRow(20)), 20 * 50 - 1000) << "drawn rows moved up with the rest";
  while (f.tv->getNumRows() > 25) f.tv->deleteRow(f.tv->getNumRows() - 1);
  // The offset is clamped by the deletion itself, to 850, without waiting for a frame.
  EXPECT_DOUBLE_EQ(f.tv->scrollY(), 25 * 50 - 400) << "clamped to the new end";
  f.te.nextFrame();
  // Id 0 went first, so the 25 rows left are ids 1 to 25.
  for (int id : f.loadedIds()) EXPECT_LE(id, 25);
}

TEST(TableView, RemoveSelfStopsItsFrameWorkAndReleasesEveryRow) {
  ListFixture f;
  f.addRows(30);
  f.te.nextFrame();
  auto row = f.tv->getRow(3);
  auto view = row->view();
  ASSERT_TRUE(view);
  // The fixture and this test still hold the list, a record and a view, so all three outlive the
  // removal and must report themselves as removed, deleted or unloaded.
  f.tv->removeSelf();
  EXPECT_TRUE(view->isRemoved());
  EXPECT_TRUE(row->isDeleted());
  EXPECT_FALSE(row->isLoaded());
  long renders = f.tv->renderCount();
  // Calls on a removed list have no effect: the row is not stored, and the eased scroll gets more
  // than its 300 ms without causing a render.
  f.tv->insertRow(f.spec(99));
  f.tv->scrollToY(100, 300);
  f.te.runFor(500);
  EXPECT_EQ(f.tv->renderCount(), renders);
  EXPECT_EQ(f.tv->getNumRows(), 0u);
  EXPECT_EQ(f.te.rt().stage().numChildren(), 0u);
}

}  // namespace

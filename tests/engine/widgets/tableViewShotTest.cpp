// A clipped list caught mid-scroll, drawn in a window under Xvfb and offscreen: rows and
// their overflowing content show only inside the list's rectangle.
#include <gtest/gtest.h>

#include "engine/widgets/tableView.h"
#include "support/pngShot.h"
#include "support/testEngine.h"
#include "support/windowRuntime.h"

using engine::TouchPhase;
using testing_support::Png;
using testing_support::Rgba;

namespace {

const Rgba kStage{26, 38, 64, 255};
// Odd rows use kRowA and even ones kRowB, except every eighth, which is a header.
const Rgba kRowA{242, 235, 214, 255}, kRowB{214, 230, 242, 255}, kHeader{140, 70, 40, 255};

// A list at (20, 80), 280 x 300, over a dark stage; a category header every 8 rows; each row
// has a bar that overflows the list on both sides.
engine::TableViewPtr buildList(engine::Runtime& rt) {
  auto bg = rt.newRect(nullptr, 0, 0, 320, 480);
  bg->setFillColor(kStage.r / 255.0, kStage.g / 255.0, kStage.b / 255.0);
  engine::TableView::Options o;
  o.left = 20;
  o.top = 80;
  o.width = 280;
  o.height = 300;
  o.backgroundColor = {1, 1, 1, 1};
  auto tv = engine::TableView::create(rt, o, &rt.stage());
  // Eight headers of 26 and 52 rows of 44 make 2496 units of content in a 300-high list, so the
  // fling below stays far from the end.
  for (int i = 0; i < 60; ++i) {
    bool header = i % 8 == 0;
    engine::TableRowSpec s;
    s.id = i;
    s.height = header ? 26 : 44;
    s.isCategory = header;
    const Rgba& c = header ? kHeader : (i % 2 ? kRowA : kRowB);
    s.rowColor = {c.r / 255.0, c.g / 255.0, c.b / 255.0, 1};
    s.lineColor = {0.6, 0.6, 0.6, 1};
    // The callback runs on later frames, after the loop has moved on, so header is captured by
    // value. The runtime is captured by reference and must outlive the list.
    s.onRender = [&rt, header](engine::TableRenderEvent& e) {
      engine::Text::Options t;
      t.text = header ? "SECTION " + std::to_string(e.target->id() / 8 + 1) : "Row " + std::to_string(e.target->id());
      t.fontSize = header ? 13 : 16;
      auto txt = rt.newText(e.view.get(), t, 12, header ? 5 : 11);
      txt->color = header ? engine::Color{1, 1, 1, 1} : engine::Color{0.15, 0.15, 0.2, 1};
      if (!header) {
        // In row coordinates the bar runs from -30 to 310 while the row spans 0 to 280, so 30
        // units stick out on each side.
        auto bar = engine::Rect::create(e.view.get(), -30, 36, 340, 4);  // wider than the list
        bar->setFillColor(0.85, 0.3, 0.2);
      }
    };
    tv->insertRow(s);
  }
  // Inserting draws nothing; this first frame draws the rows before any touch arrives.
  rt.step();
  return tv;
}

// Drags the list and lets go: the frame after is mid-glide.
void flingMidway(engine::Runtime& rt) {
  // Three frames of 40 units drag the content up by 120, and the finger lifts where the last move
  // left it, still at speed. The two steps at the end let the glide run without coming to rest.
  rt.injectTouch(0, TouchPhase::began, 160, 340);
  for (int i = 1; i <= 3; ++i) {
    rt.step();
    rt.injectTouch(0, TouchPhase::moved, 160, 340 - 40.0 * i);
  }
  rt.injectTouch(0, TouchPhase::ended, 160, 220);
  rt.step();
  rt.step();
}

void checkClipped(const Png& png, const engine::TableView& tv) {
  ASSERT_TRUE(png.ok());
  // The list covers x 20 to 300 and y 80 to 380. These four points lie 10 to 12 units outside it,
  // one on each side, where only the stage may show.
  EXPECT_TRUE(near(png.content(160, 70), kStage)) << "above the list: " << str(png.content(160, 70));
  EXPECT_TRUE(near(png.content(160, 392), kStage)) << "below the list: " << str(png.content(160, 392));
  EXPECT_TRUE(near(png.content(10, 200), kStage)) << "overflow cut on the left: " << str(png.content(10, 200));
  EXPECT_TRUE(near(png.content(310, 200), kStage)) << "and on the right: " << str(png.content(310, 200));
  // The pinned header across the list's top, rows below it.
  EXPECT_TRUE(near(png.content(280, 84), kHeader)) << "pinned header: " << str(png.content(280, 84));
  int rowPixels = 0, barPixels = 0;
  // Scans one column at x = 290, inside the list and within the bars' reach. It starts below the
  // pinned header, which ends at 80 + 26 = 106, and stops short of the list's bottom at 380.
  for (double y = 110; y < 378; y += 1) {
    Rgba c = png.content(290, y);
    rowPixels += near(c, kRowA, 10) || near(c, kRowB, 10);
    // The bar's colour is about (217, 77, 51). The limits are loose enough for small drawing
    // differences but keep out the header, whose red is only 140.
    barPixels += c.r > 190 && c.g < 110 && c.b < 90;
  }
  EXPECT_GT(rowPixels, 150);
  EXPECT_GT(barPixels, 8) << "the bars show inside the list";
  EXPECT_GT(tv.scrollY(), 0);
}

TEST(TableViewShot, AClippedListMidScrollOffscreen) {
  testing_support::TestEngine te;
  auto tv = buildList(te.rt());
  flingMidway(te.rt());
  // Checked before the shot is taken: a list already at rest would no longer test clipping during
  // movement.
  ASSERT_TRUE(tv->isMoving()) << "caught mid-glide";
  testing_support::TempDir dir;
  std::string path = dir.path() + "/table-offscreen.png", err;
  ASSERT_TRUE(te.rt().backend().screenshot(te.rt(), path, &err)) << err;
  testing_support::keepShot(path);
  checkClipped(Png(path), *tv);
}

TEST(TableViewShot, AClippedListMidScrollInAWindow) {
  // Declared before the runtime, so it is destroyed after it; the runtime was given this
  // directory's path.
  testing_support::TempDir dir;
  std::string why, err;
  auto rt = testing_support::makeWindowRuntime(dir.path(), why);
  // Where no window can be made the test is skipped with the reason, not failed.
  if (!rt) GTEST_SKIP() << why;
  auto tv = buildList(*rt);
  flingMidway(*rt);
  ASSERT_TRUE(tv->isMoving()) << "caught mid-glide";
  std::string path = dir.path() + "/table-window.png";
  ASSERT_TRUE(rt->backend().screenshot(*rt, path, &err)) << err;
  testing_support::keepShot(path);
  checkClipped(Png(path), *tv);
}

}  // namespace

/*
 * Checks the geometry and tree rules of display objects, and the measuring around them: text,
 * screen letterboxing and font lookup. The object tests make an engine of their own, change a few
 * properties and read positions, bounds or child order straight back. No frame runs in between, so
 * the results have to be up to date on demand. Expected positions are worked out by hand in
 * content units.
 */
#include <gtest/gtest.h>

#include "support/testEngine.h"

using engine::ReferencePoint;
using testing_support::TestEngine;

namespace {

TEST(Display, ReferencePointMovesWithoutMovingTheObject) {
  TestEngine te;
  // The rectangle spans x 10 to 50 and y 20 to 50, so its centre is (30, 35). Doubled in width
  // about that centre it spans -10 to 70. After that a new reference point changes x and y to name
  // another corner while the bounds stay.
  auto r = te.rt().newRect(nullptr, 10, 20, 40, 30);
  EXPECT_DOUBLE_EQ(r->x, 30);  // centre reference by default
  EXPECT_DOUBLE_EQ(r->y, 35);
  r->xScale = 2;
  r->setReferencePoint(ReferencePoint::TopLeft);
  auto b = r->contentBounds();
  EXPECT_DOUBLE_EQ(b.xMin, -10);  // scaled about the old centre
  EXPECT_DOUBLE_EQ(r->x, -10);
  EXPECT_DOUBLE_EQ(r->y, 20);
  r->setReferencePoint(ReferencePoint::BottomRight);
  EXPECT_DOUBLE_EQ(r->x, 70);
  EXPECT_DOUBLE_EQ(r->y, 50);
  EXPECT_DOUBLE_EQ(r->contentBounds().xMin, -10);
}

TEST(Display, GroupTransformsAndCoordinateConversions) {
  TestEngine te;
  auto g = te.rt().newGroup();
  g->x = 100;
  g->y = 50;
  g->rotation = 90;
  auto r = te.rt().newRect(g.get(), 0, 0, 20, 10);
  r->setReferencePoint(ReferencePoint::TopLeft);
  // The quarter turn maps local (20, 0) to (0, 20), and the group's position adds (100, 50). The
  // opposite corner (20, 10) turns to (-10, 20), hence bounds from 90 to 100 across.
  auto p = r->localToContent(20, 0);
  EXPECT_NEAR(p.x, 100, 1e-9);
  EXPECT_NEAR(p.y, 70, 1e-9);
  auto back = r->contentToLocal(p.x, p.y);
  EXPECT_NEAR(back.x, 20, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
  auto b = r->contentBounds();
  EXPECT_NEAR(b.xMin, 90, 1e-9);
  EXPECT_NEAR(b.xMax, 100, 1e-9);
  g->xScale = -1;  // mirrored: still a valid transform
  EXPECT_TRUE(r->contentTransform().invertible());
}

TEST(Display, InsertOrderAndFrontBack) {
  TestEngine te;
  auto g = te.rt().newGroup();
  auto a = te.rt().newRect(g.get(), 0, 0, 1, 1);
  auto b = te.rt().newRect(g.get(), 0, 0, 1, 1);
  auto c = std::make_shared<engine::Rect>();
  // Index 0 is the back. The order runs c a b, then c b a after toFront(), then a c b after
  // toBack().
  g->insertAt(0, c);
  EXPECT_EQ(g->numChildren(), 3u);
  EXPECT_EQ(g->child(0), c);
  a->toFront();
  EXPECT_EQ(g->child(2), a);
  a->toBack();
  EXPECT_EQ(g->child(0), a);
  EXPECT_EQ(g->child(7), nullptr);
  // Moving a child into another group takes it out of the first.
  auto h = te.rt().newGroup();
  h->insert(b);
  EXPECT_EQ(g->numChildren(), 2u);
  EXPECT_EQ(b->parent(), h.get());
  // A group cannot hold its own ancestor.
  h->insert(g);
  // h already holds g, so this insert is ignored and h stays on the stage; accepting it would
  // close a loop in the tree.
  g->insert(h);
  EXPECT_EQ(h->parent(), &te.rt().stage());
}

TEST(Display, RemoveSelfMarksTheWholeSubtree) {
  TestEngine te;
  auto g = te.rt().newGroup();
  auto inner = te.rt().newGroup(g.get());
  auto r = te.rt().newRect(inner.get(), 0, 0, 5, 5);
  g->removeSelf();
  EXPECT_TRUE(g->isRemoved());
  EXPECT_TRUE(inner->isRemoved());
  EXPECT_TRUE(r->isRemoved());
  EXPECT_EQ(te.rt().stage().numChildren(), 0u);
  g->insert(te.rt().newRect(nullptr, 0, 0, 1, 1));  // inert: nothing is added
  EXPECT_EQ(g->numChildren(), 0u);
  g->removeSelf();  // twice is harmless
}

TEST(Display, TextIsMeasuredWithRealGlyphs) {
  TestEngine te;
  engine::Text::Options o;
  o.fontSize = 20;
  o.text = "iiii";
  auto narrow = te.rt().newText(nullptr, o);
  o.text = "WWWW";
  auto wide = te.rt().newText(nullptr, o);
  EXPECT_GT(wide->width(), narrow->width() * 2);
  o.text = "one two three four five six seven";
  o.boxWidth = 80;
  auto box = te.rt().newText(nullptr, o);
  EXPECT_GT(box->lines().size(), 2u);
  for (double w : box->lineWidths()) EXPECT_LE(w, 80 + 1e-9);
  auto rev = box->revision();
  box->setText(box->text());
  EXPECT_EQ(box->revision(), rev);  // unchanged text is not laid out again
}

TEST(Display, LetterboxMetrics) {
  struct Row { int w, h; double originX, originY, vw, vh; };
  // The scale is the smaller of w / 320 and h / 480. For 768 x 1024 it is 1024 / 480 = 2.133, so
  // 360 units fit across and the 40 spare ones put the left edge at -20.
  const Row rows[] = {{640, 960, 0, 0, 320, 480}, {640, 1136, 0, -44, 320, 568}, {768, 1024, -20, 0, 360, 480}};
  for (const auto& r : rows) {
    auto m = engine::ScreenMetrics::forPixels(r.w, r.h);
    EXPECT_DOUBLE_EQ(m.screenOriginX, r.originX);
    EXPECT_DOUBLE_EQ(m.screenOriginY, r.originY);
    EXPECT_DOUBLE_EQ(m.viewableContentWidth, r.vw);
    EXPECT_DOUBLE_EQ(m.viewableContentHeight, r.vh);
    auto c = m.pixelToContent(0, 0);
    EXPECT_DOUBLE_EQ(c.x, r.originX);
  }
}

}  // namespace

namespace {

TEST(Display, FontNamesResolveThroughTheResourceMapping) {
  TestEngine te;  // the built resources carry content/fonts.json
  EXPECT_NE(te.rt().fonts().pathFor("HelveticaNeueLTStd-BdCn").find("DejaVuSansCondensed-Bold"), std::string::npos);
  testing_support::TempDir empty;
  // With an empty folder there is no mapping, and the same name falls back to the plain font.
  TestEngine bare({}, empty.path());
  EXPECT_NE(bare.rt().fonts().pathFor("HelveticaNeueLTStd-BdCn").find("DejaVuSans.ttf"), std::string::npos);
}

}  // namespace

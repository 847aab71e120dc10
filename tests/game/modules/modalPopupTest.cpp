/*
 * Checks how a modal popup shows, hides, blocks touches and runs its button, using a small
 * subclass on a layout written by the test. PopupRig places a touch-counting rectangle under the
 * popups, so a count that stands still means the curtain took the touch. Hiding has two halves:
 * the popup becomes invisible at once, and about a millisecond later its curtain lets touches
 * through and its group goes behind its siblings. Tests step the app's time to land before or
 * after that second half.
 */
#include <gtest/gtest.h>

#include "layoutRig.h"
#include "modules/modalPopup.h"

using game::ModalPopup;
using layout_rig::layer;
using layout_rig::piece;
using layout_rig::sprite;

namespace {

// A popup whose one button hides it after counting.
class CountingPopup : public ModalPopup {
 public:
  static std::shared_ptr<CountingPopup> create(const game::ModalPopupParams& p) {
    return game::instantiate<CountingPopup>(p);
  }
  int actions = 0;
  std::shared_ptr<engine::Text> label;

 protected:
  friend struct game::ClassAccess;
  // The base build comes first because the lines after it use the inherited layout_. The label
  // must also exist before wireButton receives it.
  void build(const game::ModalPopupParams& p) {
    ModalPopup::build(p);
    label = game::addSlotText(*layout_, "inst_textButton", "OK", "", 12, {255}, true);
    wireButton("inst_buttonGreen01", label, [this] { ++actions; });
  }
};

struct PopupRig : layout_rig::Rig {
  engine::GroupPtr parent;
  std::shared_ptr<engine::Rect> below;
  int belowTouches = 0;
  PopupRig() {
    layout("popupLayout",
           piece(layer("buttonGreen", R"({"kind": "button", "name": "inst_buttonGreen01", "set": "buttonGreen", "x": 100, "y": 400})") +
                 "," +
                 layer("textButton",
                       R"({"kind": "placeholder", "name": "inst_textButton", "x": 100, "y": 400, "width": 445, "height": 96})")));
    start();
    // Made before the popups' parent group, so it lies under them. It covers the whole 320x480
    // content, which lets a tap in a corner, away from the button, still reach it.
    below = t->rt().newRect(nullptr, 0, 0, 320, 480);
    below->addTouchListener([this](engine::TouchEvent&) { return ++belowTouches, true; });
    parent = t->rt().newGroup();
  }
  std::shared_ptr<CountingPopup> make() {
    game::ModalPopupParams p;
    p.group = parent;
    p.layoutFile = "content.layouts.popupLayout";
    p.atlasFile = "content.atlasses.fam";
    return CountingPopup::create(p);
  }
  void tapAt(double x, double y) { t->engine().tap(x, y); }
};

TEST(ModalPopup, VisibleAfterCreateButModalOnlyOnceShown) {
  PopupRig r;
  auto p = r.make();
  EXPECT_TRUE(p->isVisible());
  EXPECT_TRUE(p->curtain()->isVisible);
  EXPECT_EQ(p->group()->child(0), p->curtain());  // lowest in the popup's group
  EXPECT_FALSE(p->curtainSwallows());
  r.tapAt(5, 5);
  // One tap arrives as two touches, began and ended, so a tap that gets through adds 2.
  EXPECT_EQ(r.belowTouches, 2);
  p->show();
  r.tapAt(5, 5);
  EXPECT_EQ(r.belowTouches, 2);
}

TEST(ModalPopup, HideNowThenItsDeferredHalfAMillisecondLater) {
  PopupRig r;
  auto other = r.make();
  // Created second, so p starts in front of other. Without a sibling, first and last child would
  // be the same and the order checks would prove nothing.
  auto p = r.make();
  p->show();
  p->hide();
  EXPECT_FALSE(p->isVisible());
  EXPECT_FALSE(p->curtain()->isVisible);
  r.tapAt(5, 5);  // still within the millisecond: swallowed
  EXPECT_EQ(r.belowTouches, 0);
  r.t->nextFrame();
  EXPECT_FALSE(p->curtainSwallows());
  EXPECT_EQ(r.parent->child(0), p->group());  // behind its siblings
  r.tapAt(5, 5);
  EXPECT_EQ(r.belowTouches, 2);
  // Shown again, it lies above the other popup.
  other->show();
  p->show();
  EXPECT_EQ(r.parent->child(r.parent->numChildren() - 1), p->group());
}

TEST(ModalPopup, AShowWithinTheMillisecondCancelsTheDeferredHalf) {
  PopupRig r;
  auto other = r.make();
  auto p = r.make();
  p->show();
  p->hide();
  p->show();
  // Far longer than the millisecond, so a deferred half that was still pending would have run by
  // now.
  r.t->runFor(100);
  EXPECT_TRUE(p->isVisible());
  EXPECT_TRUE(p->curtainSwallows());
  EXPECT_EQ(r.parent->child(r.parent->numChildren() - 1), p->group());  // still in front
  r.tapAt(5, 5);
  EXPECT_EQ(r.belowTouches, 0);
  // Removed within the millisecond: the deferred half does nothing.
  p->hide();
  p->removeSelf();
  // Drops the test's own reference too, so the pending callback has to cope with a popup that may
  // be gone.
  p.reset();
  r.t->runFor(100);
  EXPECT_TRUE(other->isVisible());
}

TEST(ModalPopup, WiredButtonMovesItsLabelPlaysRunsAndHides) {
  PopupRig r;
  auto p = r.make();
  p->show();
  double y0 = p->label->y;
  // The slot's x 100 and width 445 halve to 50 and 222, the odd half being dropped, so the centre
  // is 50 + 111 = 161.
  EXPECT_DOUBLE_EQ(p->label->x, 50 + 222 / 2);  // centred on the slot's halved bounds
  r.t->engine().audio().clearPlays();
  // The button's x 100, y 400 halve to (50, 200), so this point lies 50 right of and 20 below its
  // corner. Press and release are sent apart so that the label can be looked at while the button
  // is held.
  r.t->engine().touch(engine::TouchPhase::began, 100, 220);
  EXPECT_DOUBLE_EQ(p->label->y, y0 + 2);
  r.t->engine().touch(engine::TouchPhase::ended, 100, 220);
  EXPECT_DOUBLE_EQ(p->label->y, y0);
  EXPECT_EQ(p->actions, 1);
  EXPECT_FALSE(p->isVisible());
  EXPECT_EQ(r.t->engine().audio().playedNames(), (std::vector<std::string>{"Softkey"}));
}

}  // namespace

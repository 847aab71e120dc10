/*
 * Checks the button helpers of Utils: halved bounds, the touch area laid over a sprite button and
 * its label, and the invisible template button. WrapperRig builds a screen from a small layout,
 * wraps its button and counts the actions. The tests then send touches through the engine and
 * compare button state, label position, sounds and reported phases.
 */
#include <gtest/gtest.h>

#include "../modules/layoutRig.h"
#include "modules/layoutModule.h"
#include "startup/utils.h"

using engine::TouchPhase;
using game::Utils;

namespace {

TEST(UtilsButtons, VaneBoundsAndWithinBounds) {
  testing_support::TestEngine te;
  auto g = te.rt().newGroup();
  auto r = te.rt().newRect(g.get(), 0, 0, 101, 45);
  r->x = 15;
  r->y = 7;
  // Position and size are halved to whole numbers: 15 and 7 give 7.5 and 3.5 and come out as 8 and
  // 4, while 101 and 45 give 50.5 and 22.5 and come out as 50 and 22.
  auto b = Utils::getVaneBounds(*r);
  EXPECT_EQ((std::vector<double>{b.x, b.y, b.w, b.h}), (std::vector<double>{8, 4, 50, 22}));
  engine::Bounds box;
  box.add(engine::Point{0, 0});
  box.add(engine::Point{10, 20});
  // The edges belong to the box: its far corner is inside, while 10.01 is already outside.
  EXPECT_TRUE(Utils::withinBounds(10, 20, box));
  EXPECT_TRUE(Utils::withinBounds(0, 5, box));
  EXPECT_FALSE(Utils::withinBounds(10.01, 5, box));
}

struct WrapperRig : layout_rig::Rig {
  std::shared_ptr<game::LayoutModule> screen;
  std::shared_ptr<engine::sprite::SpriteButton> button;
  std::shared_ptr<engine::Text> label;
  engine::ButtonWidgetPtr area;
  int actions = 0;
  WrapperRig() {
    // The layout has to be written before start(), and the module below loads it by name.
    layout("wrap", layout_rig::piece(layout_rig::layer(
                       "b", R"({"kind": "button", "name": "inst_buttonGreen01", "set": "buttonGreen", "x": 40, "y": 100})")));
    start();
    game::LayoutParams p;
    p.group = t->rt().stage();
    p.layoutFile = "content.layouts.wrap";
    p.atlasFile = "content.atlasses.fam";
    screen = game::LayoutModule::create(p);
    button = screen->button("inst_buttonGreen01");
    engine::Text::Options o;
    o.text = "Play";
    label = t->rt().newText(nullptr, o, 60, 60);
    area = t->app().utils().createVaneButtonWrapper(button, label, [this] { ++actions; });
    screen->insert(area);
    // Forgets sounds played so far, so that a test hears only those of its own touches.
    t->engine().audio().clearPlays();
  }
};

TEST(UtilsButtons, WrapperPhases) {
  // The area spans x 20..244 and y 50..100 (the button's frame halved).
  const double in = 100, out = 300, y = 70;
  // Leaving the area ends the press for good: coming back in before the release runs no action.
  // The sound goes with the action, not with the press.
  struct Case {
    const char* name;
    std::vector<std::pair<TouchPhase, double>> touches;
    int actions;
    bool sound;
  } cases[] = {
      {"press and release", {{TouchPhase::began, in}, {TouchPhase::ended, in}}, 1, true},
      {"press, move outside, release", {{TouchPhase::began, in}, {TouchPhase::moved, out}, {TouchPhase::ended, out}}, 0, false},
      {"press, out and back in, release", {{TouchPhase::began, in}, {TouchPhase::moved, out}, {TouchPhase::moved, in}, {TouchPhase::ended, in}}, 0, false},
      {"press, move inside, release", {{TouchPhase::began, in}, {TouchPhase::moved, in + 20}, {TouchPhase::ended, in + 20}}, 1, true},
      {"cancelled", {{TouchPhase::began, in}, {TouchPhase::cancelled, in}}, 0, false},
  };
  for (const auto& c : cases) {
    // Each case gets a new rig, so the action count and the list of sounds start empty.
    WrapperRig r;
    double y0 = r.label->y;
    for (auto [phase, x] : c.touches) {
      r.t->engine().touch(phase, x, y);
      if (phase == TouchPhase::began) {
        EXPECT_EQ(r.button->state(), engine::sprite::SpriteButton::State::down) << c.name;
        // The label moves down by 2 with the pressed button and must return exactly to y0, or it
        // would drift with repeated presses.
        EXPECT_DOUBLE_EQ(r.label->y, y0 + 2) << c.name;
      }
      // The exact comparison holds because the touches use this same constant.
      if (phase == TouchPhase::moved && x == out) {
        EXPECT_EQ(r.button->state(), engine::sprite::SpriteButton::State::up) << c.name;
        EXPECT_DOUBLE_EQ(r.label->y, y0) << c.name;
      }
    }
    EXPECT_EQ(r.actions, c.actions) << c.name;
    EXPECT_EQ(!r.t->engine().audio().playedNames().empty(), c.sound) << c.name;
    EXPECT_EQ(r.button->state(), engine::sprite::SpriteButton::State::up) << c.name;
    EXPECT_DOUBLE_EQ(r.label->y, y0) << c.name;
  }
}

TEST(UtilsButtons, TemplateButtonIsAnInvisibleTouchAreaWithItsRectangleAndId) {
  WrapperRig r;
  auto tb = r.t->app().utils().createTemplateButton(10, 20, 30, 40, {.cornerRadius = 5, .id = "row3"});
  EXPECT_FALSE(tb->isVisible);
  EXPECT_TRUE(tb->isHitTestable);
  EXPECT_EQ(tb->id(), "row3");
  EXPECT_DOUBLE_EQ(tb->face()->cornerRadius, 5);
  auto b = tb->contentBounds();
  EXPECT_DOUBLE_EQ(b.xMin, 10);
  // The position is the top left corner: y 20 plus height 40 gives 60.
  EXPECT_DOUBLE_EQ(b.yMax, 60);
  r.t->rt().stage().insert(tb);
  std::vector<std::string> phases;
  // The comma expression records the phase and then returns true.
  tb->onEvent = [&](const engine::ButtonWidget::Event& e) { return phases.push_back(e.phase), true; };
  // The drag ends far outside the area of x 10..40 and y 20..60, so it closes with cancelled,
  // while the tap inside it closes with release.
  r.t->engine().drag(20, 30, 200, 300, 2);
  r.t->engine().tap(20, 30);
  EXPECT_EQ(phases, (std::vector<std::string>{"press", "moved", "moved", "cancelled", "press", "release"}));
}

}  // namespace

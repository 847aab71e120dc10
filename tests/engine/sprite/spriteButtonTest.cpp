/*
 * Sends touches to a sprite button and checks what it reports, which picture set it shows and who
 * holds the focus. A rig builds the engine, the factory and one button whose callbacks write to a
 * trace, and the tests compare that trace with the expected order. Touch positions are chosen
 * against the button's bounds, so changing its place or scale changes the meaning of the tests.
 */
#include <gtest/gtest.h>

#include "spriteFixtures.h"

using engine::TouchPhase;
using engine::sprite::SpriteButton;
using testing_support::TestEngine;

namespace {

// Member order matters: the factory is initialised from the engine, so `te` comes first and is
// destroyed last. The callbacks capture `this`, so a rig must stay where it was built and not be
// copied or moved.
struct ButtonRig {
  TestEngine te;
  engine::sprite::SpriteFactoryPtr f = sprite_fixtures::factory(te.rt());
  engine::sprite::SpriteButtonPtr b;
  std::vector<std::string> trace;
  ButtonRig() {
    // Half scale at (20, 20): the frame spans x 19..243.5 and y 19..69 in content units.
    b = f->newSpriteButton("buttonGreen", "buttonGreenPressed", true, &te.rt().stage());
    b->x = 20;
    b->y = 20;
    // The set's name is read inside the callback, so the trace also proves that the picture was
    // switched before the callback ran.
    b->onPress = [this](const SpriteButton::Event&) { trace.push_back("press:" + b->setName()); };
    b->onRelease = [this](const SpriteButton::Event&) { trace.push_back("release:" + b->setName()); };
    b->onTap = [this](const SpriteButton::Event&) { trace.push_back("tap"); };
  }
};

TEST(SpriteButton, PhasesAnswerEveryPressWithOneRelease) {
  // With the button spanning x 19..243.5 and y 19..69, (100, 40) is inside it and (300, 40) is to
  // its right.
  const double in = 100, out = 300, y = 40;
  struct Case {
    const char* name;
    std::vector<std::pair<TouchPhase, double>> touches;
    std::vector<std::string> trace;
  } cases[] = {
      {"release inside",
       {{TouchPhase::began, in}, {TouchPhase::ended, in}},
       {"press:buttonGreenPressed", "release:buttonGreen", "tap"}},
      {"slide off, release outside",
       {{TouchPhase::began, in}, {TouchPhase::moved, out}, {TouchPhase::moved, out + 5}, {TouchPhase::ended, out}},
       {"press:buttonGreenPressed", "release:buttonGreen"}},
      {"slide off and back, release inside",
       {{TouchPhase::began, in}, {TouchPhase::moved, out}, {TouchPhase::moved, in}, {TouchPhase::ended, in}},
       {"press:buttonGreenPressed", "release:buttonGreen", "press:buttonGreenPressed", "release:buttonGreen", "tap"}},
      {"ends outside without a move",
       {{TouchPhase::began, in}, {TouchPhase::ended, out}},
       {"press:buttonGreenPressed", "release:buttonGreen"}},
      {"cancelled",
       {{TouchPhase::began, in}, {TouchPhase::cancelled, in}},
       {"press:buttonGreenPressed", "release:buttonGreen"}},
      {"began outside", {{TouchPhase::began, out}, {TouchPhase::moved, in}, {TouchPhase::ended, in}}, {}},
  };
  for (const auto& c : cases) {
    // A new rig for each case keeps focus, state and trace from leaking into the next one.
    ButtonRig r;
    for (auto [phase, x] : c.touches) r.te.touch(phase, x, y);
    EXPECT_EQ(r.trace, c.trace) << c.name;
    // However the touch went, the button ends up, showing its first set and without the focus.
    EXPECT_EQ(r.b->state(), SpriteButton::State::up) << c.name;
    EXPECT_EQ(r.b->setName(), "buttonGreen") << c.name;
    EXPECT_EQ(r.te.rt().focus(), nullptr) << c.name;
  }
}

TEST(SpriteButton, HoldsFocusAndShowsDownWhilePressed) {
  ButtonRig r;
  auto cover = r.te.rt().newRect(nullptr, 250, 0, 70, 100);  // beside the button
  int coverTouches = 0;
  // The comma expression counts the touch and then returns true, marking it as handled.
  cover->addTouchListener([&](engine::TouchEvent&) { return ++coverTouches, true; });
  r.te.touch(TouchPhase::began, 100, 40);
  EXPECT_EQ(r.b->state(), SpriteButton::State::down);
  EXPECT_EQ(r.te.rt().focus(), r.b);
  // At x 260 the touch is over the cover (250..320) and past the button's edge at 243.5; focus
  // sends it to the button, which goes up but keeps receiving.
  r.te.touch(TouchPhase::moved, 260, 40);  // onto the cover: the button still gets it
  EXPECT_EQ(coverTouches, 0);
  EXPECT_EQ(r.b->state(), SpriteButton::State::up);
  r.te.touch(TouchPhase::ended, 260, 40);
  EXPECT_EQ(coverTouches, 0);
}

TEST(SpriteButton, DisabledButtonsLetTouchesThroughAndSetupSwapsTheSets) {
  ButtonRig r;
  auto under = r.te.rt().newRect(nullptr, 0, 0, 320, 480);
  // Moved behind the button, so it gets a touch only when the button lets it through.
  under->toBack();
  int underTouches = 0;
  under->addTouchListener([&](engine::TouchEvent&) { return ++underTouches, true; });
  r.b->setEnabled(false, SpriteButton::State::down);
  EXPECT_EQ(r.b->setName(), "buttonGreenPressed");
  r.te.tap(100, 40);
  EXPECT_TRUE(r.trace.empty());
  // A tap is two touches, began and ended, and both pass through the disabled button.
  EXPECT_EQ(underTouches, 2);
  r.b->setEnabled(true);
  // The first name is the set shown while up and the second while down, so this swap makes a press
  // show buttonGreen.
  r.b->setup("buttonGreenPressed", "buttonGreen");
  EXPECT_EQ(r.b->setName(), "buttonGreenPressed");
  EXPECT_EQ(r.b->state(), SpriteButton::State::up);
  r.te.tap(100, 40);
  EXPECT_EQ(r.trace, (std::vector<std::string>{"press:buttonGreen", "release:buttonGreenPressed", "tap"}));
  // Disabling in the middle of a press ends it without a release.
  r.trace.clear();
  r.te.touch(TouchPhase::began, 100, 40);
  r.b->setEnabled(false, SpriteButton::State::up);
  r.te.touch(TouchPhase::ended, 100, 40);
  EXPECT_EQ(r.trace, (std::vector<std::string>{"press:buttonGreen"}));
  // (19, 19) is the frame's top-left corner and counts as inside; 244 is just past the right edge
  // at 243.5.
  EXPECT_TRUE(r.b->isInside(19, 19));
  EXPECT_FALSE(r.b->isInside(244, 40));
}

}  // namespace

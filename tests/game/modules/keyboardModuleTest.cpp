/*
 * Builds KeyboardModule with different parameters and checks where its keys are drawn and what
 * touches do to it. Tap points are computed from the drawn key bodies, so the touch checks follow
 * the geometry; results are read from the letter callback or from the bubble.
 */
#include <gtest/gtest.h>

#include "app.h"
#include "modules/keyboardModule.h"
#include "support/testApp.h"

namespace {

using engine::TouchPhase;
using game::KeyboardModule;
using testing_support::TestApp;

engine::Point centre(const engine::DisplayObject& o) {
  const engine::Bounds b = o.contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

TEST(DrawnKeyboard, DrawsTheAlphabetInRowsOfElevenAndTypesATappedKey) {
  TestApp t;
  t.nextFrame();
  std::string typed;
  std::shared_ptr<KeyboardModule> last;
  for (bool centered : {false, true}) {
    game::KeyboardParams p;
    p.group = engine::Group::create(&t.rt().stage());
    p.left = 4;
    p.top = 300;
    p.centered = centered;
    p.onInputLetter = [&](char c) { typed += c; };
    auto kb = KeyboardModule::create(p);
    const auto& keys = kb->keys();
    ASSERT_EQ(keys.size(), 26u);
    // Left edges step by 20 + 3 = 23. W has index 22, so it opens the third row at 300 + 2 * 30 =
    // 360. That row holds 4 keys, 4 * 23 - 3 = 89 wide, and centres at (320 - 89) / 2 = 115.5; Z
    // follows 69 further on, at 184.5. Centring ignores the left parameter.
    struct Case {
      char letter;
      double left, top;
    } cases[] = {
        // Keys are 20 wide, 3 apart; rows 30 apart. Centred rows: 250 and 89 units wide.
        {'A', centered ? 35.0 : 4.0, 300},
        {'K', centered ? 265.0 : 234.0, 300},
        {'L', centered ? 35.0 : 4.0, 330},
        {'W', centered ? 115.5 : 4.0, 360},
        {'Z', centered ? 184.5 : 73.0, 360},
    };
    for (const auto& c : cases) {
      const auto& k = keys[c.letter - 'A'];
      EXPECT_EQ(k.letter, c.letter);
      EXPECT_EQ(k.text->text(), std::string(1, c.letter));
      const engine::Bounds b = k.body->contentBounds();
      EXPECT_DOUBLE_EQ(b.xMin, c.left) << c.letter << centered;
      EXPECT_DOUBLE_EQ(b.yMin, c.top) << c.letter << centered;
      EXPECT_DOUBLE_EQ(b.xMax - b.xMin, 20);
    }
    last = kb;
  }

  // The last keyboard is on top: a tap on a key types its letter.
  for (char c : {'Q', 'Z', 'A'}) {
    const engine::Point at = centre(*last->keys()[c - 'A'].body);
    t.engine().tap(at.x, at.y);
  }
  // The first keyboard still lies beneath. The upper A is centred at x 45, which is also on the
  // lower B (27 to 47), so exactly three letters shows that a tap stops at the top one.
  EXPECT_EQ(typed, "QZA");
}

TEST(DrawnKeyboard, TheBubbleStandsAboveTheTouchedKeyUntilRelease) {
  TestApp t;
  t.nextFrame();
  game::KeyboardParams p;
  p.group = engine::Group::create(&t.rt().stage());
  p.top = 400;
  p.keyWidth = p.keyHeight = 24;
  p.centered = true;
  auto kb = KeyboardModule::create(p);
  const auto& m = kb->keys()['M' - 'A'];
  const engine::Point c = centre(*m.body);
  EXPECT_FALSE(kb->bubble()->isVisible);
  // The touch is left down on purpose, because the bubble lives between press and release.
  t.rt().injectTouch(0, TouchPhase::began, c.x, c.y);
  ASSERT_TRUE(kb->bubble()->isVisible);
  const engine::Point b = centre(*kb->bubble());
  EXPECT_DOUBLE_EQ(b.x, c.x);
  // One key height plus 10, so 34 units above the key's centre.
  EXPECT_DOUBLE_EQ(b.y, c.y - 24 - 10);
  EXPECT_DOUBLE_EQ(kb->bubble()->contentBounds().xMax - kb->bubble()->contentBounds().xMin, 50);
  EXPECT_EQ(kb->bubbleText()->text(), "M");
  EXPECT_TRUE(kb->bubbleText()->isVisible);
  t.rt().injectTouch(0, TouchPhase::ended, c.x, c.y);
  EXPECT_FALSE(kb->bubble()->isVisible);
  EXPECT_FALSE(kb->bubbleText()->isVisible);
}

}  // namespace

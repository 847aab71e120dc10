/*
 * Drives the on-screen keyboard as the game screen builds it, with real touches on a headless app,
 * and reads back the entered letters, key skins, letter colours, bubble, badges and effect
 * sprites. The fixture makes the layout first, hands its buttons over in key order, and collects
 * each entered letter in `typed`. Keys enter letters only between `activateKeys` and
 * `disableKeys`, while the colouring, badge and effect calls work without activation. Effects run
 * on frames, so their tests advance the app before looking at the result.
 */
#include <gtest/gtest.h>

#include "animations/primitives.h"
#include "app.h"
#include "modules/layoutModule.h"
#include "modules/vaneKeyboardModule.h"
#include "spriteVane/atlasManager.h"
#include "support/testApp.h"

namespace {

using engine::TouchPhase;
using game::VaneKeyboardModule;
using testing_support::TestApp;

// Colour parts are stored from 0 to 1, so the 8-bit values are divided by 255 and compared with a
// small tolerance for rounding.
bool isColor(const engine::Text& t, int r, int g, int b) {
  auto near = [](double v, int c) { return std::abs(v - c / 255.0) < 1e-9; };
  return near(t.color->r, r) && near(t.color->g, g) && near(t.color->b, b);
}

// The game screen's way of making the keyboard: the bottom layout's keys in key order and a
// half-scale "buttonKBoardLarge" bubble.
class Keyboard : public ::testing::Test {
 protected:
  Keyboard() {
    t.nextFrame();
    screen = engine::Group::create(&t.rt().stage());
    game::LayoutParams lp;
    lp.group = screen;
    lp.layoutFile = "content.layouts.gameSceneLayout";
    layout = game::LayoutModule::create(lp);
    game::VaneKeyboardParams p;
    p.group = screen;
    p.ind = t.app().atlasManager().get("content.atlasses.pallixSheet")->newSpriteGroup("buttonKBoardLarge", true);
    // The position in `keyGroup` decides the letter, in QWERTY order: this button is 0 and becomes
    // Q, and "_element" n lands at n, so P is 9, A 10, L 18, Z 19 and M 25. Pushing them in
    // another order would relabel the keys.
    p.keyGroup.push_back(layout->button("inst_buttonKBoard"));
    for (int i = 1; i <= 25; ++i) p.keyGroup.push_back(layout->button("_element" + std::to_string(i)));
    p.onInputLetter = [this](char c) { typed += c; };
    kb = VaneKeyboardModule::create(p);
  }
  // For letters the keyboard has; `kb->key` gives null for other characters, and tests of those
  // call it directly.
  const VaneKeyboardModule::Key& key(char c) {
    auto* k = kb->key(c);
    EXPECT_TRUE(k) << c;
    return *k;
  }
  void touch(TouchPhase ph, double x, double y) { t.engine().touch(ph, x, y); }

  // Declared first and so destroyed last: the group, layout and keyboard below live on this app's
  // stage.
  TestApp t;
  engine::GroupPtr screen;
  std::shared_ptr<game::LayoutModule> layout;
  std::shared_ptr<VaneKeyboardModule> kb;
  std::string typed;
};

TEST_F(Keyboard, QwertyMappingOntoTheLayoutKeys) {
  struct Case {
    char letter;
    const char* element;
  } cases[] = {{'Q', "inst_buttonKBoard"}, {'P', "_element9"},  {'A', "_element10"},
               {'L', "_element18"},        {'Z', "_element19"}, {'M', "_element25"}};
  for (const auto& c : cases) {
    const auto& k = key(c.letter);
    EXPECT_EQ(k.button->name, c.element) << c.letter;
    EXPECT_EQ(k.alphaText->text(), std::string(1, c.letter));
    // The key's box includes the margin round the art and is half the layout's units: (60 + 2 * 2)
    // / 2 = 32 wide and (88 + 2 * 2) / 2 = 46 high.
    EXPECT_EQ(k.bnds.w, 32);
    EXPECT_EQ(k.bnds.h, 46);
    EXPECT_EQ(k.alphaText->x, k.bnds.x);
    EXPECT_EQ(k.alphaText->y, k.bnds.y);
    EXPECT_TRUE(isColor(*k.alphaText, 255, 255, 255));
  }
  // Q's centre: art at (6, 660) layout units, 60 x 88 inside its 2-unit margin.
  EXPECT_EQ(key('Q').bnds.x, 18);
  // Layout units are halved here too: x is (6 + 60 / 2) / 2 = 18 and y is (660 + 88 / 2) / 2 =
  // 352.
  EXPECT_EQ(key('Q').bnds.y, 352);
  EXPECT_EQ(kb->keys().size(), 26u);
}

TEST_F(Keyboard, DrawingOrderEffectsLettersBubbleBadges) {
  // A badge exists only once a number is set, so one is made here to have its place in the order
  // checked.
  kb->setKeyNumber('E', 2);
  const auto& g = *kb->group();
  // A higher child index draws on top. The bursts share one parent group at index 0, so they
  // appear behind the letters, and the badge ends up above even the bubble.
  EXPECT_EQ(g.child(0), kb->burstSprites()[0]->parentShared());
  EXPECT_EQ(kb->burstSprites().size(), 5u);
  int lastLetter = g.indexOf(key('M').alphaText.get());
  EXPECT_GT(lastLetter, g.indexOf(key('Q').alphaText.get()));
  EXPECT_GT(g.indexOf(kb->indicator().bg.get()), lastLetter);
  EXPECT_GT(g.indexOf(kb->indicator().text.get()), g.indexOf(kb->indicator().bg.get()));
  EXPECT_GT(g.indexOf(kb->badge('E')->sprite.get()), g.indexOf(kb->indicator().text.get()));
  EXPECT_FALSE(kb->indicator().isVisible());
}

TEST_F(Keyboard, TapEntersTheLetterOnlyWhileActive) {
  const auto& k = key('H');
  t.engine().tap(k.bnds.x, k.bnds.y);
  EXPECT_EQ(typed, "");
  // An inactive key still changes its art under the finger; the bubble and the letter are what
  // activation adds.
  touch(TouchPhase::began, k.bnds.x, k.bnds.y);
  EXPECT_EQ(k.button->state(), engine::sprite::SpriteButton::State::down);  // the kit's own press art
  EXPECT_FALSE(kb->indicator().isVisible());
  // The press is ended before activation, so the letters below come from new taps alone.
  touch(TouchPhase::ended, k.bnds.x, k.bnds.y);

  kb->activateKeys();
  t.engine().tap(k.bnds.x, k.bnds.y);
  // 10 below the centre is still on the key, whose half height is 23.
  t.engine().tap(key('I').bnds.x, key('I').bnds.y + 10);
  EXPECT_EQ(typed, "HI");
  kb->disableKeys();
  t.engine().tap(k.bnds.x, k.bnds.y);
  EXPECT_EQ(typed, "HI");
}

TEST_F(Keyboard, SlideOffHidesTheBubbleAndSlidingBackEntersTheLetter) {
  kb->activateKeys();
  const auto& k = key('G');
  touch(TouchPhase::began, k.bnds.x, k.bnds.y);
  const auto& ind = kb->indicator();
  EXPECT_TRUE(ind.isVisible());
  EXPECT_EQ(ind.text->text(), "G");
  EXPECT_EQ(ind.bg->x, k.bnds.x);
  // The bubble's picture is centred one key height above the key, 46 here, and its letter sits a
  // further 5% of the bubble's height up.
  EXPECT_EQ(ind.bg->y, k.bnds.y - k.bnds.h);
  EXPECT_DOUBLE_EQ(ind.text->y, ind.bg->y - 0.05 * ind.bg->height());

  // 200 up is far outside the 46-high key, yet the touch still belongs to the key it began on:
  // moving back shows the bubble again without a new press.
  touch(TouchPhase::moved, k.bnds.x, k.bnds.y - 200);
  EXPECT_FALSE(ind.isVisible());
  touch(TouchPhase::moved, k.bnds.x + 2, k.bnds.y);
  EXPECT_TRUE(ind.isVisible());
  // The letter is entered when the finger lifts, not when it lands, so the whole slide gives a
  // single G.
  touch(TouchPhase::ended, k.bnds.x + 2, k.bnds.y);
  EXPECT_FALSE(ind.isVisible());
  EXPECT_EQ(typed, "G");

  // Lifting off the key enters nothing.
  touch(TouchPhase::began, k.bnds.x, k.bnds.y);
  touch(TouchPhase::moved, k.bnds.x, k.bnds.y - 200);
  touch(TouchPhase::ended, k.bnds.x, k.bnds.y - 200);
  EXPECT_EQ(typed, "G");
}

TEST_F(Keyboard, HintWithBadgeThenFound) {
  const auto& k = key('E');
  kb->setKeyOrange('E');
  kb->setKeyNumber('E', 2);
  EXPECT_EQ(k.button->upSet(), "buttonKBoardOrange");
  EXPECT_EQ(k.button->downSet(), "buttonKBoardOrangePressed");
  const auto* b = kb->badge('E');
  ASSERT_TRUE(b);
  EXPECT_EQ(b->text->text(), "2");
  // The badge sits at the key's upper right: 0.35 * 32 = 11.2 right of the centre and 0.5 * 46 =
  // 23 above it, on the top edge.
  EXPECT_DOUBLE_EQ(b->sprite->x, k.bnds.x + 0.35 * k.bnds.w);
  EXPECT_DOUBLE_EQ(b->sprite->y, k.bnds.y - 0.5 * k.bnds.h);
  EXPECT_DOUBLE_EQ(b->text->x, b->sprite->x);
  // A shared copy keeps the text object alive past the badge's removal, so it can still be asked
  // whether it left the display.
  auto badgeText = b->text;

  // The skin and the badge are undone separately: `setKeyInitial` restores the two skins and
  // `removeKeyNumber` takes the badge away.
  kb->setKeyInitial('E');
  kb->removeKeyNumber('E');
  EXPECT_EQ(k.button->upSet(), "buttonKBoard");
  EXPECT_EQ(k.button->downSet(), "buttonKBoardPressed");
  EXPECT_FALSE(kb->badge('E'));
  EXPECT_TRUE(badgeText->isRemoved());
  kb->removeKeyNumber('E');  // none left: nothing happens
}

TEST_F(Keyboard, RedLettersStayUntilResetColors) {
  kb->setKeyNotInWord('R');
  kb->setKeyRed('T');
  kb->setKeyNumber('Y', 3);
  // `setKeyInitial` leaves the letter's colour alone, so R stays red. T was marked through its
  // skin, which turns grey, and `resetColors` undoes both kinds of mark; badges need
  // `clearKeyNumbers`.
  kb->setKeyInitial('R');
  EXPECT_TRUE(isColor(*key('R').alphaText, 183, 42, 18));
  EXPECT_EQ(key('T').button->upSet(), "buttonKBoardGrey");
  kb->resetColors();
  kb->clearKeyNumbers();
  EXPECT_TRUE(isColor(*key('R').alphaText, 255, 255, 255));
  EXPECT_EQ(key('T').button->upSet(), "buttonKBoard");
  EXPECT_FALSE(kb->badge('Y'));
}

TEST_F(Keyboard, LettersOutsideAToZAreIgnored) {
  // Counted before the calls, so a badge or effect added for an unknown letter would show as a
  // further child.
  std::size_t children = kb->group()->numChildren();
  for (char c : {'a', 'e', '1', '?', '\0'}) {
    EXPECT_FALSE(kb->key(c));
    kb->setKeyOrange(c);
    kb->setKeyNotInWord(c);
    kb->setKeyNumber(c, 2);
    kb->animateBounce(c);
    kb->animateSmashedKey(1, c);
    kb->animateShineKey(c);
  }
  EXPECT_EQ(kb->group()->numChildren(), children);
  EXPECT_EQ(t.app().primitives().runningCount(), 0u);
  EXPECT_FALSE(kb->burstSprites()[0]->isVisible);
}

TEST_F(Keyboard, FiveBurstsAtOnceEachHidesAtItsEnd) {
  const char letters[] = "QWXZM";
  // Burst numbers count from 1 while `burstSprites` is indexed from 0, hence the i - 1 below.
  for (int i = 1; i <= 5; ++i) {
    kb->setKeyNotInWord(letters[i - 1]);
    kb->animateBounce(letters[i - 1]);
    kb->animateSmashedKey(i, letters[i - 1]);
  }
  for (int i = 1; i <= 5; ++i) {
    const auto& burst = kb->burstSprites()[static_cast<std::size_t>(i - 1)];
    const auto& k = key(letters[i - 1]);
    EXPECT_TRUE(burst->isVisible) << i;
    EXPECT_TRUE(burst->isPlaying()) << i;
    EXPECT_EQ(burst->x, k.bnds.x);
    EXPECT_EQ(burst->y, k.bnds.y);
    EXPECT_EQ(k.button->upSet(), "buttonKBoard");  // skins kept
    EXPECT_TRUE(isColor(*k.alphaText, 183, 42, 18));
  }
  // Restarting a burst that plays moves it.
  t.runFor(300);
  // Burst 5 starts over at 300. At 750 the other four have ended but it has run only 450 and still
  // shows; at 1150, 850 after its restart, it is hidden too. Without the restart it would have
  // ended with the others.
  kb->animateSmashedKey(5, 'A');
  EXPECT_EQ(kb->burstSprites()[4]->x, key('A').bnds.x);
  t.runFor(450);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(kb->burstSprites()[static_cast<std::size_t>(i)]->isVisible) << i;
  EXPECT_TRUE(kb->burstSprites()[4]->isVisible);
  t.runFor(400);
  EXPECT_FALSE(kb->burstSprites()[4]->isVisible);
}

TEST_F(Keyboard, ShineMovesToTheKeysCornerAndStays) {
  kb->animateShineKey('K');
  const auto& s = kb->shineSprite();
  EXPECT_TRUE(s->isVisible);
  // The shine is placed by the key's top left corner: half of 32 and half of 46 back from the
  // centre.
  EXPECT_EQ(s->x, key('K').bnds.x - 16);
  EXPECT_EQ(s->y, key('K').bnds.y - 23);
  t.runFor(300);
  kb->animateShineKey('B');  // a second hint moves it
  EXPECT_EQ(s->x, key('B').bnds.x - 16);
  t.runFor(1000);
  EXPECT_TRUE(s->isVisible);
}

TEST_F(Keyboard, BounceNeverShrinksTheKeyBelowEightyPercent) {
  const auto& k = key('U');
  double rest = k.button->xScale;
  double lowest = rest;
  kb->animateBounce('U');
  for (int i = 0; i < 12; ++i) {
    // The scale is sampled after every frame because the dip is over by the end. The lowest sample
    // must be under the resting scale, which proves that the key moved, and the last one must
    // equal it exactly.
    t.nextFrame();
    lowest = std::min(lowest, k.button->xScale.get());
  }
  EXPECT_GE(lowest, 0.80 * rest - 1e-9);
  EXPECT_LT(lowest, rest);
  EXPECT_EQ(k.button->xScale, rest);
  EXPECT_EQ(k.alphaText->xScale, 1);
}

TEST_F(Keyboard, RemoveSelfStopsTheBurstListeners) {
  kb->animateSmashedKey(1, 'Q');
  kb->removeSelf();
  // Longer than a burst's run, so a listener still attached would have hidden the sprite by now.
  t.runFor(800);
  EXPECT_TRUE(kb->burstSprites()[0]->isVisible);  // nobody hides it any more
}

}  // namespace

/*
 * Puts a scroller and, after it, a layout into one group, and refreshes the scroller each time the
 * scene is entered. The ways out lead to the main menu with a slide to the right: the Cancel
 * button runs a command prepared in build, the back key asks for a delayed transition. Both
 * modules are created in build and dropped in removeSelf.
 */
#include "screens/friendsScreen.h"

#include "app.h"
#include "lang/hal.h"
#include "modules/moduleText.h"
#include "modules/scrollers/friendsScroller.h"
#include "startup/fonts.h"
#include "startup/utils.h"
#include "storyboard/sceneOptions.h"

namespace game {

std::shared_ptr<FriendsScreen> FriendsScreen::create(const ScreenParams& params) {
  return instantiate<FriendsScreen>(params);
}

void FriendsScreen::build(const ScreenParams& params) {
  BaseModule::build(params);
  App& a = app();
  Fonts& f = a.fonts();

  FriendsScroller::Params sp;
  sp.group = *this;
  _friendsScroller = FriendsScroller::create(sp);

  LayoutParams lp;
  lp.group = *this;
  lp.layoutFile = layoutName;
  _layout = LayoutModule::create(lp);

  SceneOptions back;
  back.effect = "slideRight";
  cancel_ = a.utils().gotoScene("scenes.mainMenu", back);
  if (auto cancel = _layout->button("inst_buttonCancel")) {
    // The handler keeps its own copy of the command, so it needs no pointer to the screen.
    Command go = cancel_;
    cancel->onTap = [go](const engine::sprite::SpriteButton::Event&) {
      if (go) go();
    };
  }
  if (_layout->element("inst_titleBox")) {
    const VaneBounds box = _layout->getBounds("inst_titleBox", true);
    auto title = moduleText(*_layout->group(), a.hal().text("Friends_Title_Play"), f.universFont, 22, f.brown);
    // A title the font sets wider than the box keeps every letter inside it.
    fitTextWidth(*title, 0.78 * box.w);
    title->setReferencePoint(engine::ReferencePoint::CenterLeft);
    // The text starts at 0.18 of the box and is fitted to 0.78 of it, so it ends by 0.96: in a box
    // 200 wide, from 36 to at most 192.
    title->x = box.x + 0.18 * box.w;
    title->y = box.y + box.h / 2;
  }
  // Nothing under the title bar is touched through it.
  if (auto bar = _layout->element("inst_titleBarModule")) {
    bar->addTouchListener([](engine::TouchEvent&) { return true; });
    bar->addTapListener([](engine::TapEvent&) { return true; });
  }
}

void FriendsScreen::onEnter(const SceneParams&) {
  if (_friendsScroller) _friendsScroller->update();
}

bool FriendsScreen::onBackKeyPressed(const engine::KeyEvent& e) {
  // Acting on the up phase alone gives one transition per press; the other phases still count as
  // handled.
  if (e.phase == "up") {
    SceneOptions back;
    back.effect = "slideRight";
    app().utils().delayedGotoScene(1, "scenes.mainMenu", back);
  }
  return true;
}

void FriendsScreen::removeSelf() {
  BaseModule::removeSelf();
  if (_layout) _layout->removeSelf();
  if (_friendsScroller) _friendsScroller->removeSelf();
  // With the pointers reset, a later onEnter finds null and leaves the list alone.
  _layout.reset();
  _friendsScroller.reset();
}

}  // namespace game

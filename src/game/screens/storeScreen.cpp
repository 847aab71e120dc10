/*
 * Lays the store out in layers: the scrolling product list first, then the layout with its title
 * bar over it, then the title text placed in the layout's title box. Entering arms the cancel
 * button and starts the list, leaving stops it through its own onExit, and the back key is passed
 * on to it. removeSelf takes list and layout down and drops the pointers, which is why the other
 * methods test them before use.
 */
#include "screens/storeScreen.h"

#include "app.h"
#include "audio/audio.h"
#include "lang/hal.h"
#include "modules/moduleText.h"
#include "startup/fonts.h"
#include "startup/utils.h"
#include "storyboard/sceneOptions.h"
#include "storyboard/storyboard.h"

namespace game {

std::shared_ptr<StoreScreen> StoreScreen::create(const ScreenParams& params) {
  return instantiate<StoreScreen>(params);
}

void StoreScreen::build(const ScreenParams& params) {
  BaseModule::build(params);
  App& a = app();
  StoreScroller::Params sp;
  sp.group = *this;
  sp.top = listTop;
  sp.height = a.rt().screen().contentHeight - listTop;
  _storeScroller = StoreScroller::create(sp);

  LayoutParams lp;
  lp.group = *this;
  lp.layoutFile = layoutName;
  _layout = LayoutModule::create(lp);
  // The title bar keeps every touch from the list beneath it.
  if (auto bar = _layout->element("inst_titleBarModule")) bar->addTouchListener([](engine::TouchEvent&) { return true; });
  _cancelButton = _layout->button("inst_buttonCancel");

  Fonts& f = a.fonts();
  VaneBounds tb{};
  if (auto box = _layout->element("inst_titleBox")) tb = Utils::getVaneBounds(*box);
  title_ = moduleText(*group_, a.hal().text("Store_Title"), f.universFont, 22, f.brown);
  // The title starts 5% into the box and gets 90% of its width, so a box 200 wide at x 10 puts it
  // at 20 with 180 to fill.
  fitTextWidth(*title_, 0.9 * tb.w);
  title_->setReferencePoint(engine::ReferencePoint::CenterLeft);
  title_->x = tb.x + 0.05 * tb.w;
  title_->y = tb.y + 0.5 * tb.h;
}

void StoreScreen::onEnter(const SceneParams&) {
  App& a = app();
  if (_cancelButton) {
    _cancelButton->onTap = [&a](const engine::sprite::SpriteButton::Event&) {
      a.audio().play("Softkey");
      SceneOptions o;
      o.effect = "slideRight";
      o.immediate = true;
      // The previous scene is looked up at the tap, not on entry. With immediate set, gotoScene
      // changes scene now instead of handing back a command.
      a.utils().gotoScene(a.storyboard().getPrevious(), o);
    };
  }
  if (_storeScroller) _storeScroller->onEnter();
}

void StoreScreen::onExit() {
  if (_storeScroller) _storeScroller->onExit();
}

bool StoreScreen::onBackKeyPressed(const engine::KeyEvent& e) {
  return _storeScroller ? _storeScroller->onBackKeyPressed(e) : true;
}

void StoreScreen::removeSelf() {
  BaseModule::removeSelf();
  if (_layout) _layout->removeSelf();
  if (_storeScroller) _storeScroller->removeSelf();
  _layout.reset();
  _storeScroller.reset();
  _cancelButton.reset();
}

}  // namespace game

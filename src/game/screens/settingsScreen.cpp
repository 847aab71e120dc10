/*
 * Puts a scrolling list under a title bar and routes the ways out of the screen. Cancel deals with
 * an open popup first and changes the scene only when there is none, while the back key is handed
 * to the list. build makes the list before the title bar, then passes it the title text with a
 * width limit.
 */
#include "screens/settingsScreen.h"

#include "app.h"
#include "audio/audio.h"
#include "lang/hal.h"
#include "modules/moduleText.h"
#include "modules/scrollers/settingsScroller.h"
#include "startup/fonts.h"
#include "startup/utils.h"
#include "storyboard/sceneOptions.h"

namespace game {

std::shared_ptr<SettingsScreen> SettingsScreen::create(const ScreenParams& params) {
  return instantiate<SettingsScreen>(params);
}

void SettingsScreen::build(const ScreenParams& params) {
  BaseModule::build(params);
  App& a = app();
  Fonts& f = a.fonts();

  SettingsScrollerParams sp;
  sp.group = *this;
  sp.top = 40;
  // The height gives up the same 40 that top adds, so the list ends at the content's lower edge:
  // with a content height of 480 it covers 40 to 480.
  sp.height = engine::ScreenMetrics::contentHeight - 40;
  _scroller = SettingsScroller::create(sp);

  LayoutParams lp;
  lp.group = *this;
  lp.layoutFile = layoutName;
  _title = LayoutModule::create(lp);
  // The handler holds the screen weakly, since the screen owns the layout and a strong pointer
  // stored in its button could keep both alive.
  std::weak_ptr<BaseModule> weak = weak_from_this();
  if (auto cancel = _title->button("inst_buttonCancel")) {
    cancel->onTap = [weak](const engine::sprite::SpriteButton::Event&) {
      if (auto self = std::static_pointer_cast<SettingsScreen>(weak.lock())) self->closePopupOrExit();
    };
  }
  // Nothing under the title bar is touched through it.
  if (auto bar = _title->element("inst_titleBarModule")) {
    bar->addTouchListener([](engine::TouchEvent&) { return true; });
    bar->addTapListener([](engine::TapEvent&) { return true; });
  }

  titleText_ = moduleText(*group_, a.hal().text("Settings_Title"), f.universFont, 22, f.brown);
  titleText_->setReferencePoint(engine::ReferencePoint::CenterLeft);
  if (_title->element("inst_titleBox")) {
    const VaneBounds box = _title->getBounds("inst_titleBox", true);
    fitTextWidth(*titleText_, 0.9 * box.w);
    titleText_->setReferencePoint(engine::ReferencePoint::CenterLeft);
    // With a box 200 wide the text is fitted to 180 and starts 10 in, so at least 10 stays free on
    // the right too.
    titleText_->x = box.x + 0.05 * box.w;
    titleText_->y = box.y + box.h / 2;
  }
  // Without a title box the limit is so large that it never binds.
  const double maxTitle = _title->element("inst_titleBox") ? 0.9 * _title->getBounds("inst_titleBox", true).w : 1e9;
  _scroller->setTitleTxt(titleText_, maxTitle);
}

void SettingsScreen::closePopupOrExit() {
  App& a = app();
  a.audio().play("Softkey");
  if (_scroller && _scroller->hasPopup()) {
    _scroller->closePopup();
    return;
  }
  SceneOptions back;
  back.effect = "slideRight";
  back.immediate = true;
  a.utils().gotoScene("scenes.mainMenu", back);
}

void SettingsScreen::onEnter(const SceneParams&) {
  if (_scroller) _scroller->onEnter();
}

void SettingsScreen::onExit() {
  if (_scroller && _scroller->hasPopup()) _scroller->closePopup();
}

bool SettingsScreen::onBackKeyPressed(const engine::KeyEvent& e) {
  return _scroller ? _scroller->onBackKeyPressed(e) : true;
}

void SettingsScreen::removeSelf() {
  // Runs while _scroller is still set, so that an open popup gets closed. A second onExit does no
  // harm, as it acts only when a popup is open.
  onExit();
  if (_title) _title->removeSelf();
  if (_scroller) _scroller->removeSelf();
  _title.reset();
  _scroller.reset();
  BaseModule::removeSelf();
}

}  // namespace game

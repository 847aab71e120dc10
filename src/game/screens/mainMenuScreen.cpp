/*
 * Runs the lobby: a scrolling match list under a title bar and a footer, with token count, store
 * button and banner ad. build only creates the parts; onEnter starts a profile request, shows the
 * banner and registers the listeners, and the profile answer fills in the tokens and enters the
 * list. entry_ ties each answer to the visit that asked for it. The banner and suspend flags live
 * in the app's MainMenuState, so they outlast a screen that is rebuilt. onExit and removeSelf both
 * unregister the listeners and make pending answers stale.
 */
#include "screens/mainMenuScreen.h"

#include <cmath>

#include "app.h"
#include "audio/audio.h"
#include "data/playerData.h"
#include "lang/hal.h"
#include "modules/moduleText.h"
#include "network/activityIndicatorManager.h"
#include "network/screenLinks.h"
#include "plugins/tovaWrapper.h"
#include "screens/mainMenuState.h"
#include "startup/fonts.h"
#include "startup/utils.h"
#include "storyboard/sceneOptions.h"

namespace game {

namespace {

using RP = engine::ReferencePoint;

void go(App& a, const std::string& scene) {
  SceneOptions o;
  o.immediate = true;
  a.utils().gotoScene(scene, o);
}

std::string tokenText(App& a, std::int64_t n) {
  // Only amounts above 1 take the plural key, so 0 is worded with the singular one. A failed
  // format gives an empty text.
  return a.hal().format(n > 1 ? "Tokens_Amount_Header" : "Tokens_ValueSingular_Header", n).value_or("");
}

}  // namespace

std::shared_ptr<MainMenuScreen> MainMenuScreen::create(const ScreenParams& params) {
  return instantiate<MainMenuScreen>(params);
}

void MainMenuScreen::build(const ScreenParams& params) {
  BaseModule::build(params);
  App& a = app();
  Fonts& f = a.fonts();

  // The list first, so that the title bar and the footer are drawn over it.
  MainMenuScroller::Params sp;
  sp.group = *this;
  sp.top = listTop;
  // The list fills what is left below its top: a content height of 480 would give 450.
  sp.height = engine::ScreenMetrics::contentHeight - listTop;
  _scroller = MainMenuScroller::create(sp);

  LayoutParams lp;
  lp.group = *this;
  lp.layoutFile = layoutName;
  _titleLayoutScreen = LayoutModule::create(lp);
  // The bars over the list keep its rows from being hit through them.
  for (const char* name : {"inst_titleBarModule", "inst_popupBottomExtended", "inst_Footermodule"})
    if (auto e = _titleLayoutScreen->element(name)) {
      e->addTouchListener([](engine::TouchEvent&) { return true; });
      e->addTapListener([](engine::TapEvent&) { return true; });
    }
  if (auto options = _titleLayoutScreen->button("inst_buttonOption")) {
    options->onTap = [&a](const engine::sprite::SpriteButton::Event&) {
      a.audio().play("Softkey");
      go(a, "scenes.settings");
    };
  }

  auto bounds = [this](const std::string& name) {
    auto e = _titleLayoutScreen->element(name);
    // A missing element gives an empty rectangle instead of a null access, and the label is then
    // placed from zeros.
    return e ? Utils::getVaneBounds(*e) : VaneBounds{};
  };
  const VaneBounds sb = bounds("inst_buttonStore");
  auto storeGroup = engine::Group::create(group_.get());
  storeLabel_ = moduleText(*storeGroup, a.hal().text("MainMenu_Store_Button"), f.hvnFontHeavy, 12, f.white);
  addReadingRim(*storeLabel_, kDeepRim, 1.0);  // white on the orange button reads at 3:1 only
  storeLabel_->setReferencePoint(RP::Center);
  storeLabel_->x = sb.x + 0.5 * sb.w;
  storeLabel_->y = sb.y + 0.4 * sb.h;
  const VaneBounds tw = bounds("inst_tokenWindow");
  _playerTokensTxt = moduleText(*group_, "", f.hvnFontHeavy, 12, f.white);
  _playerTokensTxt->setReferencePoint(RP::Center);
  // Rounded down to a whole unit: a window at 200 that is 70 wide gives 237.8, so 237.
  _playerTokensTxt->x = std::floor(tw.x + 0.54 * tw.w);
  _playerTokensTxt->y = storeLabel_->y;
  // Hidden until a profile answer supplies the number.
  _playerTokensTxt->isVisible = false;
  VaneButtonOptions vo;
  vo.cornerRadius = 15;
  storeArea_ = a.utils().createVaneButtonWrapper(_titleLayoutScreen->button("inst_buttonStore"), storeGroup,
                                                 [&a] { go(a, "scenes.store"); }, vo);
  insert(storeArea_, true);

  if (a.rt().profile().model == "iPad")
    if (auto footer = _titleLayoutScreen->element("inst_Footermodule")) {
      auto d = _titleLayoutScreen->dimensions("inst_Footermodule");
      // Layout units: the footer's height is in the layout's own (double) units.
      footer->y = footer->y + 0.15 * (d ? d->height : footer->height());
    }
}

void MainMenuScreen::onEnter(const SceneParams&) {
  App& a = app();
  const auto& links = a.screenLinks().links();
  // Raised before updateData, which copies the number into its request.
  ++entry_;
  entered_ = true;
  a.tovaWrapper().checkMessage();
  updateData();
  const bool ads = a.playerData().localPlayer1()->hasAds;
  if (auto footer = _titleLayoutScreen->element("inst_Footermodule")) footer->isVisible = ads;
  if (ads) {
    if (links.ads) links.ads->showBannerAd();
    a.mainMenuState().bannerShown = true;
  }
  std::weak_ptr<BaseModule> weak = weak_from_this();
  // A non-zero id means the listener is already registered, so entering twice without an exit does
  // not add a second one.
  if (!_suspendResumeFct)
    _suspendResumeFct = a.rt().addSystemListener([weak](const engine::SystemEvent& e) {
      if (auto self = std::static_pointer_cast<MainMenuScreen>(weak.lock())) self->onSuspendResume(e);
    });
  if (links.tapi) {
    links.tapi->onGameLoaded();
    links.tapi->onFunnelProgression(9);
  }
  if (!_onPurchase)
    _onPurchase = a.rt().addEventListener("purchase", [weak](const engine::RuntimeEvent& e) {
      if (auto self = std::static_pointer_cast<MainMenuScreen>(weak.lock())) self->onPurchase(e);
    });
}

void MainMenuScreen::updateData() {
  App& a = app();
  RequestsInterface* requests = a.screenLinks().links().requests;
  if (!requests) return;
  // Shown only once a request is certain to follow, as the hide comes from its answer.
  a.activityIndicatorManager().show(ActivityCategory::network);
  std::weak_ptr<BaseModule> weak = weak_from_this();
  const int entry = entry_;
  requests->getPlayerProfile([weak, entry] {
    App& app = game::app();
    // Comes before the early return, so that a dropped answer still takes down the indicator shown
    // for it.
    app.activityIndicatorManager().hide(ActivityCategory::network);
    auto self = std::static_pointer_cast<MainMenuScreen>(weak.lock());
    // Left since the request, or removed: the answer changes nothing on screen.
    if (!self || !self->entered_ || self->entry_ != entry || !self->_scroller) return;
    auto& t = *self->_playerTokensTxt;
    t.setText(tokenText(app, app.playerData().localPlayer1()->kavoData.tokens.value_or(0)));
    // Set again because the new text has a different width from the empty one.
    t.setReferencePoint(RP::Center);
    t.isVisible = true;
    // The list is entered from here alone, so it waits for the profile.
    self->_scroller->onEnter();
  });
}

// A resume counts only after a recorded suspend. The refresh timer is stopped first, because the
// profile answer enters the list again.
void MainMenuScreen::onSuspendResume(const engine::SystemEvent& e) {
  auto& state = app().mainMenuState();
  if (e.type == engine::SystemEventType::applicationSuspend) {
    state.suspended = true;
  } else if (e.type == engine::SystemEventType::applicationResume && state.suspended) {
    if (_scroller) _scroller->stopRefreshTimer();
    updateData();
    state.suspended = false;
  }
}

void MainMenuScreen::onPurchase(const engine::RuntimeEvent& e) {
  App& a = app();
  auto& state = a.mainMenuState();
  const bool success = e.data.is_object() && e.data.value("success", false);
  // A purchase that leaves hasAds set keeps the banner; the footer and banner go only when the
  // player has lost the ads and a banner was shown.
  if (!success || a.playerData().localPlayer1()->hasAds || !state.bannerShown) return;
  if (auto footer = _titleLayoutScreen->element("inst_Footermodule")) footer->isVisible = false;
  if (auto* ads = a.screenLinks().links().ads) ads->hideBannerAd();
  state.bannerShown = false;
}

void MainMenuScreen::unregister() {
  App& a = app();
  if (_suspendResumeFct) a.rt().removeSystemListener(_suspendResumeFct);
  if (_onPurchase) a.rt().removeEventListener("purchase", _onPurchase);
  // Zero marks both as unregistered, so the second call, from removeSelf after onExit, does
  // nothing.
  _suspendResumeFct = _onPurchase = 0;
}

void MainMenuScreen::onExit() {
  App& a = app();
  auto& state = a.mainMenuState();
  unregister();
  // The flag also covers a player whose ads ended while the banner was still up.
  if (a.playerData().localPlayer1()->hasAds || state.bannerShown) {
    if (auto* ads = a.screenLinks().links().ads) ads->hideBannerAd();
    state.bannerShown = false;
  }
  if (_scroller) _scroller->onExit();
  if (_playerTokensTxt) _playerTokensTxt->isVisible = false;
  entered_ = false;
  ++entry_;
}

bool MainMenuScreen::onBackKeyPressed(const engine::KeyEvent& e) {
  return _scroller ? _scroller->onBackKeyPressed(e) : true;
}

void MainMenuScreen::removeSelf() {
  BaseModule::removeSelf();
  if (_scroller) _scroller->removeSelf();
  // Without the list, a profile answer that arrives later stops at its guard.
  _scroller.reset();
  unregister();
  if (_titleLayoutScreen) _titleLayoutScreen->removeSelf();
  entered_ = false;
  ++entry_;
}

}  // namespace game

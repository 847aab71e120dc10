/*
 * Lays out the login panel over falling tiles and starts one of two logins. build creates the
 * tiles and the layout, then placeTexts fills the slots and makes the two label groups, which the
 * wire methods' handlers move by 2 units during a press. That order matters, as those handlers use
 * the labels without a null check. Both logins first ask busy, then end a live connection before
 * they start their own. This code changes the scene only when the guest connect succeeds; onEnter
 * and onExit switch the tiles on and off.
 */
#include "screens/loginScreen.h"

#include <algorithm>
#include <cmath>

#include "app.h"
#include "audio/audio.h"
#include "lang/hal.h"
#include "modules/modalPopup.h"
#include "modules/moduleText.h"
#include "particles/letterFall.h"
#include "startup/bootLinks.h"
#include "startup/fonts.h"
#include "startup/settings.h"
#include "startup/utils.h"

namespace game {

void LoginScreen::build(const ScreenParams& params) {
  BaseModule::build(params);
  App& a = app();
  auto pp = std::make_shared<Particle::Params>();
  pp->group = *this;
  pp->count = 1;
  particles_ = LetterFall::create(a, pp);  // before the layout: the tiles fall behind it
  LayoutParams lp;
  lp.group = *this;
  lp.layoutFile = layoutName;
  lp.atlasFile = atlasName;
  _layout = LayoutModule::create(lp);
  placeTexts();
  wireSocialButton();
  wireGuestButton();
}

void LoginScreen::placeTexts() {
  App& a = app();
  auto& f = a.fonts();
  auto& hal = a.hal();
  addSlotText(*_layout, "inst_textHeader", hal.text("Login_Title"), f.universFont, 17, f.brown, false,
              engine::TextAlign::center);
  addSlotLines(*_layout, "inst_textBrown", {hal.text("Login_Header_Label2"), hal.text("Login_Header_Label3")},
               f.hvnFontHeavy, 12, f.brown, {0, 0.5});
  // The green lines and the button label keep the font's size where they fit; wider, they
  // shrink to their place rather than run off the panel.
  for (const char* slot : {"inst_textGreen01", "inst_textGreen02"}) {
    // The slot name picks the text key; wrapping it in std::string compares the characters, not
    // the two pointers.
    auto t = addSlotText(*_layout, slot, hal.text(slot == std::string("inst_textGreen01") ? "Login_Disclaimer_Label"
                                                                                           : "Login_Anon_Label"),
                         f.hvnFontHeavy, 12, f.green, true);
    fitTextWidth(*t, _layout->getBounds(slot, true).w);
  }

  // The social label group: the button's text and the icon, taken out of the layout at the
  // same place and size on screen, so that both move with a press.
  socialLabel_ = engine::Group::create();
  insert(socialLabel_, true);
  if (auto button = _layout->button("inst_buttonBlueFacebook")) {
    VaneBounds b = Utils::getVaneBounds(*button);
    auto t = moduleText(*socialLabel_, hal.text("Login_Facebook_Button"), f.hvnFontHeavy, 17, f.white);
    // A little right of the middle, which leaves room for the icon on the left.
    t->x = b.x + 0.55 * b.w;
    t->y = b.y + 0.45 * b.h;
    // Clear of the icon on the left and of the button's right end.
    double iconRight = b.x;
    // The icon is still in layout units here, twice those of the label group, so its right edge is
    // halved: x 40 and width 50 give 45. This has to run before the icon's own values are halved
    // below.
    if (auto icon = _layout->element("inst_iconFacebook")) iconRight = std::ceil((icon->x + icon->width()) / 2);
    // The text grows both ways from t->x, so the nearer obstacle sets the limit, less 4 units a
    // side. With the text at 160, the icon ending at 100 and the button at 250, the width is 2 *
    // 60 - 8 = 112.
    fitTextWidth(*t, 2 * std::min(t->x - iconRight, b.x + b.w - t->x) - 8);
    // White on the button's mid blue reads at 4:1 only: a deep blue rim brings it clear.
    addReadingRim(*t, engine::Color{0.03, 0.06, 0.18, 1.0}, 1.0);
  }
  if (auto icon = _layout->element("inst_iconFacebook")) {
    const double x = icon->x, y = icon->y;
    socialLabel_->insert(icon);
    // Scale and position are halved together, which replaces the layout's own half scale now that
    // the icon has left it: a layout x of 120 becomes 60.
    icon->xScale *= 0.5;
    icon->yScale *= 0.5;
    icon->x = x / 2;
    icon->y = y / 2;
  }
  guestLabel_ = engine::Group::create();
  insert(guestLabel_, true);
  VaneBounds g = _layout->getBounds("inst_textHidden", true);
  auto t = moduleText(*guestLabel_, hal.text("Login_Anon_Button"), f.hvnFontHeavy, 10, f.white);
  t->x = g.x + g.w / 2;
  t->y = g.y + g.h / 2;
  centreAcrossButton(*_layout, "inst_buttonHidden", *t);
}

void LoginScreen::wireSocialButton() {
  auto button = _layout->button("inst_buttonBlueFacebook");
  if (!button) return;
  VaneBounds b = Utils::getVaneBounds(*button);
  socialArea_ = app().utils().createTemplateButton(b.x, b.y, b.w, b.h, {30, ""});
  insert(socialArea_, true);
  // Measured once, after the insert, and copied into the handler; a button moved later would need
  // new bounds.
  const engine::Bounds area = socialArea_->contentBounds();
  std::weak_ptr<BaseModule> weak = weak_from_this();
  std::weak_ptr<engine::sprite::SpriteButton> weakButton = button;
  socialArea_->onEvent = [weak, weakButton, area](const engine::ButtonWidget::Event& e) {
    auto s = std::static_pointer_cast<LoginScreen>(weak.lock());
    if (!s) return false;
    auto skin = weakButton.lock();
    // Ends a press: clears the flag, shows the up picture if the button still exists and puts the
    // label back.
    auto restore = [&] {
      s->socialPressed_ = false;
      if (skin) skin->showUp();
      s->socialLabel_->y = 0;
    };
    if (e.phase == "press") {
      s->socialPressed_ = true;
      if (skin) skin->showDown();
      s->socialLabel_->y = 2;
    } else if (e.phase == "moved") {
      // Sliding off the button drops the press for good, since only a new "press" sets the flag
      // again; a release after sliding back runs nothing.
      if (!Utils::withinBounds(e.x, e.y, area)) restore();
    } else if (e.phase == "release") {
      // Read before restore, which clears the flag.
      const bool run = s->socialPressed_;
      restore();
      if (run) {
        app().audio().play("Softkey");
        s->socialLogin();
      }
    } else {
      // A phase other than these three, such as a cancelled touch, resets the look without a
      // login.
      restore();
    }
    return true;
  };
}

void LoginScreen::wireGuestButton() {
  auto button = _layout->button("inst_buttonHidden");
  if (!button) return;
  std::weak_ptr<BaseModule> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<LoginScreen>(weak.lock()); };
  button->onPress = [self](const engine::sprite::SpriteButton::Event&) {
    if (auto s = self()) s->guestLabel_->y = 2;
  };
  button->onRelease = [self](const engine::sprite::SpriteButton::Event&) {
    if (auto s = self()) s->guestLabel_->y = 0;
  };
  // The login hangs on the tap, while press and release only move the label.
  button->onTap = [self](const engine::sprite::SpriteButton::Event&) {
    auto s = self();
    if (!s) return;
    app().audio().play("Softkey");
    s->guestLogin();
  };
}

bool LoginScreen::busy() const {
  auto& net = app().bootLinks().network();
  return net.isConnecting() || net.isSocialLoginRunning();
}

void LoginScreen::socialLogin() {
  if (busy()) return;
  App& a = app();
  auto& net = a.bootLinks().network();
  // Reported after the busy test, so that ignored taps are not counted.
  a.bootLinks().platform().onFunnelProgression(8);
  if (net.isConnected()) net.logout();
  net.socialLogin();
}

void LoginScreen::guestLogin() {
  if (busy()) return;
  App& a = app();
  auto& net = a.bootLinks().network();
  a.bootLinks().platform().onFunnelProgression(8);
  if (net.isConnected()) net.logout();
  a.settings().set(Settings::lastConnectMethodUsed, engine::Json("qv"));
  // Saved before the connect starts, so the choice is kept even if the connect fails.
  a.settings().save();
  App* ap = &a;
  std::weak_ptr<const void> alive = a.aliveToken();
  // Captures the app and its alive token but not the screen, so a screen removed meanwhile does
  // not stop the change to the main menu.
  net.guestConnect([ap, alive] {
    if (!alive.lock()) return;
    ap->bootLinks().platform().onGuestLogin();
    SceneOptions now;
    now.immediate = true;
    ap->utils().gotoScene("scenes.mainMenu", now);
  });
}

void LoginScreen::onEnter(const SceneParams&) {
  if (particles_) {
    particles_->enabled = true;
    particles_->addParticle();
  }
  auto& platform = app().bootLinks().platform();
  platform.onGameLoaded();
  platform.onFunnelProgression(7);
}

void LoginScreen::onExit() {
  if (particles_) particles_->enabled = false;
}

void LoginScreen::removeSelf() {
  BaseModule::removeSelf();
  if (_layout) _layout->removeSelf();
  // Both pointers are cleared after removal, so an onExit that follows skips the tiles.
  _layout.reset();
  if (particles_) particles_->removeSelf();
  particles_.reset();
}

}  // namespace game

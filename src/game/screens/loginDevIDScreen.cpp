/*
 * Shows a text field and a picture button and turns the typed text into a developer connect. A
 * release of the button runs _connect, which lets checkDeveloperId trim and judge the text, then
 * does nothing, raises an alert or passes the id to connectWith. The field comes from the
 * runtime's native layer and is not inserted into the screen's group, so onEnter, onExit,
 * removeSelf and the destructor show, hide and remove it themselves.
 */
#include "screens/loginDevIDScreen.h"

#include "app.h"
#include "lang/hal.h"
#include "modules/moduleText.h"
#include "startup/bootLinks.h"
#include "startup/fonts.h"
#include "startup/utils.h"

namespace game {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

LoginDevIDScreen::~LoginDevIDScreen() {
  if (_usernameField) _usernameField->removeSelf();
}

// Narrows the half-open range [b, e) from both ends: for " 42\n" b stops at 1 and e at 3, which
// leaves "42". Text of blanks alone brings b up to e and gives an empty id. `id` is overwritten
// even when the result is not valid.
LoginDevIDScreen::IdCheck LoginDevIDScreen::checkDeveloperId(const std::string& typed, std::string& id) {
  std::size_t b = 0, e = typed.size();
  while (b < e && isBlank(typed[b])) ++b;
  while (e > b && isBlank(typed[e - 1])) --e;
  id = typed.substr(b, e - b);
  if (id.empty()) return IdCheck::empty;
  if (id.size() > maxIdDigits) return IdCheck::invalid;
  for (char c : id)
    if (c < '0' || c > '9') return IdCheck::invalid;
  return IdCheck::valid;
}

void LoginDevIDScreen::build(const ScreenParams& params) {
  BaseModule::build(params);
  App& a = app();
  rt_ = &a.rt();
  // Ending or submitting the text only drops the keyboard focus; the connect needs the button.
  _usernameField = a.rt().native().newTextField(50, 150, 220, 36, [&a](const engine::TextFieldEvent& e) {
    if (e.phase == "ended" || e.phase == "submitted") a.rt().native().setKeyboardFocus(nullptr);
  });
  _usernameField->font = a.fonts().hvnFontBold;
  _usernameField->fontSize = 24;
  _usernameField->textColor = {51 / 255.0, 51 / 255.0, 122 / 255.0, 1};
  _usernameField->setText("");

  engine::ButtonWidget::Options o;
  o.left = 83;
  o.top = 150 + 36 + 10;
  o.width = 154;
  o.height = 40;
  o.defaultFile = a.rt().files().path("content/button.png", engine::BaseDir::resource);
  o.overFile = a.rt().files().path("content/button-over.png", engine::BaseDir::resource);
  goButton_ = engine::ButtonWidget::create(a.rt(), o);
  insert(goButton_, true);
  goLabel_ = moduleText(*group_, "Go!", a.fonts().hvnFontBold, 18, a.fonts().white);
  // White reads on the light green picture only with a dark rim.
  goLabel_->outline = engine::TextOutline{{0.15, 0.35, 0.0, 0.9}, 1.2};
  // The label sits on the button's centre: 83 + 154 / 2 = 160 across and 196 + 40 / 2 = 216 down.
  goLabel_->x = o.left + o.width / 2;
  goLabel_->y = o.top + o.height / 2;
  // Held weakly, as the screen owns the button and the button owns this handler: a strong pointer
  // would keep both alive for good.
  std::weak_ptr<BaseModule> weak = weak_from_this();
  goButton_->onEvent = [weak](const engine::ButtonWidget::Event& e) {
    auto s = std::static_pointer_cast<LoginDevIDScreen>(weak.lock());
    if (!s) return false;
    const double grey = e.phase == "press" || e.phase == "moved" ? 128 : 255;
    if (s->goLabel_) s->goLabel_->setTextColor(grey / 255, grey / 255, grey / 255);
    if (e.phase == "release") s->_connect();
    return true;
  };
}

void LoginDevIDScreen::_connect() {
  if (!_usernameField) return;
  std::string id;
  switch (checkDeveloperId(_usernameField->text(), id)) {
    case IdCheck::empty:
      return;
    case IdCheck::invalid: {
      auto& hal = app().hal();
      app().utils().showAlert(hal.text("Error_Client_Generic_Title"), hal.text("DevLogin_InvalidId_Message"),
                              {hal.text("Popup_Ok_Button")});
      return;
    }
    case IdCheck::valid:
      connectWith(id);
      return;
  }
}

// The developer connect (method "dev"): a server without developer logins refuses it, and
// the refusal is an ordinary failed connect.
void LoginDevIDScreen::connectWith(const std::string& id) {
  App* a = &app();
  std::weak_ptr<const void> alive = a->aliveToken();
  // The answer may come late, so the token is tested before the raw app pointer is used. The
  // screen itself is not needed here.
  a->bootLinks().network().developerConnect(id, [a, alive] {
    if (!alive.lock()) return;
    SceneOptions now;
    now.immediate = true;
    a->utils().gotoScene("scenes.mainMenu", now);
  });
}

void LoginDevIDScreen::onEnter(const SceneParams&) {
  if (_usernameField) _usernameField->isVisible = true;
}

void LoginDevIDScreen::onExit() {
  if (!_usernameField) return;
  _usernameField->isVisible = false;
  if (rt_) rt_->native().setKeyboardFocus(nullptr);
}

void LoginDevIDScreen::removeSelf() {
  if (_usernameField) _usernameField->removeSelf();
  // Cleared so that the destructor does not remove the field a second time.
  _usernameField.reset();
  BaseModule::removeSelf();
}

}  // namespace game

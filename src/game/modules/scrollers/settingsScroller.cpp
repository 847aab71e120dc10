/*
 * Fills a table with settings rows and runs what their buttons start. generateTableView clears and
 * refills rows_; add stores each row and hands the table a callback that finds the row again by
 * index when it is drawn. Page rows go through launchWebPopup, which opens a web view, shows the
 * curtain and locks the list, and closePopup undoes all of that. Logging out passes through a
 * warning prompt or an alert, and both end in confirmLogout. Callbacks that reach back to the
 * scroller hold weak pointers, so one that fires after the scroller is gone does nothing.
 */
#include "modules/scrollers/settingsScroller.h"

#include <algorithm>
#include <cctype>

#include "app.h"
#include "data/playerData.h"
#include "lang/hal.h"
#include "modules/facebookLogoutPromptModule.h"
#include "modules/framedWebView.h"
#include "modules/moduleText.h"
#include "modules/scrollers/settingsDebugSection.h"
#include "network/client.h"
#include "network/netUtils.h"
#include "network/screenLinks.h"
#include "plugins/nativeWrapper.h"
#include "plugins/tovaWrapper.h"
#include "startup/constants.h"
#include "startup/settings.h"
#include "startup/tapi.h"
#include "startup/utils.h"
#include "startup/variables.h"
#include "storyboard/sceneOptions.h"

namespace game {

namespace {

// The text lands in a different field for each kind: Title for a header, versionText for the
// version line, Name otherwise. Blank and footer rows are made here without text.
SettingsRow plainRow(SettingsRow::Kind kind, std::string text = {}) {
  SettingsRow r;
  r.kind = kind;
  if (kind == SettingsRow::Kind::header) r.Title = std::move(text);
  else if (kind == SettingsRow::Kind::version) r.versionText = std::move(text);
  else r.Name = std::move(text);
  return r;
}

}  // namespace

double SettingsScroller::rowHeight(RowKind kind) {
  switch (kind) {
    case RowKind::blank: return 8;
    case RowKind::version: return 12;
    case RowKind::header: return 24;
    case RowKind::footer: return 15;
    case RowKind::button:
    case RowKind::toggle: return 55;
  }
  // Reached only by a value outside the enum; it gets the height of a blank row.
  return 8;
}

std::shared_ptr<SettingsScroller> SettingsScroller::create(const SettingsScrollerParams& params) {
  return instantiate<SettingsScroller>(params);
}

// weak_from_this is used here and in add, so the object must already be owned by a shared_ptr when
// build runs. The table has to exist before the rows are generated.
void SettingsScroller::build(const SettingsScrollerParams& params) {
  BaseModule::build(params);
  App& a = app();
  const auto& screen = a.rt().screen();
  // Without explicit sizes the list takes what is left of the content area to the right of `left`
  // and below `top`.
  const double width = params.width.value_or(engine::ScreenMetrics::contentWidth - params.left);
  const double height = params.height.value_or(engine::ScreenMetrics::contentHeight - params.top);
  // From `top` below the device screen's top edge down to its bottom edge.
  engine::TableView::Options o;
  o.left = params.left;
  o.top = params.top + screen.screenOriginY;
  o.width = width;
  // The origin is negative when the screen reaches past the content area, so subtracting it twice
  // adds the band above and the one below. With an origin of -40, a top of 50 and a content height
  // of 480, the list starts at 10, is 430 + 80 = 510 high and ends at 520, which is 40 past the
  // content.
  o.height = height - 2 * screen.screenOriginY;
  o.hideBackground = true;
  o.maxVelocity = a.constants().scrollMaxSpeed;
  o.friction = a.constants().scrollFriction;
  _tableView = engine::TableView::create(a.rt(), o, group_.get());

  // The scroller owns the prompt, so a strong pointer inside the prompt's command could keep the
  // scroller alive through its own member.
  std::weak_ptr<BaseModule> weak = weak_from_this();
  FacebookLogoutPromptParams pp;
  pp.group = *this;
  pp.fbLogOutCmd = [weak] {
    if (auto self = std::static_pointer_cast<SettingsScroller>(weak.lock())) self->confirmLogout(std::nullopt);
  };
  _guestFacebookLogoutPrompt = FacebookLogoutPromptModule::create(pp);
  _guestFacebookLogoutPrompt->hide();

  // Starts at the screen origin rather than at 0, 0, so it also covers the margins outside the
  // content area. It stays hidden until openPopupSlot shows it.
  _curtain = a.rt().newRect(group_.get(), screen.screenOriginX, screen.screenOriginY, a.utils().getFullscreenWidth(),
                            a.utils().getFullscreenHeight());
  _curtain->setFillColor(0, 0, 0, 128 / 255.0);
  _curtain->isVisible = false;
  _curtain->isHitTestable = true;

  // Comes after the table is made: without _tableView it would return with no rows added.
  generateTableView();
}

// Stores the row and describes it to the table. The callback keeps an index and not a reference,
// because rows_ may move its elements as it grows and is emptied by clear.
void SettingsScroller::add(Row row) {
  engine::TableRowSpec spec;
  spec.height = rowHeight(row.kind);
  spec.rowColor = {0, 0, 0, 0};
  spec.lineColor = {0, 0, 0, 0};
  spec.id = static_cast<int>(rows_.size()) + 1;
  std::weak_ptr<BaseModule> weak = weak_from_this();
  // Read before the push_back below, so it is the place the new row will take. The first row has
  // index 0 and id 1.
  const std::size_t index = rows_.size();
  spec.onRender = [weak, index](engine::TableRenderEvent& e) {
    auto self = std::static_pointer_cast<SettingsScroller>(weak.lock());
    if (self && e.view && index < self->rows_.size()) self->drawRow(e, self->rows_[index]);
  };
  // The row is stored before the table hears of it, so a draw during insertRow already finds it.
  rows_.push_back(std::move(row));
  _tableView->insertRow(std::move(spec));
}

// No slash is added here or in creditsURL, so both count on a server address that ends in one.
std::string SettingsScroller::helpURL() const { return app().client().getServerURL() + "content/web/help.html"; }
std::string SettingsScroller::creditsURL() const { return app().client().getServerURL() + "content/web/credits.html"; }
// The address comes from the language texts, with one key for Android and one for iOS, and not
// from the server address.
std::string SettingsScroller::eulaURL() const {
  return app().hal().text(app().constants().android ? "EULA_Android" : "EULA_iOS");
}

// Trailing slashes are cut from either source because privacyURL and termsURL append a path that
// begins with one. "host/base//" becomes "host/base".
std::string SettingsScroller::legalBaseURL() const {
  // The developer switch beside Server; without it the game server serves the legal pages.
  App& a = app();
  // A switch that is missing, not a string or empty falls through to the game server.
  if (auto* v = a.variables().get("LegalServer"); v && v->is_string() && !v->get<std::string>().empty()) {
    std::string base = v->get<std::string>();
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
  }
  std::string base = a.client().getServerURL();
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::string SettingsScroller::privacyURL() const { return legalBaseURL() + "/legalapp/WEBPRIVACY/US/en/PC/"; }
std::string SettingsScroller::termsURL() const { return legalBaseURL() + "/legalapp/WEBTERMS/US/en/PC/"; }

// Appends to whatever the list holds. generateTableView starts by clearing, so these rows are lost
// at each rebuild and must be added again after it.
void SettingsScroller::generateDebugSection() {
  if (!_tableView) return;
  for (auto& row : debugSectionRows(app())) add(std::move(row));
}

// Runs at build and on each entry to the scene, so texts, login state and row order are made
// afresh and not patched.
void SettingsScroller::generateTableView() {
  App& a = app();
  Hal& hal = a.hal();
  a.utils().log("GFX", "SettingsScroller: generateTableView");
  clear();
  if (!_tableView) return;
  std::weak_ptr<BaseModule> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<SettingsScroller>(weak.lock()); };
  // The address is a function called at the press, so a change of the legal server counts at once;
  // the title is fixed when the list is built.
  auto page = [self](const std::string& title, std::function<std::string(SettingsScroller&)> url,
                     std::optional<std::string> folder = std::nullopt) {
    return [self, title, url, folder] {
      if (auto s = self()) s->launchWebPopup(title, url(*s), folder);
    };
  };
  auto button = [](std::string name, std::string icon, std::function<void()> released) {
    Row r;
    r.kind = RowKind::button;
    r.Name = std::move(name);
    r.Icon = std::move(icon);
    r.Released = std::move(released);
    return r;
  };

  add(plainRow(RowKind::blank));
  add(plainRow(RowKind::header, hal.text("Settings_Settings_Label")));
  {
    // Get and Set hold the App by reference and not the scroller, so the App has to outlive the
    // rows.
    Row sound;
    sound.kind = RowKind::toggle;
    sound.Name = hal.text("Settings_Sound_Label");
    sound.Icon = "iconSound";
    // The rule the sound player reads "sounds" by; the toggle writes a boolean.
    sound.Get = [&a] { return a.settings().isOn(Settings::soundsKey); };
    sound.Set = [&a](bool on) { a.settings().set(Settings::soundsKey, on); };
    add(std::move(sound));
  }
  add(plainRow(RowKind::footer));
  add(plainRow(RowKind::header, hal.text("Settings_Account_Button")));
  {
    // Read once and captured, so the label and the action agree. A login or logout changes this
    // row only at the next rebuild.
    const bool guest = a.playerData().localPlayer1()->kavoData.isGuest;
    Row account = button(hal.text(guest ? "Settings_Login_Button" : "Settings_Logout_Button"), "iconFacebook",
                         [self, guest, &a] {
                           if (!guest) {
                             if (auto s = self()) s->logout();
                           } else if (SocialInterface* social = a.screenLinks().links().social) {
                             // Without a social interface the press does nothing.
                             social->guestFacebookLogin();
                           }
                         });
    account.ButtonImg = "buttonBlueFacebook";
    add(std::move(account));
  }
  add(plainRow(RowKind::footer));
  add(plainRow(RowKind::header, hal.text("Settings_Rules_Label")));
  {
    SceneOptions back;
    back.effect = "slideLeft";
    back.time = 500;
    // Copied before params are set, so the command that returns from the tutorial carries the
    // transition only.
    SceneOptions tutorial = back;
    SceneParams p;
    p.exitSceneCmd = a.utils().gotoScene("scenes.settings", back);
    tutorial.params = p;
    add(button(hal.text("Settings_Tutorial_Button"), "iconTutorial", a.utils().gotoScene("scenes.tutorial", tutorial)));
  }
  const std::string help = hal.text("Settings_Help_Button"), eula = hal.text("Settings_Eula_Button"),
                    privacy = hal.text("Settings_Privacy_Button"), terms = hal.text("Settings_TermsService_Button"),
                    about = hal.text("Settings_About_Button"), credits = hal.text("Settings_Credits_Button");
  add(button(help, "iconHelp", page(help, [](SettingsScroller& s) { return s.helpURL(); })));
  add(button(eula, "iconEula", page(eula, [](SettingsScroller& s) { return s.eulaURL(); })));
  add(button(privacy, "iconPrivacy", page(privacy, [](SettingsScroller& s) { return s.privacyURL(); })));
  add(button(terms, "iconTermOfService", page(terms, [](SettingsScroller& s) { return s.termsURL(); })));
  {
    Row sharing;
    sharing.kind = RowKind::toggle;
    sharing.Name = hal.text("Settings_DataSharing_Button");
    sharing.Icon = "iconDataSharing";
    sharing.Get = [&a] { return a.tovaWrapper().getLogging(); };
    // Saved at once: an opt-out must not wait for the screen to be left.
    sharing.Set = [&a](bool on) {
      a.tovaWrapper().setLogging(on);
      a.settings().save();
    };
    // Of the toggles made here only this one has a Trigger; it passes the row on to the consent
    // popup.
    sharing.Trigger = [self](SettingsRow& row) {
      if (auto s = self()) s->openDataUsagePopup(row);
    };
    add(std::move(sharing));
  }
  // The one page that comes from a local file: it passes the temporary directory as its folder,
  // while the others pass none.
  add(button(about, "iconAbout",
             page(about, [&a](SettingsScroller&) { return std::string(a.constants().aboutFile); },
                  a.rt().files().dir(engine::BaseDir::temporary))));
  add(button(credits, "iconDeveloperCredits", page(credits, [](SettingsScroller& s) { return s.creditsURL(); })));
  add(plainRow(RowKind::footer));
  add(plainRow(RowKind::version, "v. " + a.utils().getVersion()));
}

// rows_ is emptied first, so a row callback that still fires finds its index out of range and
// draws nothing.
void SettingsScroller::clear() {
  rows_.clear();
  if (_tableView) _tableView->deleteAllRows();
}

// Each press undoes one layer: an open popup first, then the logout prompt, and only with neither
// showing does it leave for the main menu. It acts on "up" alone but returns true for every phase.
bool SettingsScroller::onBackKeyPressed(const engine::KeyEvent& e) {
  if (e.phase != "up") return true;
  if (_popup) {
    closePopup();
  } else if (_guestFacebookLogoutPrompt && _guestFacebookLogoutPrompt->isVisible()) {
    _guestFacebookLogoutPrompt->hide();
  } else {
    SceneOptions back;
    back.effect = "slideRight";
    app().utils().delayedGotoScene(1, "scenes.mainMenu", back);
  }
  return true;
}

// Until logoutOnceKey reads as on, the warning prompt is shown instead of the plain alert.
// doLogout writes that key.
void SettingsScroller::logout() {
  App& a = app();
  if (!a.settings().isOn(Settings::logoutOnceKey)) {
    if (_guestFacebookLogoutPrompt) _guestFacebookLogoutPrompt->show();
    return;
  }
  std::weak_ptr<BaseModule> weak = weak_from_this();
  // The button order matters: confirmLogout takes index 2, counted from 1, as the logout button.
  a.utils().showAlert("", a.hal().text("Confirm_Facebook_Logout_Message"),
                      {a.hal().text("Popup_Cancel_Button"), a.hal().text("Confirm_Facebook_Logout_Button")},
                      [weak](const engine::AlertResult& r) {
                        if (auto self = std::static_pointer_cast<SettingsScroller>(weak.lock())) self->confirmLogout(r);
                      });
}

void SettingsScroller::confirmLogout(const std::optional<engine::AlertResult>& event) {
  // Only the confirmation's second button or the warning's own command logs out: a
  // cancelled alert or its first button leaves the player logged in.
  if (event && !(event->action == "clicked" && event->index == 2)) return;
  doLogout();
}

void SettingsScroller::doLogout() {
  App& a = app();
  // Written and saved before the logout itself starts, so the choice of prompt next time does not
  // depend on how that goes.
  a.settings().set(Settings::logoutOnceKey, std::string("true"));
  a.settings().save();
  // Both callbacks are empty: the logout neither waits for the answer nor reacts to a failure.
  a.client().updatePushData("null", "null", [](const ServerAnswer&) {}, [](const ServerAnswer&) {});
  a.nativeWrapper().setBadgeNumber(0);
  // Set before netUtils().logout(), so whatever that call runs can already see that the player
  // asked for it.
  a.tapi().setLogoutManual();
  a.netUtils().logout();
}

void SettingsScroller::setTitle(const std::string& text) {
  if (!_titleTxt) return;
  // Anchored at its left centre, the text keeps its left edge and its vertical centre.
  const double x = _titleTxt->x, y = _titleTxt->y;
  // Back to full size each time, because fitting an earlier long title may have left the font
  // smaller.
  _titleTxt->setFont(_titleTxt->options().font, 22);
  _titleTxt->setText(text);
  // A page name wider than the title box keeps every letter inside it.
  fitTextWidth(*_titleTxt, titleMaxWidth_);
  _titleTxt->setReferencePoint(engine::ReferencePoint::CenterLeft);
  _titleTxt->x = x;
  _titleTxt->y = y;
}

// Locks the list and raises the curtain. It does not create the popup; launchWebPopup does that
// just before calling it.
void SettingsScroller::openPopupSlot() {
  if (_tableView) _tableView->setIsLocked(true);
  popupOpen_ = true;
  if (_curtain) {
    _curtain->isVisible = true;
    _curtain->toFront();
    curtainSwallow_.on(_curtain);
  }
}

void SettingsScroller::launchWebPopup(const std::string& title, const std::string& url,
                                      const std::optional<std::string>& folder) {
  App& a = app();
  std::string upper = title;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes of non-ASCII letters can be.
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  setTitle(upper);
  // Drops a page that is still open, so a second launch replaces it and leaves no view without an
  // owner.
  removePopup();
  FramedWebViewParams p;
  p.group = a.rt().stage();
  p.y = frameY;
  p.h = frameHeight;
  p.url = url;
  p.folder = folder;
  _popup = FramedWebView::create(p);
  openPopupSlot();
}

// The lock, curtain and title are restored only if a popup was open, while the logout prompt is
// hidden in either case. Calling it with nothing open is harmless.
void SettingsScroller::closePopup() {
  App& a = app();
  if (_popup) {
    setTitle(a.hal().text("Settings_Title"));
    removePopup();
    if (_tableView) _tableView->setIsLocked(false);
    popupOpen_ = false;
    if (_curtain) _curtain->isVisible = false;
    curtainSwallow_.off();
  }
  if (_guestFacebookLogoutPrompt) _guestFacebookLogoutPrompt->hide();
}

// Takes away the view only. List lock, curtain and title stay as they are, which lets
// launchWebPopup swap pages; closePopup resets them.
void SettingsScroller::removePopup() {
  if (!_popup) return;
  _popup->removeSelf();
  if (auto g = _popup->group()) g->removeSelf();
  _popup.reset();
}

void SettingsScroller::refreshToggles() {
  if (!_tableView) return;
  // Rows are only marked for redrawing. getRow may give null, and such a row is passed over.
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].kind == RowKind::toggle)
      if (auto r = _tableView->getRow(i)) r->reRender = true;
}

void SettingsScroller::removeSelf() {
  // Must come first, since it still uses the title, the table and the curtain that are released
  // below.
  closePopup();
  BaseModule::removeSelf();
  clear();
  if (_tableView) _tableView->removeSelf();
  _tableView.reset();
  _titleTxt.reset();
  // closePopup does this only when a popup was open; here it is done regardless, before the
  // curtain goes.
  curtainSwallow_.off();
  if (_curtain) _curtain->removeSelf();
  _curtain.reset();
  if (_guestFacebookLogoutPrompt) _guestFacebookLogoutPrompt->removeSelf();
  _guestFacebookLogoutPrompt.reset();
}

}  // namespace game

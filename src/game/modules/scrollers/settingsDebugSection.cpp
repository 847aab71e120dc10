/*
 * Builds the developer rows of the options list as plain records whose closures do the work when a
 * row is used. A header opens the section and a footer ends it, with action buttons and one toggle
 * between them. The closures keep a pointer to the App, so it must outlive the returned rows. The
 * test page address is put together only when its button is released, from the settings stored at
 * that moment.
 */
#include "modules/scrollers/settingsDebugSection.h"

#include <map>
#include <stdexcept>

#include "app.h"
#include "plugins/kestrunWrapper.h"
#include "plugins/nativeWrapper.h"
#include "plugins/tovaWrapper.h"
#include "profiling/profiler.h"
#include "startup/constants.h"
#include "startup/settings.h"
#include "startup/utils.h"

namespace game {

namespace {

// The tracking servers of the three environments.
const std::map<std::string, std::string>& trackingServers() {
  static const std::map<std::string, std::string> servers = {
      {"int", "https://tracking-int.tindral.invalid"},
      {"stage", "https://tracking-stage.tindral.invalid"},
      {"live", "https://tracking.tindral.invalid"},
  };
  return servers;
}

// A missing or null setting gives an empty text. Strings are returned as they are, because dump
// would add quotes; other values are dumped, so the number 42 becomes "42".
std::string storedText(App& a, const char* key) {
  auto v = a.settings().get(key);
  if (!v || v->is_null()) return "";
  return v->is_string() ? v->get<std::string>() : v->dump();
}

SettingsRow button(const char* name, std::function<void()> released) {
  SettingsRow r;
  r.kind = SettingsRow::Kind::button;
  r.Name = name;
  r.Icon = "iconPrivacy";
  r.Released = std::move(released);
  return r;
}

// Setting nullopt clears a key; the single save comes after the last one.
void clearAndSave(App& a, std::initializer_list<const char*> keys) {
  for (const char* k : keys) a.settings().set(k, std::nullopt);
  a.settings().save();
}

}  // namespace

std::string checkTapiUrl(App& app) {
  std::string env = "int";
  auto named = app.nativeWrapper().getInfoValue("ServerEnvironment");
  // A name is accepted only when it is a key of the map, so the at() lookup below cannot throw.
  if (named.is_string() && trackingServers().count(named.get<std::string>())) env = named.get<std::string>();
  auto& u = app.utils();
  return trackingServers().at(env) + "/tracking/JSP/Test.jsp?sellId=" +
         u.url_encode(storedText(app, Settings::sellIDKey)).value_or("") +
         "&uId=" + u.url_encode(storedText(app, Settings::velkauidKey)).value_or("") + "&email=";
}

std::vector<SettingsRow> debugSectionRows(App& app) {
  App* a = &app;
  // Returns a closure, so the scene changes on release and not while the rows are built. Only the
  // pointer to the name is captured, so pass a string literal.
  auto toScene = [a](const char* scene) {
    return [a, scene] {
      SceneOptions now;
      now.immediate = true;
      a->utils().gotoScene(scene, now);
    };
  };
  // Runs when an interstitial row is released; what gotoScene returns is passed on to the wrapper.
  // Unlike toScene, it does not set the immediate flag.
  auto toLobbyAfterAd = [a] {
    SceneOptions o;
    o.effect = "slideRight";
    return a->utils().gotoScene("scenes.mainMenu", o);
  };

  std::vector<SettingsRow> rows;
  SettingsRow header;
  header.kind = SettingsRow::Kind::header;
  header.Title = "Debug";
  rows.push_back(header);
  rows.push_back(button("Diagnostics", toScene("scenes.diagnostics")));
  rows.push_back(button("Flush TAPI", [a] { a->tovaWrapper().flushEvents(); }));
  rows.push_back(button("Check TAPI", [a] { a->rt().native().openURL(checkTapiUrl(*a)); }));
  rows.push_back(button("Local TAPI", toScene("scenes.localTelemetry")));
  rows.push_back(button("GC Collect", [a] { a->profiler().collect(); }));
  rows.push_back(button("Enable Profiling", [a] { a->profiler().enable(); }));
  rows.push_back(button("Layouts", toScene("scenes.sceneTest")));
  rows.push_back(button("Post Game Interstitial",
                        [a, toLobbyAfterAd] { a->kestrunWrapper().displayPostGameInterstitial(toLobbyAfterAd()); }));
  rows.push_back(
      button("Show Interstitial", [a, toLobbyAfterAd] { a->kestrunWrapper().displayInGameInterstitial(toLobbyAfterAd()); }));
  rows.push_back(button("Crash", [] { throw std::runtime_error("Crash requested from the debug section"); }));
  rows.push_back(button("Reset AppRated", [a] { a->settings().set(Settings::appRatedKey, std::nullopt); }));
  rows.push_back(button("Reset Tutorials",
                        [a] { clearAndSave(*a, {Settings::tutorialPlayedKey, Settings::ppAboutShown}); }));
  rows.push_back(button("Reset Guest Saved Data", [a] {
    clearAndSave(*a, {Settings::lastConnectMethodUsed, Settings::nbGuestGamesPlayed, Settings::logoutOnceKey});
  }));
  SettingsRow animations;
  animations.kind = SettingsRow::Kind::toggle;
  animations.Name = "Animations";
  animations.Icon = "iconSound";
  // The stored flag has the opposite sense, so both the getter and the setter negate it: switching
  // the row on stores noAnimations as false, which reads back as on.
  animations.Get = [a] { return !a->constants().noAnimations; };
  animations.Set = [a](bool on) {
    a->utils().log("GAMESTATE", "Using noAnimation cheat");
    a->constants().noAnimations = !on;
  };
  rows.push_back(animations);
  SettingsRow footer;
  footer.kind = SettingsRow::Kind::footer;
  rows.push_back(footer);
  return rows;
}

}  // namespace game

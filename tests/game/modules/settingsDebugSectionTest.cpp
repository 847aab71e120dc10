// The options list's developer section: its rows and what each row does.
#include <gtest/gtest.h>

#include "game/modules/screenModsRig.h"
#include "modules/scrollers/settingsDebugSection.h"
#include "startup/constants.h"
#include "startup/settings.h"

namespace {

using game::SettingsRow;
using screen_mods_rig::Rig;

// Looks a row up by its `Name` and returns a reference into the caller's vector, so that vector
// must outlive the use. A name that is not there throws, which fails the test at the lookup
// instead of calling a wrong row.
const SettingsRow& row(const std::vector<SettingsRow>& rows, const std::string& name) {
  for (const auto& r : rows)
    if (r.Name == name) return r;
  throw std::out_of_range(name);
}

TEST(SettingsDebugSection, RowsInOrder) {
  Rig r;
  auto rows = game::debugSectionRows(r.t.app());
  // 16 rows are the header at 0, thirteen buttons at 1 to 13, the toggle at 14 and the footer at
  // 15. The count is asserted first because the fixed indexes below rely on it.
  ASSERT_EQ(rows.size(), 16u);
  EXPECT_EQ(rows.front().kind, SettingsRow::Kind::header);
  EXPECT_EQ(rows.front().Title, "Debug");
  EXPECT_EQ(rows.back().kind, SettingsRow::Kind::footer);
  const std::vector<std::string> buttons = {"Diagnostics",      "Flush TAPI",  "Check TAPI",   "Local TAPI",
                                            "GC Collect",       "Enable Profiling", "Layouts", "Post Game Interstitial",
                                            "Show Interstitial", "Crash",      "Reset AppRated", "Reset Tutorials",
                                            "Reset Guest Saved Data"};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(buttons[i]);
    EXPECT_EQ(rows[i + 1].kind, SettingsRow::Kind::button);
    EXPECT_EQ(rows[i + 1].Name, buttons[i]);
    EXPECT_EQ(rows[i + 1].Icon, "iconPrivacy");
    // `Released` is a callable, so this checks that the button has an action without running it.
    EXPECT_TRUE(rows[i + 1].Released);
  }
  EXPECT_EQ(rows[14].kind, SettingsRow::Kind::toggle);
  EXPECT_EQ(rows[14].Name, "Animations");
  EXPECT_EQ(rows[14].Icon, "iconSound");
}

TEST(SettingsDebugSection, SceneRowsAndTheAnimationsToggle) {
  Rig r({"scenes.diagnostics", "scenes.localTelemetry", "scenes.sceneTest"});
  auto rows = game::debugSectionRows(r.t.app());
  for (auto [name, scene] : {std::pair{"Diagnostics", "scenes.diagnostics"}, std::pair{"Local TAPI", "scenes.localTelemetry"},
                             std::pair{"Layouts", "scenes.sceneTest"}}) {
    row(rows, name).Released();
    // The scene change needs frames to finish, so the current scene name is read only after the
    // app has run on.
    r.t.runFor(600);
    EXPECT_EQ(r.t.app().storyboard().getCurrentSceneName(), scene);
  }
  auto& animations = row(rows, "Animations");
  auto& c = r.t.app().constants();
  // The row shows the opposite of the stored flag: `noAnimations` false reads as on, and setting
  // the row to false turns the flag true. `Get` reads the flag at the time of the call, so the
  // same row object shows the change.
  c.noAnimations = false;
  EXPECT_TRUE(animations.Get());
  animations.Set(false);
  EXPECT_TRUE(c.noAnimations);
  EXPECT_FALSE(animations.Get());
}

TEST(SettingsDebugSection, ResetRowsClearTheirKeys) {
  Rig r;
  auto& s = r.t.app().settings();
  for (const char* k : {"AppRated", "tutorialPlayed", "powerupAboutShown", "lastConnectMethod", "nbGuestGamesPlayed",
                        "logoutOnceKey", "sounds"})
    s.set(k, engine::Json(true));
  // Saved before any row is pressed, so the file holds every key. Otherwise a key absent from the
  // file later would prove nothing, and "AppRated" could not be seen to stay there.
  s.save();
  auto rows = game::debugSectionRows(r.t.app());
  row(rows, "Reset AppRated").Released();
  EXPECT_FALSE(s.get("AppRated"));
  EXPECT_NE(r.settingsFile().find("AppRated"), std::string::npos);  // not saved
  row(rows, "Reset Tutorials").Released();
  row(rows, "Reset Guest Saved Data").Released();
  const std::string file = r.settingsFile();
  for (const char* k : {"tutorialPlayed", "powerupAboutShown", "lastConnectMethod", "nbGuestGamesPlayed", "logoutOnceKey"}) {
    EXPECT_FALSE(s.get(k)) << k;
    EXPECT_EQ(file.find(k), std::string::npos) << k;
  }
  // "sounds" belongs to none of the reset rows; it shows that they remove their own keys and do
  // not empty the settings.
  EXPECT_EQ(s.get("sounds"), engine::Json(true));
}

TEST(SettingsDebugSection, CheckTapiEscapesItsQueryAndPicksTheEnvironmentsServer) {
  struct Case {
    const char* environment;  // the native information value; null: none
    const char* server;
  } cases[] = {
      {nullptr, "https://tracking-int.tindral.invalid"},
      {"stage", "https://tracking-stage.tindral.invalid"},
      {"live", "https://tracking.tindral.invalid"},
      {"elsewhere.example/evil?", "https://tracking-int.tindral.invalid"},
  };
  // The environment picks one of the known servers and is not built into the address: the last
  // case, a host with a path, ends at the same server as no value at all.
  for (const auto& c : cases) {
    testing_support::TestApp::Options o;
    if (c.environment) o.profile.info["ServerEnvironment"] = c.environment;
    Rig r({}, o);
    auto& s = r.t.app().settings();
    // Characters with a meaning in a query must be escaped, or the value would split into further
    // parameters: & becomes %26, = becomes %3D, the space + and # %23.
    s.set(game::Settings::sellIDKey, engine::Json("a&b=c d#"));
    // The two bytes are one UTF-8 letter and are escaped byte by byte, as %C3%BC; the slash and
    // question mark become %2F and %3F.
    s.set(game::Settings::velkauidKey, engine::Json("\xc3\xbc/?x"));
    // The temporary vector lives to the end of this statement, long enough for the call through
    // the returned reference.
    row(game::debugSectionRows(r.t.app()), "Check TAPI").Released();
    ASSERT_EQ(r.t.rt().native().openedURLs().size(), 1u);
    EXPECT_EQ(r.t.rt().native().openedURLs()[0], std::string(c.server) +
                                                     "/tracking/JSP/Test.jsp?sellId=a%26b%3Dc+d%23&uId=%C3%BC%2F%3Fx&email=");
  }
  Rig r;  // nothing stored: empty values
  EXPECT_EQ(game::checkTapiUrl(r.t.app()), "https://tracking-int.tindral.invalid/tracking/JSP/Test.jsp?sellId=&uId=&email=");
}

}  // namespace

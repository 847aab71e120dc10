// The options list under the scene manager on the virtual clock: its rows by player kind,
// the toggles, the logout paths, the popup slot with web pages and the usage-sharing
// consent, and where its page addresses and links may go.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "data/playerData.h"
#include "engine/sprite/spriteGroup.h"
#include "lang/hal.h"
#include "modules/facebookLogoutPromptModule.h"
#include "modules/framedWebView.h"
#include "modules/scrollers/settingsScroller.h"
#include "network/requestManager.h"
#include "plugins/tovaWrapper.h"
#include "resultsFixture.h"
#include "scenes/settings.h"
#include "startup/constants.h"
#include "startup/settings.h"
#include "startup/utils.h"

namespace {

using game::SettingsScroller;
using Kind = game::SettingsRow::Kind;
using Lines = std::vector<std::string>;
using LinkAction = engine::WebView::LinkAction;

// Drives the options scene through its list: enter chooses the kind of player and opens the scene,
// tapRow touches a row by its label, and the checks read the list, its popup slot and the settings
// file. Scene, screen and popup are looked up on each call, so a replaced popup is never held by
// mistake.
class SettingsTest : public ::testing::Test, public results_test::ResultsFixture {
 protected:
  // The profile goes through to the app's construction, which is how the Android tests below reuse
  // this class. The empty tutorial and login scenes give the rows that lead there a target.
  explicit SettingsTest(engine::DeviceProfile profile = {}) : results_test::ResultsFixture(std::move(profile)) {
    auto& board = app.app().storyboard();
    for (const char* name : {"scenes.tutorial", "scenes.login"})
      board.registerScene(name, [](game::App&) { return game::Storyboard::newScene(); });
  }
  std::shared_ptr<game::SettingsScreen> screen() {
    auto scene = std::dynamic_pointer_cast<game::SettingsScene>(app.app().storyboard().getScene("scenes.settings"));
    return scene ? scene->screen() : nullptr;
  }
  // Null while the scene has no screen; the helpers below need it to be entered.
  std::shared_ptr<SettingsScroller> list() { return screen() ? screen()->scroller() : nullptr; }
  void enter(bool guest) {
    app.app().playerData().localPlayer1()->updateServerData(results_test::Json{{"qvid", 3}, {"tokens", 1}});
    // The kind of player is set before the entry, because the list shows a login row to a guest
    // and a logout row to a social player.
    app.app().playerData().localPlayer1()->setGuest(guest);
    go("scenes.settings");
    app.runFor(50);
  }
  std::size_t rowNamed(const std::string& label) {
    const auto& rows = list()->rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].Name == label) return i;
    // Marks the test as failed but does not stop it, so the caller goes on with row 0.
    ADD_FAILURE() << "no row " << label;
    return 0;
  }
  // Taps a row's button, scrolling it into view first.
  void tapRow(const std::string& label) {
    auto tv = list()->tableView();
    auto row = tv->getRow(rowNamed(label));
    // Leaves 100 units above the row, without scrolling past the top: a row at 400 scrolls to 300,
    // one at 60 to 0.
    tv->scrollToY(std::max(0.0, row->top() - 100));
    app.runFor(50);
    // The bounds are read after the scroll, because scrolling moves the row on the screen.
    auto b = row->view()->contentBounds();
    app.engine().tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    app.nextFrame();
  }
  std::string title() { return screen()->titleText()->text(); }
  Lines played() { return app.engine().audio().playedNames(); }
  void tapCancel() { tapCentreOf(*screen()->title()->button("inst_buttonCancel")); }
  // Null when no popup is open and also when the popup is of another type, as the consent is.
  std::shared_ptr<game::FramedWebView> page() { return std::dynamic_pointer_cast<game::FramedWebView>(list()->popup()); }
  // The mark a toggle row shows as drawn now: "iconOnGreen" or "iconOff" (the one whose
  // groups are all opaque), "" when neither or both show.
  std::string shownMark(std::size_t index) {
    auto r = list()->tableView()->getRow(index);
    if (!r || !r->view()) return "";
    std::vector<std::string> shown;
    std::function<void(const engine::Group&)> walk = [&](const engine::Group& g) {
      for (const auto& c : g.children()) {
        // A hidden or fully transparent group is skipped with all it holds, so a mark inside it
        // does not count even if the mark itself is visible.
        if (!c->isVisible || c->alpha <= 0) continue;
        if (auto sg = std::dynamic_pointer_cast<engine::sprite::SpriteGroup>(c)) {
          if (sg->setName() == "iconOnGreen" || sg->setName() == "iconOff") shown.push_back(sg->setName());
        } else if (auto sub = std::dynamic_pointer_cast<engine::Group>(c)) {
          walk(*sub);
        }
      }
    };
    walk(*r->view());
    // Two marks at once give the same empty answer as none, so a row drawn in both states fails
    // the checks.
    return shown.size() == 1 ? shown.front() : "";
  }
};

TEST_F(SettingsTest, RowsByPlayerKind) {
  for (bool guest : {true, false}) {
    SCOPED_TRACE(guest ? "guest" : "social player");
    enter(guest);
    // The rows are turned into a flat list of strings, so a missing, extra or misplaced row fails
    // the one comparison below.
    Lines labels;
    for (const auto& r : list()->rows()) {
      switch (r.kind) {
        case Kind::blank: labels.push_back("-"); break;
        case Kind::header: labels.push_back("[" + r.Title + "]"); break;
        case Kind::footer: labels.push_back("_"); break;
        case Kind::version: labels.push_back(r.versionText); break;
        default: labels.push_back(r.Name);
      }
    }
    EXPECT_EQ(labels, (Lines{"-", "[SETTINGS]", "SOUND EFFECTS", "_", "[ACCOUNT]",
                             guest ? "FACEBOOK LOGIN" : "FACEBOOK LOGOUT", "_", "[RULES]", "HOW TO PLAY", "HELP", "EULA",
                             "PRIVACY POLICY", "TERMS OF SERVICE", "USAGE SHARING", "ABOUT", "CREDITS", "_",
                             "v. " + app.app().utils().getVersion()}));
    EXPECT_EQ(title(), "OPTIONS");
    go("scenes.mainMenu");
  }
}

// The developer section, built, goes under the player's rows, drawn and live like them.
TEST_F(SettingsTest, TheDebugSectionAppendsItsRowsToTheList) {
  enter(true);
  const std::size_t before = list()->rows().size();
  ASSERT_EQ(list()->tableView()->getNumRows(), before);
  list()->generateDebugSection();
  // The 16 new rows run from index before to before + 15: the header first, the footer last, and
  // the Animations toggle at before + 14 just above the footer.
  ASSERT_EQ(list()->rows().size(), before + 16);
  EXPECT_EQ(list()->tableView()->getNumRows(), before + 16);
  EXPECT_EQ(list()->rows()[before].kind, Kind::header);
  EXPECT_EQ(list()->rows()[before].Title, "Debug");
  EXPECT_EQ(list()->rows().back().kind, Kind::footer);
  EXPECT_EQ(list()->rows()[before + 14].Name, "Animations");
  auto& c = app.app().constants();
  // Set here so that the tap has a known value to turn over, and set back at the end.
  c.noAnimations = false;
  tapRow("Animations");
  EXPECT_TRUE(c.noAnimations) << "the appended toggle acts";
  EXPECT_TRUE(app.engine().findText("Reset Tutorials")) << "drawn as the list scrolls to it";
  c.noAnimations = false;
  go("scenes.mainMenu");
}

// Absent and false read as off; true reads as on, and so does a stored text.
TEST_F(SettingsTest, SoundRowReadsTheSoundSettingLikeThePlayer) {
  struct Case {
    const char* what;
    std::optional<engine::Json> stored;
    bool on;
  };
  const std::vector<Case> cases = {
      {"absent", std::nullopt, false}, {"true", true, true}, {"false", false, false}, {"a text", "yes", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The absent case is written as a null value.
    app.app().settings().set(game::Settings::soundsKey, c.stored.value_or(nullptr));
    enter(true);
    EXPECT_EQ(list()->rows()[rowNamed("SOUND EFFECTS")].Get(), c.on);
    // Forgets what sounded during the entry, so only the tap is counted.
    app.engine().audio().clearPlays();
    tapRow("SOUND EFFECTS");
    // Whatever was stored, the toggle writes the opposite of what the row showed: the text "yes"
    // becomes false.
    EXPECT_EQ(app.app().settings().get(game::Settings::soundsKey), engine::Json(!c.on)) << "a toggle writes a boolean";
    EXPECT_EQ(played().size(), c.on ? 0u : 1u) << "switching off is silent, switching on clicks";
    go("scenes.mainMenu");
  }
}

TEST_F(SettingsTest, FirstLogoutWarnsThenEveryLaterOneAsks) {
  enter(false);
  tapRow("FACEBOOK LOGOUT");
  ASSERT_TRUE(list()->logoutPrompt()->isVisible()) << "the first logout of the installation warns";
  EXPECT_FALSE(app.engine().currentAlert());
  // Its cancel changes nothing.
  list()->logoutPrompt()->hide();
  app.runFor(10);
  // The key stays unset after a cancel, so the next logout would warn again.
  EXPECT_FALSE(app.app().settings().isOn(game::Settings::logoutOnceKey));

  // The warning's logout: the key is saved before the player is logged out.
  list()->confirmLogout(std::nullopt);
  app.runFor(600);
  EXPECT_EQ(current(), "scenes.login");
  // The file on disk is read, not the settings in memory, because the key has to outlast the
  // logout.
  std::ifstream in(app.engine().documentsDir() + "/settings");
  std::string file((std::istreambuf_iterator<char>(in)), {});
  // The key is stored as the text "true", not as a boolean, and the search string depends on that.
  EXPECT_NE(file.find("\"logoutOnceKey\":\"true\""), std::string::npos) << file;
  EXPECT_EQ(app.rt().native().badge(), 0);

  // Later logouts ask; only the second button logs out.
  enter(false);
  tapRow("FACEBOOK LOGOUT");
  EXPECT_FALSE(list()->logoutPrompt()->isVisible());
  auto alert = app.engine().currentAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message, "Log out of Facebook?");
  EXPECT_EQ(alert->buttons, (Lines{"Cancel", "Log out"}));
  // Buttons count from 1: 1 is Cancel and 2 is Log out.
  app.engine().answerAlert(1);
  app.runFor(600);
  EXPECT_EQ(current(), "scenes.settings") << "Cancel keeps the player";
  tapRow("FACEBOOK LOGOUT");
  // Closes the alert without any button, which must be taken as a no.
  app.rt().native().cancelAlert(app.engine().currentAlert());
  app.runFor(600);
  EXPECT_EQ(current(), "scenes.settings") << "a cancelled alert keeps the player";
  tapRow("FACEBOOK LOGOUT");
  app.engine().answerAlert(2);
  app.runFor(600);
  EXPECT_EQ(current(), "scenes.login");
}

// The same row position serves a guest as a login, which hands over to the social fake and asks
// for nothing else there.
TEST_F(SettingsTest, GuestLoginRowStartsTheSocialLogin) {
  enter(true);
  tapRow("FACEBOOK LOGIN");
  EXPECT_EQ(social.calls, (Lines{"guestFacebookLogin"}));
}

TEST_F(SettingsTest, PagesOpenInThePopupSlot) {
  enter(true);
  tapRow("HELP");
  ASSERT_TRUE(page());
  EXPECT_EQ(title(), "HELP");
  // The list is locked and the curtain shown for as long as a popup is open; closing it must undo
  // both.
  EXPECT_TRUE(list()->tableView()->isLocked());
  EXPECT_TRUE(list()->curtain()->isVisible);
  ASSERT_TRUE(page()->webView());
  EXPECT_EQ(page()->webView()->url(), list()->helpURL());
  // rfind with position 0 finds the text only at the very start, so this checks the prefix.
  EXPECT_EQ(list()->helpURL().rfind("https://", 0), 0u);

  // Rows ignore touches while a popup shows; another page replaces the first.
  auto first = page();
  // Launched directly, because a tap on a row would be ignored while the list is locked.
  list()->launchWebPopup("Credits", list()->creditsURL(), std::nullopt);
  EXPECT_NE(page(), first);
  // The replaced page has to give up its web view, either by dropping it or by removing it.
  EXPECT_TRUE(first->webView() == nullptr || first->webView()->isRemoved());
  EXPECT_EQ(title(), "CREDITS");
  EXPECT_TRUE(list()->tableView()->isLocked());

  // Cancel closes the popup and stays; then it leaves.
  tapCancel();
  // The first Cancel only empties the popup slot; the scene stays, as the checks below show.
  app.runFor(50);
  EXPECT_FALSE(list()->hasPopup());
  EXPECT_EQ(title(), "OPTIONS");
  EXPECT_FALSE(list()->tableView()->isLocked());
  EXPECT_FALSE(list()->curtain()->isVisible);
  EXPECT_EQ(current(), "scenes.settings");

  // The back key: closes a popup, then hides the warning, then leaves 1 ms after the release.
  tapRow("ABOUT");
  ASSERT_TRUE(page());
  // The press is reported as handled although it does nothing; the release does the work.
  EXPECT_TRUE(key("back", "down"));
  EXPECT_TRUE(page()) << "the press does nothing";
  EXPECT_TRUE(key("back", "up"));
  EXPECT_FALSE(list()->hasPopup());
  list()->logout();  // a social player would see the warning
  EXPECT_TRUE(list()->logoutPrompt()->isVisible());
  EXPECT_TRUE(key("back", "up"));
  EXPECT_FALSE(list()->logoutPrompt()->isVisible());
  // The wait is as long as the one used for leaving below, so it shows that the release that hid
  // the warning did not also start the way out.
  app.runFor(600);
  EXPECT_EQ(current(), "scenes.settings");
  EXPECT_TRUE(key("back", "up"));
  app.runFor(600);
  EXPECT_EQ(current(), "scenes.mainMenu");
}

// Cancel differs from the back key here: back would first hide the warning, while Cancel passes
// over it and leaves. An open popup, by contrast, is closed first by both.
TEST_F(SettingsTest, CancelLeavesAtOnceAlsoWhileTheWarningShows) {
  enter(false);
  list()->logout();
  ASSERT_TRUE(list()->logoutPrompt()->isVisible());
  tapCancel();
  app.runFor(600);
  EXPECT_EQ(current(), "scenes.mainMenu");
}

TEST_F(SettingsTest, LeavingSavesTheSettings) {
  enter(true);
  app.app().settings().set("probe", 7);
  // Nothing in the test saves by itself, so the probe can reach the file only through leaving the
  // scene.
  go("scenes.mainMenu");
  std::ifstream in(app.engine().documentsDir() + "/settings");
  std::string file((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(file.find("\"probe\":7"), std::string::npos);
}

// Runs both ways, from off to on and from on to off. Every way out of the consent is tried before
// Yes, and the logging state must hold through all of them.
TEST_F(SettingsTest, UsageSharingAsksAndOnlyYesChanges) {
  app.app().tovaWrapper().init();
  for (bool sharing : {false, true}) {
    SCOPED_TRACE(sharing ? "sharing on" : "sharing off");
    app.app().tovaWrapper().setLogging(sharing);
    enter(true);
    // The index is kept because the same row is read again after the change.
    const auto row = rowNamed("USAGE SHARING");
    tapRow("USAGE SHARING");
    // The mark must still show the old state after the tap, since the row opens the question and
    // does not flip like the other toggles.
    EXPECT_EQ(shownMark(row), sharing ? "iconOnGreen" : "iconOff");
    ASSERT_TRUE(list()->hasPopup()) << "the tap opens the consent, never flips";
    EXPECT_EQ(app.app().tovaWrapper().getLogging(), sharing);
    EXPECT_EQ(title(), "OPTIONS") << "the title stays";
    auto& hal = app.app().hal();
    EXPECT_TRUE(app.engine().findText(hal.text(sharing ? "DataSharing_Disable_Title" : "DataSharing_Enable_Title")));
    // The first message belongs to the enabling question only, so it must be absent while sharing
    // is on.
    EXPECT_EQ(app.engine().findText(hal.text("DataSharing_Enable_Message1")) != nullptr, !sharing);
    EXPECT_TRUE(app.engine().findText(hal.text(sharing ? "DataSharing_Disable_Message" : "DataSharing_Enable_Message2")));
    EXPECT_TRUE(app.engine().findText(hal.text(sharing ? "DataSharing_Disable_Prompt" : "DataSharing_Enable_Prompt")));

    // No, then back and Cancel, change nothing.
    auto yes = app.engine().findText("Yes"), no = app.engine().findText("No");
    ASSERT_TRUE(yes && no);
    auto centre = [](const engine::DisplayObject& o) {
      auto b = o.contentBounds();
      return engine::Point{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    };
    auto n = centre(*no);
    app.engine().tap(n.x, n.y);
    app.nextFrame();
    EXPECT_FALSE(list()->hasPopup());
    EXPECT_EQ(app.app().tovaWrapper().getLogging(), sharing);
    // Each refusal closes the consent, so the row is tapped again before the next one is tried.
    tapRow("USAGE SHARING");
    EXPECT_TRUE(key("back", "up"));
    EXPECT_FALSE(list()->hasPopup());
    tapRow("USAGE SHARING");
    tapCancel();
    EXPECT_FALSE(list()->hasPopup());
    EXPECT_EQ(current(), "scenes.settings");

    // Press Yes, drag off, release: nothing.
    tapRow("USAGE SHARING");
    // The popup has been opened anew since the first look, so the position of Yes is found again.
    auto y = centre(*app.engine().findText("Yes"));
    auto& e = app.engine();
    e.touch(engine::TouchPhase::began, y.x, y.y);
    // The touch moves 80 units off the button and comes back before the release. Having left once,
    // it no longer counts as a press, and the consent stays open.
    e.touch(engine::TouchPhase::moved, y.x, y.y + 80);
    e.touch(engine::TouchPhase::moved, y.x, y.y);
    e.touch(engine::TouchPhase::ended, y.x, y.y);
    app.nextFrame();
    EXPECT_TRUE(list()->hasPopup());
    EXPECT_EQ(app.app().tovaWrapper().getLogging(), sharing);

    // Yes flips it, saves the settings and refreshes the row.
    e.tap(y.x, y.y);
    app.runFor(50);
    EXPECT_FALSE(list()->hasPopup());
    EXPECT_EQ(app.app().tovaWrapper().getLogging(), !sharing);
    // The file is read before the scene is left, because leaving would save the settings too and
    // hide a missing save here.
    std::ifstream in(app.engine().documentsDir() + "/settings");
    std::string file((std::istreambuf_iterator<char>(in)), {});
    // The saved value is the new one: false when sharing was on, true when it was off.
    EXPECT_NE(file.find(std::string("\"tovaTracking\":") + (sharing ? "false" : "true")), std::string::npos) << file;
    EXPECT_EQ(list()->rows()[row].Get(), !sharing);
    EXPECT_EQ(shownMark(row), sharing ? "iconOff" : "iconOnGreen") << "the row shows the new value";
    go("scenes.mainMenu");
  }
}

// Two separate rules are tested: which address a popup may start with, and what a link followed
// inside a page does.
TEST(FramedWebViewRules, WhereAddressesAndLinksMayGo) {
  struct Start {
    std::string url;
    bool inFolder, allowed;
  };
  // Only https may start from an address, in capitals or not. A plain file name passes only when
  // inFolder is set, and a path that climbs out with ".." is refused even then.
  for (const auto& c : std::vector<Start>{{"https://example.test/help.html", false, true},
                                          {"HTTPS://example.test/", false, true},
                                          {"http://legal.example.test/legalapp/", false, false},
                                          {"file:///etc/passwd", false, false},
                                          {"about.html", true, true},
                                          {"../settings", true, false},
                                          {"", false, false}})
    EXPECT_EQ(game::FramedWebView::isAllowedStart(c.url, c.inFolder), c.allowed) << c.url;
  struct Link {
    std::string url;
    LinkAction action;
  };
  // The same http address that may not start a page is handed to the browser when it comes as a
  // link. A file link counts as a load by this rule; that one outside the page's folder does not
  // open is checked in PageAddresses.
  for (const auto& c : std::vector<Link>{{"https://example.test/a", LinkAction::load},
                                         {"http://example.test/a", LinkAction::openExternally},
                                         {"file:///tmp/other/x.html", LinkAction::load},
                                         {"javascript:alert(1)", LinkAction::refuse},
                                         {"mailto:a@b.test", LinkAction::refuse}})
    EXPECT_EQ(game::FramedWebView::linkAction(c.url), c.action) << c.url;
}

TEST_F(SettingsTest, PageAddresses) {
  enter(true);
  // The licence address comes whole from the text table, while the privacy and terms addresses are
  // built on the legal base.
  EXPECT_EQ(list()->eulaURL(), app.app().hal().text("EULA_iOS"));
  EXPECT_EQ(list()->privacyURL(), list()->legalBaseURL() + "/legalapp/WEBPRIVACY/US/en/PC/");
  EXPECT_EQ(list()->termsURL(), list()->legalBaseURL() + "/legalapp/WEBTERMS/US/en/PC/");
  EXPECT_EQ(list()->legalBaseURL().rfind("https://", 0), 0u);

  // An http page is never started; the frame stays empty.
  list()->launchWebPopup("Privacy", "http://legal.example.test/legalapp/WEBPRIVACY/US/en/PC/", std::nullopt);
  // The web view is still created for a refused address; only its URL stays empty.
  ASSERT_TRUE(page() && page()->webView());
  EXPECT_EQ(page()->webView()->url(), "");

  // The about page is the file of the temporary folder; missing, the view shows its error.
  tapCancel();
  tapRow("ABOUT");
  ASSERT_TRUE(page() && page()->webView());
  EXPECT_EQ(page()->webView()->url(), "file://" + app.engine().tempDir() + "/about.html");
  app.runFor(50);
  // Nothing has written about.html in this test yet, so loading it must end in an error.
  EXPECT_FALSE(page()->webView()->error().empty());

  // Links: http goes to the browser, a file outside the page's folder is refused.
  {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the page is opened again.
    std::ofstream(app.engine().tempDir() + "/about.html") << "<html><body><a href='http://x.test/'>x</a></body></html>";
  }
  // The popup must be closed first, because the locked list would ignore the tap on ABOUT.
  tapCancel();
  tapRow("ABOUT");
  app.runFor(50);
  auto v = page()->webView();
  v->followLink("http://x.test/");
  app.nextFrame();
  // The link leaves the app through the native side, and the page in the popup must not change.
  EXPECT_EQ(app.rt().native().openedURLs().back(), "http://x.test/");
  EXPECT_EQ(v->url(), "file://" + app.engine().tempDir() + "/about.html") << "the page stays";
  // The target lies outside the temporary folder that holds the page, so the view has to stay
  // where it is.
  v->followLink("file:///etc/hostname");
  app.nextFrame();
  EXPECT_EQ(v->url(), "file://" + app.engine().tempDir() + "/about.html");
}

class SettingsAndroidTest : public SettingsTest {
 protected:
  // Static, because it is called to build the argument for the base class, before this object
  // exists.
  static engine::DeviceProfile android() {
    engine::DeviceProfile p;
    p.platform = "android";
    return p;
  }
  SettingsAndroidTest() : SettingsTest(android()) {}
};

TEST_F(SettingsAndroidTest, EulaOfThePlatform) {
  enter(true);
  EXPECT_EQ(list()->eulaURL(), app.app().hal().text("EULA_Android"));
}

// The web view stands inside its frame on every screen size and platform.
TEST(FramedWebViewBounds, InsideTheFrameOnEveryScreen) {
  for (auto [w, h, platform] : std::vector<std::tuple<int, int, const char*>>{
           {640, 960, "ios"}, {640, 1136, "ios"}, {768, 1024, "ios"}, {640, 1136, "android"}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " " + platform);
    // The profile is fixed when an app is built, so each size gets an app of its own instead of
    // the shared fixture.
    testing_support::TestApp::Options o;
    o.profile.pixelWidth = w;
    o.profile.pixelHeight = h;
    o.profile.platform = platform;
    testing_support::TestApp app(o);
    game::FramedWebViewParams p;
    p.group = app.rt().stage();
    // Uses the position and height that the options list defines for its pages, so the result
    // holds for the real popup.
    p.y = SettingsScroller::frameY;
    p.h = SettingsScroller::frameHeight;
    auto frame = game::FramedWebView::create(p);
    ASSERT_TRUE(frame->webView());
    auto b = frame->webView()->bounds();
    EXPECT_GE(b.xMin, game::FramedWebView::frameLeft);
    // The view may reach 306 units to the right of the frame's left edge at most.
    EXPECT_LE(b.xMax, game::FramedWebView::frameLeft + 306);
    // Below the header band (a tenth of the frame) and above the bottom edge (10 units).
    EXPECT_GE(b.yMin, SettingsScroller::frameY + 0.1 * SettingsScroller::frameHeight);
    EXPECT_LE(b.yMax, SettingsScroller::frameY + SettingsScroller::frameHeight - 10);
    // The frame is taken down before the app it stands on goes out of scope.
    frame->removeSelf();
  }
}

}  // namespace

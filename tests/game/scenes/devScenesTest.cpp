// The developer scenes: which scene events each one acts on, the diagnostics page's refresh,
// the layout viewer, and the refusal of developer scene names from outside input.
#include <gtest/gtest.h>

#include "data/playerData.h"
#include "game/modules/layoutRig.h"
#include "game/modules/screenModsRig.h"
#include "scenes/about.h"
#include "scenes/dataSharing.h"
#include "scenes/diagnostics.h"
#include "scenes/help.h"
#include "scenes/sceneTest.h"
#include "startup/settings.h"
#include "storyboard/sceneTable.h"
#include "storyboard/storyboard.h"

namespace {

using screen_mods_rig::Rig;

// Sets the device's pixel size, from which layouts choose their form.
testing_support::TestApp::Options onScreen(int w, int h) {
  testing_support::TestApp::Options o;
  o.profile.pixelWidth = w;
  o.profile.pixelHeight = h;
  return o;
}

// Adds scene access to the shared rig. Of the two scenes handed to it, scenes.settings is where
// the back buttons tested here lead, and scenes.mainMenu is the one name accepted from outside.
struct DevRig : Rig {
  explicit DevRig(testing_support::TestApp::Options o = {}) : Rig({"scenes.settings", "scenes.mainMenu"}, o) {}
  game::Storyboard& board() { return t.app().storyboard(); }
  // 50 ms is enough for an instant change. With an animated effect such as "slideLeft" it returns
  // while the slide is still running, which the diagnostics test relies on.
  void go(const std::string& scene, const char* effect = "instant") {
    game::SceneChangeOptions o;
    o.effect = effect;
    board().gotoScene(scene, o);
    t.runFor(50);
  }
  std::string current() { return board().getCurrentSceneName(); }
  // Gives null when the scene has not been made, has been purged, or is of another type.
  template <class S>
  std::shared_ptr<S> scene(const std::string& name) {
    return std::dynamic_pointer_cast<S>(board().getScene(name));
  }
  std::shared_ptr<game::DiagnosticsScreen> diagnostics() {
    auto s = scene<game::DiagnosticsScene>("scenes.diagnostics");
    return s ? s->screen() : nullptr;
  }
  std::shared_ptr<game::SceneTestScene> viewer() { return scene<game::SceneTestScene>("scenes.sceneTest"); }
  // Touches the middle of the object's current bounds, so the tests need no fixed coordinates for
  // the buttons they press.
  void press(const engine::DisplayObjectPtr& o) {
    auto b = o->contentBounds();
    t.engine().touch(engine::TouchPhase::began, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    t.engine().touch(engine::TouchPhase::ended, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
};

TEST(DevScenes, NoneHandlesTheBackKeyAndTheStillOnesKeepTheirScreenAcrossAVisit) {
  for (const char* name : {"scenes.about", "scenes.help", "scenes.dataSharing", "scenes.diagnostics", "scenes.sceneTest"}) {
    SCOPED_TRACE(name);
    // Each scene gets its own rig because the back key ends the app: no scene handles it, so the
    // exit request is the proof.
    DevRig r;
    r.go(name);
    ASSERT_EQ(r.current(), name);
    EXPECT_TRUE(game::isDeveloperScene(name));
    r.t.engine().pressKey("back");
    EXPECT_TRUE(r.t.rt().exitRequested());
  }
  DevRig r;
  r.go("scenes.about");
  // Holding the screen's pointer across the visit to another scene lets the last check compare
  // identity, not just content.
  auto about = r.scene<game::AboutScene>("scenes.about")->screen();
  ASSERT_TRUE(about);
  r.go("scenes.settings");
  r.go("scenes.about");
  EXPECT_EQ(r.scene<game::AboutScene>("scenes.about")->screen(), about);  // made once, on create
}

TEST(DevScenes, AboutShowsTheVersionUnderItsBackButtonAndBackGoesToTheOptions) {
  DevRig r;
  r.go("scenes.about");
  auto s = r.scene<game::AboutScene>("scenes.about")->screen();
  ASSERT_TRUE(s);
  const std::string version = r.t.app().utils().getVersion();
  ASSERT_TRUE(r.t.engine().findText("Version: " + version));
  auto text = s->versionText()->contentBounds();
  auto back = s->backButton()->contentBounds();
  EXPECT_NEAR(text.xMin, 0, 0.5);
  // The top of the text meets the bottom of the button; the half-unit tolerance absorbs rounding.
  EXPECT_NEAR(text.yMin, back.yMax, 0.5);
  EXPECT_NEAR(back.width(), 154, 0.5);
  r.tapOn(s->backButton());
  r.t.runFor(600);
  EXPECT_EQ(r.current(), "scenes.settings");
  // A single tap must bring exactly one arrival, not a repeated scene change.
  EXPECT_EQ(r.arrivals->size(), 1u);
}

TEST(DevScenes, HelpAndDataSharingButtonsLeadToTheOptions) {
  {
    DevRig r;
    r.go("scenes.help");
    r.tapOn(r.scene<game::HelpScene>("scenes.help")->screen()->button());
    r.t.runFor(600);
    EXPECT_EQ(r.current(), "scenes.settings");
  }
  // The shipped usage-sharing layout has no close element: its No button leaves.
  layout_rig::Rig lr;
  // The layout written here has inst_buttonNo as its one element, so closeButton() can only be
  // that button.
  lr.layout("sharing", layout_rig::piece(layout_rig::layer(
                           "buttons", R"({"kind": "button", "name": "inst_buttonNo", "set": "buttonGreen", "x": 0, "y": 0})")));
  lr.start();
  lr.t->app().storyboard().init();
  // An empty scene module under this name gives the button's scene change somewhere to arrive.
  lr.t->app().storyboard().registerScene("scenes.settings",
                                          [](game::App& a) { return std::make_shared<game::SceneModule>(a); });
  game::DataSharingScreen::Params p;
  p.group = lr.t->rt().stage();
  p.layoutFile = "content.layouts.sharing";
  p.atlasFile = "content.atlasses.fam";
  auto s = game::DataSharingScreen::create(p);
  ASSERT_TRUE(s->closeButton());
  auto b = s->closeButton()->contentBounds();
  lr.t->engine().tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  lr.t->runFor(600);
  EXPECT_EQ(lr.t->app().storyboard().getCurrentSceneName(), "scenes.settings");
}

TEST(Diagnostics, LiveLinesFillWithinASecondOfEnteringReadNilAndKeepTheirLastValues) {
  DevRig r;
  auto& settings = r.t.app().settings();
  settings.set(game::Settings::velkauidKey, engine::Json("uid-1"));
  r.go("scenes.diagnostics", "slideLeft");
  auto s = r.diagnostics();
  ASSERT_TRUE(s);
  // go() has run 50 ms of the slide. Polling begins once the scene has fully entered, which the
  // following 500 ms allow for.
  EXPECT_FALSE(s->polling);  // entering: the slide is still running
  r.t.runFor(500);
  ASSERT_TRUE(s->polling);
  // Fixed lines are there from the start; live ones are empty until the first refresh.
  EXPECT_EQ(s->lineText(1), "App Version: " + r.t.app().utils().getVersion());
  EXPECT_EQ(s->lineText(3), "Tova Environment: Tova Disabled");
  EXPECT_EQ(s->lineText(10), "Player ID: NIL");
  EXPECT_EQ(s->lineText(12), "Tokens: 0");
  // The uid was stored before the scene opened, yet its line stays empty: live lines are filled by
  // the refresh and not when the screen is made.
  EXPECT_EQ(s->lineText(4), "");
  // Counted from the scene change, 50 + 500 + 900 = 1450 ms is still before the first refresh, and
  // the further 150 ms reach 1600 ms, which is after it.
  r.t.runFor(900);
  EXPECT_EQ(s->lineText(4), "");
  r.t.runFor(150);
  EXPECT_EQ(s->lineText(4), "Tova Velka UID: uid-1");
  EXPECT_EQ(s->lineText(5), "Tova Sell ID: NIL");
  EXPECT_EQ(s->lineText(6), "Push Token: NIL");
  // rfind with position 0 tests for a prefix; the figure behind it varies and is not compared.
  EXPECT_EQ(s->lineText(7).rfind("Texture Memory: ", 0), 0u);
  settings.set(game::Settings::sellIDKey, engine::Json("sell-2"));
  // 300 characters cannot fit a screen 320 units wide, which forces the cut and its closing "...".
  settings.set(game::Settings::pushTokenKey, engine::Json(std::string(300, 'f')));
  r.t.runFor(1000);
  EXPECT_EQ(s->lineText(5), "Tova Sell ID: sell-2");
  // A long token is cut to the screen's width.
  auto token = r.t.engine().findText(s->lineText(6));
  ASSERT_TRUE(token);
  EXPECT_LE(token->contentBounds().xMax, 320);
  EXPECT_EQ(s->lineText(6).substr(s->lineText(6).size() - 3), "...");

  r.go("scenes.settings");
  EXPECT_FALSE(s->polling);
  EXPECT_FALSE(s->isRefreshing());
  // Changed after the scene was left. The line keeps "sell-2" for two more seconds, so the refresh
  // has really stopped and not just been hidden.
  settings.set(game::Settings::sellIDKey, engine::Json("sell-3"));
  r.t.runFor(2000);
  EXPECT_EQ(s->lineText(5), "Tova Sell ID: sell-2");
}

TEST(Diagnostics, TheRefreshDiesWithTheScreenAndBackGoesToTheOptions) {
  DevRig r;
  r.go("scenes.diagnostics");
  // A weak pointer is used so that the test does not keep the screen alive itself; expired() after
  // the purge then shows that neither the timer nor another owner still holds it.
  std::weak_ptr<game::DiagnosticsScreen> weak = r.diagnostics();
  ASSERT_TRUE(weak.lock()->isRefreshing());
  r.board().purgeScene("scenes.diagnostics");  // a memory warning's purge, say
  EXPECT_TRUE(weak.expired());
  r.t.runFor(3000);  // no tick reaches the screen that is gone

  DevRig r2;
  r2.go("scenes.diagnostics");
  auto back = r2.diagnostics()->backButton()->contentBounds();
  // The button spans the full width of 320 and ends at the bottom edge, 480.
  EXPECT_DOUBLE_EQ(back.width(), 320);
  EXPECT_DOUBLE_EQ(back.yMax, 480);
  r2.tapOn(r2.diagnostics()->backButton());
  r2.t.runFor(600);
  EXPECT_EQ(r2.current(), "scenes.settings");
}

TEST(LayoutViewer, GoShowsTheLayoutAndBackReturnsToTheFieldThenToTheOptions) {
  DevRig r;
  r.go("scenes.sceneTest");
  auto v = r.viewer();
  ASSERT_TRUE(v);
  ASSERT_TRUE(v->field()->isVisible);
  // An empty field does nothing.
  r.tapOn(v->goButton());
  EXPECT_FALSE(v->layout());
  EXPECT_TRUE(v->field()->isVisible);

  v->field()->setText("RoundResultsLayout");
  r.tapOn(v->goButton());
  ASSERT_TRUE(v->layout());
  EXPECT_FALSE(v->field()->isVisible);
  // Go is hidden by its alpha and not by isVisible, so the test reads alpha for it here and
  // further down.
  EXPECT_EQ(v->goButton()->alpha, 0);
  // The two buttons whose sets the family lacks are empty boxes; the rest of the piece shows.
  EXPECT_FALSE(v->layout()->button("isnt_playButton"));
  EXPECT_FALSE(v->layout()->button("isnt_backButton"));
  ASSERT_TRUE(v->layout()->element("isnt_playButton"));
  EXPECT_EQ(v->layout()->getBounds("isnt_playButton", false).w, 184);
  EXPECT_TRUE(v->layout()->sprite("isnt_titleBarModule"));
  EXPECT_EQ(v->layout()->loadedPieces(), std::vector<std::string>{"content.layouts.RoundResultsLayout"});
  // A tap on the hidden Go button shows nothing more.
  r.tapOn(v->goButton());
  // The child count shows that the second tap stacked no further layout on the view.
  EXPECT_EQ(v->view->numChildren(), 3u);

  // Back works in two steps: with a layout open it removes the layout and gives the field its
  // focus again; with none open it leaves for the options.
  r.press(v->backButton());
  EXPECT_FALSE(v->layout());
  EXPECT_TRUE(v->field()->isVisible);
  EXPECT_TRUE(v->field()->hasFocus());
  EXPECT_EQ(v->goButton()->alpha, 1);
  EXPECT_EQ(r.current(), "scenes.sceneTest");
  r.press(v->backButton());
  r.t.runFor(600);
  EXPECT_EQ(r.current(), "scenes.settings");
  // Leaving hid the field and dropped the focus.
  EXPECT_FALSE(v->field()->isVisible);
  EXPECT_FALSE(v->field()->hasFocus());
  EXPECT_EQ(v->goButton()->alpha, 0);
}

TEST(LayoutViewer, SubmittingTheFieldShowsTheLayout) {
  DevRig r;
  r.go("scenes.sceneTest");
  auto v = r.viewer();
  auto& native = r.t.rt().native();
  // Focus, insert and submit follow the path of the keyboard, where the other tests set the text
  // and tap Go.
  native.setKeyboardFocus(v->field());
  v->field()->insert("layout_background");
  v->field()->submit();
  r.t.nextFrame();
  ASSERT_TRUE(v->layout());
  EXPECT_FALSE(native.keyboardFocus());
  // The background stub is one empty box: nothing but "<" is drawn.
  ASSERT_TRUE(v->layout()->element("_element0"));
  // The element exists and has a place in the layout but no sprite, which is how an empty box
  // appears.
  EXPECT_FALSE(v->layout()->sprite("_element0"));
}

TEST(LayoutViewer, TakesModuleNamesOnly) {
  // Shows says whether the typed name is accepted, pieces how many layout files are then loaded. A
  // plain name may bring several, as mainMenu brings 2, and a name with a hyphen can pick one of
  // them. A slash, dot, space, non-ASCII letter or empty text is refused before anything is
  // loaded.
  struct Case {
    const char* typed;
    bool shows;
    std::size_t pieces;
  } cases[] = {
      {"noSuchLayout", true, 0},  // an empty layout: only "<" remains
      {"mainMenu", true, 2},
      {"gameSummary-top", true, 1},
      {"../strings/lang/eng_us", false, 0},
      {"mainMenu.top", false, 0},
      {"content.layouts.mainMenu", false, 0},
      {"/etc/passwd", false, 0},
      {"main Menu", false, 0},
      {"lay\xc3\xb6ut", false, 0},
      {"", false, 0},
  };
  DevRig r;
  r.go("scenes.sceneTest");
  auto v = r.viewer();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    v->field()->setText(c.typed);
    v->show();
    EXPECT_EQ(static_cast<bool>(v->layout()), c.shows);
    // A refused name leaves the field on screen for another try; an accepted one hides it.
    EXPECT_EQ(v->field()->isVisible, !c.shows);
    if (v->layout()) {
      EXPECT_EQ(v->layout()->loadedPieces().size(), c.pieces);
      // Closing the layout brings the field back, so that the next case starts from the same
      // state.
      r.press(v->backButton());
    }
  }
  // The length limit is inclusive: 64 characters pass and 65 do not.
  EXPECT_FALSE(game::SceneTestScene::isLayoutName(std::string(65, 'a')));
  EXPECT_TRUE(game::SceneTestScene::isLayoutName(std::string(64, 'a')));
}

TEST(LayoutViewer, TheOneSheetTutorialTakesTheFormOfTheScreen) {
  // The same typed name must load the plain piece at 640x960 and the one with the size suffix at
  // 640x1136.
  for (auto [h, piece] : {std::pair{960, "content.layouts.tutorialOneSheetLayout"},
                          std::pair{1136, "content.layouts.tutorialOneSheetLayout-640x1136"}}) {
    // The screen size is fixed when the app is built, so each height needs a rig of its own.
    DevRig r(onScreen(640, h));
    r.go("scenes.sceneTest");
    auto v = r.viewer();
    v->field()->setText("tutorialOneSheetLayout");
    r.tapOn(v->goButton());
    ASSERT_TRUE(v->layout()) << h;
    EXPECT_EQ(v->layout()->loadedPieces(), std::vector<std::string>{piece});
    EXPECT_TRUE(v->layout()->button("inst_tutorialButton"));
    // "<" stays above the layout and reachable.
    r.press(v->backButton());
    EXPECT_FALSE(v->layout()) << h;
  }
}

TEST(OutsideSceneNames, DeveloperAndUnknownScenesAreRefused) {
  // Accepted tells whether a name from outside may open its scene. Developer scenes, an unknown
  // name and an empty one are refused; the main menu passes.
  struct Case {
    const char* name;
    bool accepted;
  } cases[] = {
      {"scenes.about", false},       {"scenes.help", false},       {"scenes.dataSharing", false},
      {"scenes.diagnostics", false}, {"scenes.sceneTest", false},  {"scenes.localTelemetry", false},
      {"scenes.previewer", false},   {"scenes.nowhere", false},    {"", false},
      {"scenes.mainMenu", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig per case keeps a scene made by one case from being found by the next.
    DevRig r;
    r.go("scenes.settings");
    EXPECT_EQ(r.board().gotoOutsideScene(c.name), c.accepted);
    r.t.runFor(50);
    // A refusal must leave the player in the scene where the request arrived.
    EXPECT_EQ(r.current(), c.accepted ? c.name : "scenes.settings");
    EXPECT_FALSE(r.board().getScene(c.name) && !c.accepted);  // not even created
  }
  // The game's own roads still reach them.
  DevRig r;
  // gotoScene() does not apply the refusal, so the same developer scene opens from inside the
  // game.
  r.go("scenes.diagnostics");
  EXPECT_EQ(r.current(), "scenes.diagnostics");
}

}  // namespace

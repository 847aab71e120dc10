/*
 * Maps dotted scene names to factories that build the scene objects, and marks which of those
 * names are developer scenes. The two lookups are independent: the table holds developer scenes as
 * well, so a caller that must keep them out has to ask isDeveloperScene itself. A new developer
 * scene therefore needs its name in both lists.
 */
#include "storyboard/sceneTable.h"

#include <set>

#include "scenes/about.h"
#include "scenes/dataSharing.h"
#include "scenes/diagnostics.h"
#include "scenes/friendsScene.h"
#include "scenes/game.h"
#include "scenes/help.h"
#include "scenes/localTelemetry.h"
#include "scenes/login.h"
#include "scenes/loginDevId.h"
#include "scenes/mainMenu.h"
#include "scenes/noConnection.h"
#include "scenes/noSpace.h"
#include "scenes/previewer.h"
#include "scenes/roundResults.h"
#include "scenes/store.h"
#include "scenes/sceneTest.h"
#include "scenes/settings.h"
#include "scenes/summary.h"
#include "scenes/tutorial.h"

namespace game {

// The table is built on the first call and then shared, so the returned reference stays valid
// until the program's static objects are destroyed. No scene is made while it is built; each call
// of a factory makes a new object, and keeping or reusing it is up to the caller.
const std::map<std::string, SceneFactory>& sceneTable() {
  // One line per scene module, for example:
  //   {"scenes.login", [](App& a) { return std::make_shared<LoginScene>(a); }},
  static const std::map<std::string, SceneFactory> table = {
      {"scenes.about", [](App& a) { return std::make_shared<AboutScene>(a); }},
      {"scenes.dataSharing", [](App& a) { return std::make_shared<DataSharingScene>(a); }},
      {"scenes.diagnostics", [](App& a) { return std::make_shared<DiagnosticsScene>(a); }},
      {"scenes.friendsScene", [](App& a) { return std::make_shared<FriendsScene>(a); }},
      {"scenes.game", [](App& a) { return std::make_shared<GameScene>(a); }},
      {"scenes.help", [](App& a) { return std::make_shared<HelpScene>(a); }},
      {"scenes.localTelemetry", [](App& a) { return std::make_shared<LocalTelemetryScene>(a); }},
      {"scenes.login", [](App& a) { return std::make_shared<LoginScene>(a); }},
      {"scenes.loginDevId", [](App& a) { return std::make_shared<LoginDevIdScene>(a); }},
      {"scenes.mainMenu", [](App& a) { return std::make_shared<MainMenuScene>(a); }},
      {"scenes.noConnection", [](App& a) { return std::make_shared<NoConnectionScene>(a); }},
      {"scenes.noSpace", [](App& a) { return std::make_shared<NoSpaceScene>(a); }},
      {"scenes.previewer", [](App& a) { return std::make_shared<PreviewerScene>(a); }},
      {"scenes.roundResults", [](App& a) { return std::make_shared<RoundResultsScene>(a); }},
      {"scenes.sceneTest", [](App& a) { return std::make_shared<SceneTestScene>(a); }},
      {"scenes.settings", [](App& a) { return std::make_shared<SettingsScene>(a); }},
      {"scenes.store", [](App& a) { return std::make_shared<StoreScene>(a); }},
      {"scenes.summary", [](App& a) { return std::make_shared<SummaryScene>(a); }},
      {"scenes.tutorial", [](App& a) { return std::make_shared<TutorialScene>(a); }},
  };
  return table;
}

// Compares the whole name, case included: "scenes.help" gives true, "help" and "scenes.login" give
// false. A name that is in no list also gives false, so false does not prove that the scene
// exists; that takes a lookup in sceneTable.
bool isDeveloperScene(const std::string& sceneName) {
  static const std::set<std::string> developer = {
      "scenes.about",      "scenes.dataSharing",    "scenes.diagnostics", "scenes.help",
      "scenes.sceneTest",  "scenes.localTelemetry", "scenes.previewer",
  };
  return developer.count(sceneName) != 0;
}

}  // namespace game

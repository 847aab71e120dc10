/*
 * Drives the discovery strip, a row of promoted entries, from its JSON list to the action behind
 * each icon. build() filters and orders the entries and fetches icons, getDiscovery() downloads
 * the list first, and clear() drops it so that the next build starts afresh. Each entry carries a
 * func that performs its action and, when the player goes through with it, marks its ShowOnceKey
 * in the settings. StoreRig supplies the app, the server, the shop and the alerts, and tests that
 * offer products load the store beforehand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "data/playerData.h"
#include "discovery/discovery.h"
#include "lang/hal.h"
#include "sdk/nativeExtension.h"
#include "startup/settings.h"
#include "store/store.h"
#include "support/storeRig.h"

namespace {

using engine::Json;
using testing_support::StoreRig;

// Names the URL schemes the device reports as installed; an AppUrl with one of them counts as
// launchable.
StoreRig::Options launchable() {
  StoreRig::Options o;
  o.info = {{"LaunchableApps", {"tdwords://", "wordgame://"}}};
  return o;
}

// Loads the store's products, as the strip waits for them.
void loadStore(StoreRig& rig) {
  bool got = false;
  // The answer arrives in a later frame, so the reference to got is only good because the pump
  // below keeps this function waiting.
  rig.app().store().getItems([&](const std::vector<game::MtxProduct>&, const Json&) { got = true; });
  rig.pump([&] {
    rig.t().nextFrame();
    return got;
  });
}

// A strip that was never built and one that is empty both give an empty list here; tests that care
// about the difference check getIconInfo() themselves.
std::vector<std::string> names(game::Discovery& d) {
  std::vector<std::string> out;
  if (d.getIconInfo())
    for (const auto& e : *d.getIconInfo()) out.push_back(d.getName(e.item));
  return out;
}

// Makes an entry with a name and an icon but no action. The fields in extra are merged last, so a
// case can also overwrite the name or the icon with a wrong type.
Json element(Json extra, const std::string& name = "X") {
  Json e = {{"Name", name}, {"Icon", "[serverurl]content/discovery/icons/web.png"}};
  if (extra.is_object()) e.update(extra);
  return e;
}

TEST(Discovery, TheDoublesStripDownloadsItsIcons) {
  StoreRig rig;
  auto& d = rig.app().discovery();
  int calls = 0;
  d.getDiscovery([&] { ++calls; });
  ASSERT_TRUE(rig.pump([&] {
    rig.t().nextFrame();
    return calls == 1;
  }));
  rig.settle();
  ASSERT_TRUE(d.getIconInfo());
  auto shown = names(d);
  ASSERT_GE(shown.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(d.getImage(d.iconKey((*d.getIconInfo())[i].item))) << shown[i];
  // Held: neither fetched nor called back again.
  auto before = rig.server().http().requestsTo("/content/discovery/discovery-ios-free.json").size();
  // While a list is held, a second call does nothing: no request goes out and the callback is not
  // run, so calls stays at 1.
  d.getDiscovery([&] { ++calls; });
  rig.settle();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(rig.server().http().requestsTo("/content/discovery/discovery-ios-free.json").size(), before);
  // Cleared: the icons go with the list.
  std::string file = rig.app().rt().files().path(game::Discovery::iconFileName(d.iconKey((*d.getIconInfo())[0].item)),
                                                 engine::BaseDir::temporary);
  EXPECT_TRUE(std::filesystem::exists(file));
  d.clear();
  EXPECT_FALSE(d.getIconInfo());
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Entries whose app can be launched move to the front and the others keep their file order. In app
// 2 the second address of the list is the installed one, which is enough. The missing app is kept
// as it has a Url to fall back on.
TEST(Discovery, LaunchableAppsComeFirstAndOnlyFourIconsAreFetched) {
  StoreRig rig(launchable());
  loadStore(rig);
  auto& d = rig.app().discovery();
  Json items = Json::array({element({{"Url", "https://a.example/"}}, "web"),
                            element({{"AppUrl", "notinstalled://"}, {"Url", "https://b.example/"}}, "missing app"),
                            element({{"AppUrl", "tdwords://open"}}, "app 1"),
                            element({{"SceneName", "scenes.mainMenu"}}, "scene"),
                            element({{"AppUrl", Json::array({"nope://", "wordgame://go"})}}, "app 2"),
                            element({{"ItemID", "com.tindral.tokens.small"}}, "tokens")});
  d.build({{"Items", items}});
  EXPECT_EQ(names(d), (std::vector<std::string>{"app 1", "app 2", "web", "missing app", "scene", "tokens"}));
  rig.settle();
  // The six entries name the same icon address, yet four requests are made: one for each of the
  // first four entries, not one per address.
  EXPECT_EQ(rig.server().http().requestsTo("/content/discovery/icons/web.png").size(), 4u);
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_EQ(d.getImage(d.iconKey((*d.getIconInfo())[i].item)) != nullptr, i < 4) << i;
  // Takes one product id or a list of them, where a single match is enough.
  EXPECT_TRUE(d.isMTXInStrip(Json::array({"other", "com.tindral.tokens.small"})));
  EXPECT_FALSE(d.isMTXInStrip("com.tindral.tokens.large"));
}

// Each bad element is built together with a good one, so a case shows both that the bad one is
// dropped and reported and that it does not take the rest of the list with it.
TEST(Discovery, ElementsOfTheWrongShapeAreLeftOutAndReported) {
  StoreRig rig;
  loadStore(rig);
  auto& d = rig.app().discovery();
  struct Case {
    const char* what;
    Json element;
  } cases[] = {
      {"an unknown scene", element({{"SceneName", "scenes.nowhere"}})},
      {"a developer scene", element({{"SceneName", "scenes.diagnostics"}})},
      {"a file: address", element({{"Url", "file:///etc/passwd"}})},
      {"a javascript: address", element({{"Url", "javascript:alert(1)"}})},
      {"a numeric Url", element({{"Url", 5}})},
      {"a numeric name", element({{"SceneName", "scenes.mainMenu"}, {"Name", 7}})},
      {"an Icon list", element({{"SceneName", "scenes.mainMenu"}, {"Icon", Json::array({"a"})}})},
      {"a boolean show-once key", element({{"SceneName", "scenes.mainMenu"}, {"ShowOnceKey", true}})},
      {"an AppUrl of numbers", element({{"AppUrl", Json::array({1, 2})}})},
      {"an ItemID object", element({{"ItemID", Json::object()}})},
      {"no action", element(Json::object())},
      {"no object", Json(3)},
  };
  for (const auto& c : cases) {
    // Without this an error reported for an earlier case would satisfy the check below.
    rig.t().clearErrors();
    d.clear();
    d.build({{"Items", Json::array({c.element, element({{"SceneName", "scenes.mainMenu"}}, "kept")})}});
    EXPECT_EQ(names(d), std::vector<std::string>{"kept"}) << c.what;
    EXPECT_TRUE(rig.t().hasError("Discovery Icon JSON file has an invalid item: ")) << c.what;
  }
  // A file that is no object, or whose Items is no list, builds an empty strip.
  for (Json file : {Json("x"), Json{{"Items", 4}}}) {
    d.clear();
    d.build(file);
    ASSERT_TRUE(d.getIconInfo());
    EXPECT_TRUE(d.getIconInfo()->empty());
  }
}

// The strip stores its show-once marks under a "discovery." prefix. A ShowOnceKey that happens to
// equal one of the game's own settings therefore neither hides the entry nor changes that setting.
TEST(Discovery, AShowOnceKeyLivesInTheStripsOwnSettings) {
  StoreRig rig;
  loadStore(rig);
  auto& d = rig.app().discovery();
  auto& settings = rig.app().settings();
  settings.set("tutorialPlayed", true);
  Json item = element({{"SceneName", "scenes.mainMenu"}, {"ShowOnceKey", "tutorialPlayed"}}, "once");
  d.build({{"Items", Json::array({item})}});
  EXPECT_EQ(names(d), std::vector<std::string>{"once"}) << "the game's own setting is not the strip's";
  int refreshes = 0;
  auto l = rig.app().rt().addEventListener("refreshDiscovery", [&](const engine::RuntimeEvent&) { ++refreshes; });
  (*d.getIconInfo())[0].func(item);
  rig.t().nextFrame();
  EXPECT_EQ(settings.get("discovery.tutorialPlayed").value_or(nullptr), Json(true));
  EXPECT_EQ(settings.get("tutorialPlayed").value_or(nullptr), Json(true));
  // Using the entry up raises one event, which tells listeners that the strip has changed.
  EXPECT_EQ(refreshes, 1);
  d.clear();
  d.build({{"Items", Json::array({item})}});
  EXPECT_TRUE(names(d).empty());
  // The listener writes to a local of this test, so it must be gone before that local is.
  rig.app().rt().removeEventListener("refreshDiscovery", l);
}

// Each action of an entry shown once: its setting is set when the player went through with
// it, and the entry is then left out of the strip; otherwise the entry stays.
TEST(Discovery, AnEntryIsUsedUpOnlyWhenThePlayerWentThroughWithIt) {
  StoreRig rig(launchable());
  loadStore(rig);
  auto& d = rig.app().discovery();
  auto& settings = rig.app().settings();
  auto& hal = rig.app().hal();
  auto product = rig.app().store().getItem("com.tindral.tokens.small");
  ASSERT_TRUE(product);
  // The alerts are told apart by their texts: the shop's by the product title, the later ones by
  // the game's own messages.
  const std::string shop = product->title, completed = hal.text("Transaction_Completed_Message");
  const std::string failed = hal.format("Error_Transaction", product->title).value_or("");
  // Waits for the alert whose message holds `text`, then presses its button `index`.
  auto press = [&](const std::string& text, int index) {
    EXPECT_TRUE(rig.pump([&] {
      rig.t().nextFrame();
      return rig.alertMessage().find(text) != std::string::npos;
    })) << text;
    EXPECT_TRUE(rig.clickAlert(index)) << text;
  };
  // Here answer plays the player's part once the entry's func has been called, and used tells
  // whether the entry should then be gone.
  struct Case {
    const char* what;
    Json action;
    std::function<void()> answer;
    bool used;
  } cases[] = {
      {"a scene", {{"SceneName", "scenes.mainMenu"}}, [] {}, true},
      {"another app launched", {{"AppUrl", "tdwords://open"}}, [&] { press("tdwords://open", 2); }, true},
      {"Yes on the address prompt", {{"Url", "https://a.example/"}}, [&] { press("", 2); }, true},
      {"No on the address prompt", {{"Url", "https://a.example/"}}, [&] { press("", 1); }, false},
      {"a purchase, OK on its completed alert",
       {{"ItemID", "com.tindral.tokens.small"}},
       [&] {
         // A purchase shows two alerts in turn, the shop's and then the game's. The entry counts
         // as used after the second is answered.
         press(shop, 2);
         press(completed, 1);
       },
       true},
      {"a purchase that failed (cancelled in the shop)",
       {{"ItemID", "com.tindral.tokens.small"}},
       [&] {
         // Button 1 cancels in the shop; the failure alert that follows has to be closed as well.
         press(shop, 1);
         press(failed, 1);
       },
       false},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A key of its own for each case (once1, once2 and so on), since the settings last through the
    // loop and a shared key would hide the later entries.
    const std::string key = "once" + std::to_string(++n);
    Json action = c.action;
    action["ShowOnceKey"] = key;
    Json item = element(action, c.what);
    d.clear();
    d.build({{"Items", Json::array({item})}});
    ASSERT_EQ(names(d), std::vector<std::string>{c.what});
    (*d.getIconInfo())[0].func(item);
    c.answer();
    rig.settle();
    // An alert left open would be taken for the next case's.
    EXPECT_FALSE(rig.app().rt().native().currentAlert()) << c.what;
    // An unset key is read as null, so an entry that was not used must leave no mark at all, not
    // even false.
    EXPECT_EQ(settings.get("discovery." + key).value_or(nullptr), c.used ? Json(true) : Json(nullptr)) << c.what;
    d.clear();
    d.build({{"Items", Json::array({item})}});
    EXPECT_EQ(names(d), c.used ? std::vector<std::string>{} : std::vector<std::string>{c.what}) << c.what;
  }
}

TEST(Discovery, OwnedOrUnsoldProductsAreNotOffered) {
  StoreRig rig;
  loadStore(rig);
  auto& d = rig.app().discovery();
  // One entry offering either of two products. It is shown while the player still has ads, and
  // left out once hasAds is false.
  Json ads = element({{"ItemID", Json::array({"com.tindral.adremoval", "com.tindral.adremoval.sale"})}}, "ads");
  Json unsold = element({{"ItemID", "com.tindral.nothing"}}, "unsold");
  d.build({{"Items", Json::array({ads, unsold})}});
  EXPECT_EQ(names(d), std::vector<std::string>{"ads"});
  rig.app().playerData().localPlayer1()->hasAds = false;
  d.clear();
  d.build({{"Items", Json::array({ads, unsold})}});
  EXPECT_TRUE(names(d).empty());
}

TEST(Discovery, AnotherAppOpensOnlyWhenThePlayerAgrees) {
  StoreRig rig(launchable());
  auto& d = rig.app().discovery();
  auto& native = rig.app().rt().native();
  Json item = element({{"AppUrl", "tdwords://open"}, {"ShowOnceKey", "app"}}, "app");
  d.build({{"Items", Json::array({item})}});
  // The order matters because the opened addresses add up: button 1 must leave the list empty, and
  // button 2 then brings it to one.
  for (int button : {1, 2}) {
    d.launchItemApp(item);
    ASSERT_TRUE(native.currentAlert());
    native.clickAlert(native.currentAlert(), button);
    rig.t().nextFrame();
    EXPECT_EQ(native.openedURLs().size(), button == 1 ? 0u : 1u) << button;
  }
}

TEST(Discovery, NamesAndIconFiles) {
  StoreRig rig;
  auto& d = rig.app().discovery();
  // A Name may be a table by language; an entry without the current language has an empty name.
  EXPECT_EQ(d.getName(Json{{"Name", {{"eng_us", "Hello"}}}}), "Hello");
  EXPECT_EQ(d.getName(Json{{"Name", {{"fra_fr", "Salut"}}}}), "");
  // Slashes become underscores, so the name cannot point into another directory. A bare ".." would
  // still mean the parent directory, so it gets a prefix.
  EXPECT_EQ(game::Discovery::iconFileName("disc../../x/y.png"), "disc.._.._x_y.png");
  EXPECT_EQ(game::Discovery::iconFileName(".."), "disc_..");
}

}  // namespace

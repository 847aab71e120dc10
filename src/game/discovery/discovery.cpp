/*
 * Turns the server's list of promotions into a strip of entries, each a JSON item with an action,
 * and carries out those actions. getDiscovery() fetches the list, waits for the store and hands
 * the text to build(), which filters and orders the items and starts the icon downloads. strip_
 * has no value until a build and loses it again in clear(); completed_ names the icon files whose
 * download has ended. Using an entry up leads to refresh(), which drops the strip and sends an
 * event. Later callbacks hold a weak_ptr to alive_ and return once the object is gone.
 */
#include "discovery/discovery.h"

#include <cctype>

#include "app.h"
#include "discovery/discoveryItem.h"
#include "engine/net/httpClient.h"
#include "engine/shapes.h"
#include "lang/hal.h"
#include "network/answerDecoder.h"
#include "network/requests.h"
#include "plugins/nativeWrapper.h"
#include "startup/settings.h"
#include "startup/utils.h"
#include "store/store.h"
#include "store/storeInfo.h"
#include "storyboard/sceneTable.h"
#include "storyboard/storyboard.h"

namespace game {

Discovery& App::discovery() { return module<Discovery>(); }

namespace {

bool webAddress(const std::string& url) {
  std::string lower;
  for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// Ids are compared as text: the number 42 and the text "42" both give "42", any other type gives
// the empty text.
std::string idText(const engine::Json& id) {
  return id.is_string() ? id.get<std::string>() : id.is_number_integer() ? std::to_string(id.get<std::int64_t>()) : "";
}

std::vector<std::string> idTexts(const engine::Json& ids) {
  std::vector<std::string> out;
  if (ids.is_array())
    for (const auto& id : ids) out.push_back(idText(id));
  else if (!ids.is_null()) out.push_back(idText(ids));
  return out;
}

// A null value counts as absent. The pointer leads into `item`, so it must not outlive it.
const engine::Json* field(const engine::Json& item, const char* key) {
  auto it = item.find(key);
  return it == item.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace

Discovery::Discovery(App& app) : app_(app) { app_.onlineLinks().setDiscovery(this); }

Discovery::~Discovery() {
  *alive_ = false;
  app_.onlineLinks().setDiscovery(nullptr);
}

// A plain text serves every language; a table is looked up by the current language code, such as
// "eng_us", with no fallback to another language.
std::string Discovery::getName(const engine::Json& item) const {
  const engine::Json* name = item.is_object() ? field(item, "Name") : nullptr;
  if (!name) return "";
  if (name->is_string()) return name->get<std::string>();
  if (name->is_object()) {
    auto it = name->find(app_.hal().getLanguage());
    if (it != name->end() && it->is_string()) return it->get<std::string>();
  }
  return "";
}

std::string Discovery::iconFileName(const std::string& key) {
  std::string out;
  // Works byte by byte: "discWord Game.png" becomes "discWord_Game.png", and a letter of two UTF-8
  // bytes becomes two underscores.
  for (unsigned char c : key) out += (std::isalnum(c) && c < 128) || c == '.' ? static_cast<char>(c) : '_';
  // A name of dots alone would name the folder itself.
  if (out.find_first_not_of('.') == std::string::npos) out = "disc_" + out;
  return out;
}

bool Discovery::isValidElement(const engine::Json& item, std::string* why) const {
  auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  // The shape check comes first: the get<std::string>() calls below throw on any other type.
  if (auto problem = discoveryItemProblem(item)) return fail(*problem);
  if (auto* v = field(item, "Url")) {
    if (!webAddress(app_.utils().replaceURLSwitches(v->get<std::string>())))
      return fail("Url is no http or https address");
  }
  if (auto* v = field(item, "SceneName")) {
    if (!app_.storyboard().hasScene(v->get<std::string>())) return fail("SceneName is no scene of the game");
    if (isDeveloperScene(v->get<std::string>())) return fail("SceneName is a developer scene");
  }
  return true;
}

// Only for items that passed isValidElement(), as the key is read as a text unchecked. Any stored
// value but null and false counts as used, so a stored 0 does too.
bool Discovery::used(const engine::Json& item) {
  const engine::Json* key = field(item, "ShowOnceKey");
  if (!key) return false;
  auto v = app_.settings().get(showOnceSetting(key->get<std::string>()));
  return v && !v->is_null() && !(v->is_boolean() && !v->get<bool>());
}

void Discovery::markUsed(const engine::Json& item) {
  const engine::Json* key = field(item, "ShowOnceKey");
  if (!key || !key->is_string()) return;
  app_.settings().set(showOnceSetting(key->get<std::string>()), true);
  refresh();
}

void Discovery::refresh() {
  // The strip is dropped here too, not only by the lobby that hears the event: an entry that
  // changes the scene has made the lobby stop listening, and on its return the lobby must
  // find no strip, so that it fetches and draws it afresh.
  clear();
  app_.rt().dispatchEvent("refreshDiscovery");
}

// Returns without calling `cb` when a strip is there, even an empty one. An empty answer also ends
// without `cb`, and with strip_ still unset the next call asks again.
void Discovery::getDiscovery(std::function<void()> cb) {
  if (strip_) return;
  std::weak_ptr<bool> alive = alive_;
  app_.requests().getDiscoveryInfo([this, alive, cb](const ServerAnswer& a) {
    if (!alive.lock() || a.response.empty()) return;
    std::string body = a.response;
    // build() asks the store which ids are for sale, so it waits for the store's items.
    app_.store().getItems([this, alive, cb, body](const std::vector<MtxProduct>&, const engine::Json&) {
      if (!alive.lock()) return;
      // Without exceptions, broken JSON parses to a discarded value, which build() treats as a
      // list without items.
      engine::Json file = engine::Json::parse(body, nullptr, false);
      build(file);
      if (cb) cb();
    });
  });
}

void Discovery::build(const engine::Json& file) {
  std::vector<IconInfo> list;
  std::size_t launchable = 0;
  auto items = file.is_object() ? file.find("Items") : file.end();
  if (file.is_object() && items != file.end() && items->is_array()) {
    for (const auto& item : *items) {
      std::string why;
      if (!isValidElement(item, &why)) {
        app_.utils().printError("Discovery Icon JSON file has an invalid item: " + item.dump(-1, ' ', false,
                                engine::Json::error_handler_t::replace) + " (" + why + ")");
        continue;
      }
      if (!field(item, "Name") || !field(item, "Icon") || used(item)) continue;
      // The first field present decides the action, in the order AppUrl, Url, SceneName, ItemID.
      if (auto* app = field(item, "AppUrl")) {
        if (canLaunchApp(*app)) {
          // `launchable` counts the entries already placed in front. For a web page A followed by
          // launchable apps B and C, B goes in at 0 and C at 1, giving B, C, A.
          list.insert(list.begin() + static_cast<std::ptrdiff_t>(launchable++),
                      {item, [this](const engine::Json& i) { return launchItemApp(i); }});
        } else {
          list.push_back({item, [this](const engine::Json& i) { return promptAndOpenUrl(i); }});
        }
      } else if (field(item, "Url")) {
        list.push_back({item, [this](const engine::Json& i) { return promptAndOpenUrl(i); }});
      } else if (field(item, "SceneName")) {
        list.push_back({item, [this](const engine::Json& i) { return gotoItemScene(i); }});
      } else if (getPurchasableSellId(item)) {
        list.push_back({item, [this](const engine::Json& i) { return buyItem(i); }});
      }
    }
  }
  auto& rt = app_.rt();
  std::string dir = rt.files().path("", engine::BaseDir::temporary);
  std::weak_ptr<bool> alive = alive_;
  for (std::size_t i = 0; i < list.size() && i < static_cast<std::size_t>(kMaxIcons); ++i) {
    std::string file = iconFileName(iconKey(list[i].item));
    // The old file and its mark go before the download starts, so that getImage() gives null
    // instead of an earlier picture under the same name.
    rt.files().remove(file, engine::BaseDir::temporary);
    completed_.erase(file);
    engine::net::HttpRequest r;
    r.url = app_.utils().replaceURLSwitches(list[i].item["Icon"].get<std::string>());
    r.maxBodyBytes = AnswerDecoder::maxPictureBytes;
    app_.http().download(std::move(r), dir, file, [this, alive, file](const engine::net::HttpCompletion&) {
      if (alive.lock()) completed_.insert(file);
    });
  }
  strip_ = std::move(list);
}

engine::DisplayObjectPtr Discovery::getImage(const std::string& key) {
  std::string file = iconFileName(key);
  if (!completed_.count(file)) return nullptr;
  return engine::Image::create(nullptr, app_.rt().images(), app_.rt().files().path(file, engine::BaseDir::temporary));
}

bool Discovery::canLaunchApp(const engine::Json& address) {
  auto& native = app_.nativeWrapper();
  if (address.is_array()) {
    for (const auto& a : address)
      if (native.canLaunchApp(a.is_string() ? a.get<std::string>() : "")) return true;
    return false;
  }
  return native.canLaunchApp(address.is_string() ? address.get<std::string>() : "");
}

bool Discovery::isMTXInStrip(const engine::Json& sellId) const {
  if (!strip_) return false;
  auto wanted = idTexts(sellId);
  for (const auto& entry : *strip_) {
    const engine::Json* ids = field(entry.item, "ItemID");
    if (!ids) continue;
    for (const auto& id : idTexts(*ids))
      for (const auto& w : wanted)
        if (id == w) return true;
  }
  return false;
}

void Discovery::clear() {
  if (!strip_) return;
  // Names and bound follow the download loop in build(); change one alone and files are left
  // behind or missed.
  for (std::size_t i = 0; i < strip_->size() && i < static_cast<std::size_t>(kMaxIcons); ++i) {
    std::string file = iconFileName(iconKey((*strip_)[i].item));
    app_.rt().files().remove(file, engine::BaseDir::temporary);
    completed_.erase(file);
  }
  strip_.reset();
}

// The first id in file order that the store knows and has not granted: of 10 and 11 with 10
// granted, "11".
std::optional<std::string> Discovery::getPurchasableSellId(const engine::Json& item) const {
  const engine::Json* ids = field(item, "ItemID");
  if (!ids) return std::nullopt;
  auto& store = app_.store();
  for (const auto& id : idTexts(*ids)) {
    if (id.empty()) continue;
    if (store.getItem(id) && !store.isGranted(id)) return id;
  }
  return std::nullopt;
}

// --- actions

bool Discovery::launchItemApp(const engine::Json& item) {
  const engine::Json* urls = field(item, "AppUrl");
  std::optional<std::string> chosen;
  if (urls && urls->is_array()) {
    for (const auto& u : *urls)
      if (u.is_string() && app_.nativeWrapper().canLaunchApp(u.get<std::string>())) {
        chosen = u.get<std::string>();
        break;
      }
  } else if (urls && urls->is_string()) {
    chosen = urls->get<std::string>();
  }
  if (chosen) {
    // The native extension asks the player before another app opens.
    app_.nativeWrapper().launchApp(*chosen);
    markUsed(item);
    return true;
  }
  // No address was launchable after all, so the strip is dropped to be sorted anew, and the player
  // is offered the web address instead.
  refresh();
  return promptAndOpenUrl(item);
}

bool Discovery::promptAndOpenUrl(const engine::Json& item) {
  const engine::Json* prefixField = field(item, "HalPrefix");
  std::string prefix = prefixField && prefixField->is_string() ? prefixField->get<std::string>() : "";
  std::string name = getName(item);
  auto& hal = app_.hal();
  auto text = [&](const std::string& key, const char* fallback) {
    // Tries the item's own text first: the prefix "Foo_" asks for "Foo_Title", then for
    // "QuitApp_Prompt_Title". Both take the name for "%s", and with neither in the table the text
    // is empty.
    return hal.format(prefix + key, name).value_or(hal.format(fallback, name).value_or(""));
  };
  std::string title = text("Title", "QuitApp_Prompt_Title");
  std::string message = text("Message", "QuitApp_Prompt_Message");
  std::string no = text("No_Button", "Popup_Cancel_Button");
  std::string yes = text("Yes_Button", "Popup_Ok_Button");
  std::weak_ptr<bool> alive = alive_;
  // The item is captured by value, because the strip may be cleared before the player answers.
  app_.utils().showAlert(title, message, {no, yes}, [this, alive, item](const engine::AlertResult& r) {
    // Buttons count from 1, so 2 is the yes button of {no, yes}.
    if (!alive.lock() || r.action != "clicked" || r.index != 2) return;
    const engine::Json* url = field(item, "Url");
    if (!url || !url->is_string()) return;
    std::string address = app_.utils().replaceURLSwitches(url->get<std::string>());
    if (!webAddress(address)) {
      app_.utils().printError("Discovery: not opening " + address);
      return;
    }
    app_.rt().native().openURL(address);
    markUsed(item);
  });
  return true;
}

// Checks the scene again, since the method can be called with any item. A refused scene is not
// marked as used.
bool Discovery::gotoItemScene(const engine::Json& item) {
  const engine::Json* scene = field(item, "SceneName");
  // A name from outside reaches only the game's own scenes, never a developer one.
  if (!scene || !scene->is_string() || !app_.storyboard().hasScene(scene->get<std::string>()) ||
      isDeveloperScene(scene->get<std::string>()))
    return true;
  SceneParams params;
  params.exitSceneCmd = app_.utils().gotoScene("scenes.mainMenu");
  SceneOptions o;
  o.params = std::move(params);
  o.immediate = true;
  app_.utils().gotoScene(scene->get<std::string>(), o);
  markUsed(item);
  return true;
}

bool Discovery::buyItem(const engine::Json& item) {
  // Looked up afresh, as the item may have been bought since the strip was built.
  auto id = getPurchasableSellId(item);
  if (!id) return true;
  auto product = app_.store().getItem(*id);
  if (!product) return true;
  std::weak_ptr<bool> alive = alive_;
  std::string title = product->title;
  app_.store().purchaseItem(*product, [this, alive, item, title](bool ok, std::optional<int>, std::optional<int>,
                                                                 const engine::Json&) {
    if (!alive.lock()) return;
    auto& hal = app_.hal();
    if (ok) {
      app_.utils().showAlert("", hal.text("Transaction_Completed_Message"), {hal.text("Popup_Ok_Button")},
                             [this, alive, item](const engine::AlertResult&) {
                               if (!alive.lock()) return;
                               // markUsed() would not do here: without a ShowOnceKey it skips
                               // refresh(), and a bought item must leave the strip in either case.
                               const engine::Json* key = field(item, "ShowOnceKey");
                               if (key && key->is_string())
                                 app_.settings().set(showOnceSetting(key->get<std::string>()), true);
                               refresh();
                             },
                             true);
    } else {
      app_.utils().showAlert("", hal.format("Error_Transaction", title).value_or(""), {hal.text("Popup_Ok_Button")},
                             {}, true);
    }
  });
  return true;
}

}  // namespace game

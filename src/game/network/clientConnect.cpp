// The connection side of the client: connect, the update offer, the cached credentials,
// auto-connect, linking and the client's logout.
#include "app.h"
#include "data/playerData.h"
#include "engine/keystore/protectedStore.h"
#include "lang/hal.h"
#include "network/activityIndicatorManager.h"
#include "network/answerDecoder.h"
#include "network/answerHandlers.h"
#include "network/client.h"
#include "network/networkErrorManager.h"
#include "network/onlineLinks.h"
#include "network/secretMasker.h"
#include "plugins/nativeWrapper.h"
#include "startup/constants.h"
#include "startup/settings.h"
#include "startup/utils.h"

namespace game {

namespace {

std::string settingText(App& app, const char* key) {
  auto v = app.settings().get(key);
  if (!v || v->is_null()) return "null";
  return v->is_string() ? v->get<std::string>() : v->dump();
}

}  // namespace

std::string Client::connectQuery() const {
  engine::Json q = engine::Json::object();
  q["velkauid"] = settingText(app_, "VelkaUID");
  std::string sell = settingText(app_, "SellID");
  if (!app_.constants().simulator)
    if (auto master = app_.nativeWrapper().getInfoValue("MasterSellID"); !master.is_null()) {
      std::string m = master.is_string() ? master.get<std::string>() : master.dump();
      if (!m.empty()) sell = m;
    }
  q["sellid"] = sell;
  q["pushtoken"] = settingText(app_, "pushToken");
  return toServerFormat(q);
}

void Client::userConnect(const std::optional<std::string>& id, ConnectOptions options, Command callback) {
  auto& u = app_.utils();
  Spec spec;
  spec.msg = "userConnect";
  spec.retries = 0;
  std::optional<std::string> sentId = id;
  if (options.method == methods.fb) {
    spec.type = "1703";
    loginKind_ = LoginKind::player;
    if (options.token) rememberSecret(*options.token);
    spec.path = "rest/connect/facebook/" + escape(id.value_or("")) + "?facebookToken=" +
                escape(options.token.value_or("")) + "&" + connectQuery();
  } else if (options.method == methods.kavo) {
    spec.type = "1702";
    std::optional<std::string> guestKey;
    if (!id) {
      options.isGuest = true;
      spec.type = "1705";
      Cached g = getCachedKavoData("guest");
      sentId = g.id;
      guestKey = g.key;
    }
    std::string query = connectQuery();
    if (sentId) query += "&qvid=" + escape(*sentId);
    spec.path = "rest/connect/qv?" + query;
    loginKind_ = options.isGuest ? LoginKind::guest : LoginKind::player;
    if (options.isGuest) {
      // A returning guest proves the account is theirs with its key: by id alone anyone
      // could take a guest account by its number.
      playerId_ = sentId;
      password_ = sentId ? guestKey : std::nullopt;
      if (password_) rememberSecret(*password_);
    }
  } else if (options.method == methods.dev) {
    spec.type = "1704";
    loginKind_ = LoginKind::developer;
    // The login before is over: nothing of it goes on this connect, and a lost connection
    // must not bring it back in place of this one.
    playerId_.reset();
    password_.reset();
    token_.reset();
    spec.path = "rest/connect/dev?" + connectQuery() + "&qvid=" + escape(sentId.value_or(""));
  } else {
    u.log("NETWORK", "Connect method not handled: ", options.method);
    return;
  }
  u.log("NETWORK", "Connecting... ", options.method, " ", sentId.value_or("guestId"));
  app_.activityIndicatorManager().show(ActivityCategory::network);
  connecting_ = true;
  RequestInfo info;
  info.reqType = spec.type;
  info.msg = spec.msg;
  std::weak_ptr<const void> alive = alive_;
  std::string url = getServerURL() + spec.path;
  auto& rm = app_.requestManager();
  auto request = rm.createRequest(
      info,
      [this, alive, options, callback, info](const ServerAnswer& a) {
        if (alive.expired()) return;
        connecting_ = false;
        onConnected(a, options, callback, info);
      },
      [this, alive, info](const ServerAnswer& a) {
        if (alive.expired()) return;
        connecting_ = false;
        app_.networkErrorManager().onHighLevelError(a, info);
      },
      {});
  request->unanswered = [this, alive] {
    if (!alive.expired()) connecting_ = false;
  };
  rm.sendRequest(options.method == methods.dev ? plainHeaders(false) : buildHeaders(true, false), url, "GET", request);
}

void Client::onConnected(const ServerAnswer& a, const ConnectOptions& options, const Command& callback,
                         const RequestInfo& info) {
  answers::ConnectAnswer read;
  try {
    read = answers::readConnectAnswer(a.response);
  } catch (const MalformedAnswer& e) {
    app_.networkErrorManager().onMalformedAnswer(a, info, e.what());
    return;
  }
  const engine::Json& answer = read.object;
  const std::string& token = read.token;
  const std::string& password = read.password;
  rememberSecret(token);
  rememberSecret(password);
  checkUpdate(answer);
  const auto& local = app_.playerData().localPlayer1();
  local->updateServerData(answer);
  local->setGuest(options.isGuest);
  token_ = token;
  password_ = password;
  // A developer login is cached nowhere: a later start must not take it for a guest or
  // social login.
  if (options.method != methods.dev) cacheKavoData();
  else if (local->kavoData.qvId) playerId_ = local->kavoData.qvId->text();
  app_.utils().log("NETWORK", "User connected!");
  app_.activityIndicatorManager().hide(ActivityCategory::network);
  if (callback) callback();
}

void Client::checkUpdate(const engine::Json& answer) {
  auto& u = app_.utils();
  if (u.isDevBuild()) return;
  auto it = answer.find("currentversion");
  if (it == answer.end() || !it->is_string()) return;  // nothing to compare: no offer
  auto server = answers::versionNumbers(it->get<std::string>());
  auto mine = answers::versionNumbers(u.getVersion());
  if (!server || !mine || !(*mine < *server)) return;
  auto show = app_.settings().get("showNewAvailableVersion");
  if (show && show->is_boolean() && !show->get<bool>()) return;
  auto& hal = app_.hal();
  App* app = &app_;
  u.showAlert(hal.text("PopUp_Update_Optional_Title"), hal.text("PopUp_Update_Optional_Message"),
              {hal.text("PopUp_Update_Optional_Install_Button"), hal.text("PopUp_Update_Optional_DontInstall_Button")},
              [app](const engine::AlertResult& r) {
                if (r.action != "clicked") return;
                if (r.index == 1) {
                  app->rt().native().openURL(app->client().getUpdateURL());
                } else {
                  app->settings().set("showNewAvailableVersion", engine::Json(false));
                  app->settings().save();
                }
              },
              true);
}

bool Client::writeCredentials(const std::string& fileName, const std::string& id, const std::string& key) {
  auto& u = app_.utils();
  std::string why;
  // The key first: a file naming an id whose key is lost would be worth nothing.
  if (!store_->write(fileName, key, &why)) {
    u.printError("Credentials: the key of " + fileName + " could not be stored: " + why);
    return false;
  }
  engine::Json file = {{"id", data::Id(id).toJson()}};
  if (!app_.rt().files().writeAtomic(fileName, file.dump(), engine::BaseDir::documents, &why)) {
    u.printError("Credentials: " + fileName + " could not be written: " + why);
    return false;
  }
  return true;
}

void Client::cacheKavoData() {
  const auto& local = app_.playerData().localPlayer1();
  if (local->kavoData.qvId) playerId_ = local->kavoData.qvId->text();
  if (!playerId_) return;
  writeCredentials(local->kavoData.isGuest ? "guest" : "qvid", *playerId_, password_.value_or(""));
}

Client::Cached Client::getCachedKavoData(const std::string& fileName) {
  Cached out;
  std::string readError;
  auto text = app_.rt().files().read(fileName, engine::BaseDir::documents, &readError);
  if (!text) {
    if (!readError.empty()) setAside(fileName, readError);
    return out;
  }
  engine::Json j = engine::parseJson(*text).value_or(engine::Json());
  if (!j.is_object()) {
    setAside(fileName, "not a JSON object");
    return out;
  }
  auto id = data::Id::fromJson(data::field(j, "id"));
  auto number = id ? id->number() : std::nullopt;
  if (!number || *number < 0) {
    setAside(fileName, "no player id");
    return out;
  }
  out.id = id->text();
  if (auto key = data::textOf(data::field(j, "key")); key && !key->empty()) {
    // An older file with the key in the clear: used, then moved into the store.
    out.key = key;
    rememberSecret(*key);
    writeCredentials(fileName, *out.id, *key);
    return out;
  }
  std::string why;
  out.key = readKey(fileName, why);
  if (!out.key) {
    // Its id alone logs in no one: the server refuses it, and a new login would replace the
    // file that names the account.
    setAside(fileName, why);
    return {};
  }
  rememberSecret(*out.key);
  return out;
}

void Client::tryAutoConnect() {
  if (connecting_) {
    // A second connect would make the token of the first stale (double login).
    app_.utils().log("NETWORK", "tryAutoConnect: a connect is running");
    return;
  }
  Cached c = getCachedKavoData("qvid");
  if (c.id) {
    playerId_ = c.id;
    password_ = c.key;
    loginKind_ = LoginKind::player;
  }
  if (!playerId_) {
    app_.utils().log("NETWORK", "tryAutoConnect: no cached credentials");
    return;
  }
  App* app = &app_;
  ConnectOptions o;
  const bool developer = loginKind_ == LoginKind::developer;
  o.method = developer ? methods.dev : methods.kavo;
  // A guest whose connection was lost comes back as the same guest, by its own file and key;
  // a developer as the developer, as its screen logs in.
  userConnect(loginKind_ == LoginKind::guest ? std::nullopt : playerId_, o, [app, developer] {
    SceneOptions now;
    now.immediate = true;
    const auto& local = app->playerData().localPlayer1();
    if (!developer && local->kavoData.fbId && !local->kavoData.fbId->empty()) {
      auto& fb = app->onlineLinks().facebook();
      // Added after login() told its start, so the first event it sees is that login's end:
      // added before, "loginStarted" would drop it and the player would stay on the login screen.
      fb.login();
      fb.addListener([app](const std::string& phase) {
        if (phase == "login") {
          SceneOptions n;
          n.immediate = true;
          app->utils().gotoScene("scenes.mainMenu", n);
        }
        return false;
      });
    } else {
      app->utils().gotoScene("scenes.mainMenu", now);
    }
  });
}

void Client::clearCache() {
  bool had = app_.rt().files().remove("qvid", engine::BaseDir::documents);
  store_->remove("qvid");
  if (!had) app_.utils().log("NETWORK", "Cache file does not exist");
}

void Client::clearGuest() {
  bool had = app_.rt().files().remove("guest", engine::BaseDir::documents);
  store_->remove("guest");
  if (!had) app_.utils().log("NETWORK", "Guest file does not exist");
}

void Client::renameGuestToFacebook() {
  auto& files = app_.rt().files();
  if (!files.exists("guest", engine::BaseDir::documents)) {
    app_.utils().log("NETWORK", "Guest file does not exist");
    return;
  }
  // Read first so an older file with its key in the clear moves its key into the store.
  getCachedKavoData("guest");
  // The key first: a "qvid" whose key stayed behind under "guest" could not log in.
  store_->rename("guest", "qvid");
  files.rename("guest", "qvid", engine::BaseDir::documents);
}

void Client::linkWithFacebook(Ok ok, Fail fail) {
  App* app = &app_;
  send({"1732", "linkWithFacebook", app_.constants().postRequestRetries, false, "GET", true,
        "rest/connect/link/facebook?checklinkonly=false"},
       [app, ok = std::move(ok)](const ServerAnswer& a) {
         app->playerData().localPlayer1()->setGuest(false);
         app->client().loginKind_ = LoginKind::player;
         app->client().renameGuestToFacebook();
         if (ok) ok(a);
       },
       std::move(fail));
}

void Client::logout(bool keepLogin) {
  token_.reset();
  // A connect this logout cancels never answers: its flag would stay set for ever.
  connecting_ = false;
  app_.requestManager().logout();
  // A lost connection is no reason to forget who the player is: a guest account whose key
  // went would be lost for good.
  if (keepLogin && playerId_) return;
  playerId_.reset();
  password_.reset();
  loginKind_ = LoginKind::player;
  clearCache();
}

}  // namespace game

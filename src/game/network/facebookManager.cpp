/*
 * Runs the social login, the web API reads, the dialogs and the token checks, and keeps the
 * results in the local player's facebookData. SDK answers enter through facebookListener(); a
 * token starts a chain in onToken(): profile, friends page by page, then the login listeners, of
 * which onSocialLogin() connects to the game server. init() must come first, as it makes the SDK
 * object and registers that listener. logout() raises generation_, and web answers asked for under
 * an older value are dropped; alive_ guards callbacks against the manager's destruction.
 */
#include "network/facebookManager.h"

#include "app.h"
#include "config.h"
#include "data/playerData.h"
#include "engine/net/httpClient.h"
#include "lang/hal.h"
#include "network/activityIndicatorManager.h"
#include "network/client.h"
#include "network/connectivityMonitor.h"
#include "network/facebookImageCache.h"
#include "network/guestSocialInterface.h"
#include "network/netUtils.h"
#include "network/networkErrorManager.h"
#include "network/secretMasker.h"
#include "network/socialData.h"
#include "plugins/fennalWrapper.h"
#include "startup/constants.h"
#include "startup/settings.h"
#include "startup/tapi.h"
#include "startup/utils.h"
#include "startup/variables.h"

namespace game {

FacebookManager& App::facebookManager() { return module<FacebookManager>(); }

namespace {
constexpr const char* kLog = "FACEBOOK";
constexpr ActivityCategory kFacebook = ActivityCategory::facebook;

std::string trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Callers append paths such as "me?fields=..." directly, so the base must end in a slash; an empty
// address stays empty.
std::string withSlash(std::string s) {
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}
}  // namespace

// The friends of one fetch, collected over its pages.
struct FacebookManager::Fetch {
  // Filled page by page and moved to the player only after the last one, so a fetch that breaks
  // off leaves the old lists whole.
  std::vector<data::FacebookFriend> playing, nonPlaying;
  Command cb;
  bool showIndicator = false;
  // Set for the fetch in a login's chain: its failure ends the login through failLogin(), where a
  // refresh only logs.
  bool duringLogin = false;
  unsigned generation = 0;
};

FacebookManager::FacebookManager(App& app) : app_(app) {}

FacebookManager::~FacebookManager() {
  friendsRefreshTimer_.cancel();
  retryTimer_.cancel();
  if (systemListenerId_) app_.rt().removeSystemListener(systemListenerId_);
}

bool FacebookManager::ios() const { return !app_.constants().android; }
bool FacebookManager::simulator() const { return app_.constants().simulator; }

// A non-empty string in the variables wins over the configuration. The address is worked out at
// each call, so a changed variable takes effect with the next request.
std::string FacebookManager::apiBase() const {
  if (auto* v = app_.variables().get("SocialApiUrl"); v && v->is_string() && !v->get<std::string>().empty())
    return withSlash(app_.utils().replaceURLSwitches(v->get<std::string>()));
  return withSlash(app_.utils().replaceURLSwitches(appConfig().socialApiUrl));
}

std::string FacebookManager::signInBase() const {
  if (auto* v = app_.variables().get("SocialSignInUrl"); v && v->is_string() && !v->get<std::string>().empty())
    return withSlash(app_.utils().replaceURLSwitches(v->get<std::string>()));
  return withSlash(app_.utils().replaceURLSwitches(appConfig().socialSignInUrl));
}

void FacebookManager::init() {
  if (initDone_) return;
  initDone_ = true;
  addLoginListener([this](const Event& e) { return onSocialLogin(e); });
  app_.facebookImageCache().clearFacebookImageCache();
  systemListenerId_ = app_.rt().addSystemListener([this](const engine::SystemEvent& e) { systemListener(e); });
  app_.http();  // the SDK's sign-in and dialogs go through the runtime's client, which this makes
  try {
    if (app_.options().makeSocialSdk) sdk_ = app_.options().makeSocialSdk(app_.rt());
    else sdk_ = std::make_unique<sdk::SocialSdk>(app_.rt());
  } catch (const std::exception& e) {
    // Without an SDK the game runs on: login() then reports "loginFailed" and openDialog() a
    // dialog error.
    sdk_.reset();
    app_.utils().log(kLog, std::string("the social SDK cannot be made: ") + e.what());
  }
  if (sdk_) sdk_->setHosts(apiBase(), signInBase());
}

sdk::SocialSdk::Listener FacebookManager::sdkListener() {
  std::weak_ptr<const void> alive = alive_;
  return [this, alive](const Event& e) {
    if (alive.lock()) facebookListener(e);
  };
}

void FacebookManager::addListener(std::function<bool(const std::string& phase)> listener) {
  addLoginListener([listener = std::move(listener)](const Event& e) { return listener && listener(e.phase); });
}

void FacebookManager::addLoginListener(Listener listener) { listeners_.push_back(std::move(listener)); }

void FacebookManager::notifyListeners(const Event& event) {
  // Listeners may add listeners and start walks of their own; each walk goes by index and
  // a removal steps back, so none is skipped and one added now is called in this walk.
  for (std::size_t i = 0; i < listeners_.size();) {
    // A copy, because the call may add listeners and reallocate the vector, or a nested walk may
    // erase this entry. The size is tested again below because such a walk may have shortened the
    // list.
    Listener fn = listeners_[i];
    bool keep = fn && fn(event);
    if (i < listeners_.size() && !keep) listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
    else ++i;
  }
}

bool FacebookManager::isLoginRunning() const { return loginPending_ || chainRunning_; }

// The simulator and a missing SDK answer within this call by passing a made-up event to
// facebookListener(); otherwise the answer comes through sdkListener(). Listeners hear
// "loginStarted" first in each case.
void FacebookManager::login() {
  renewals_ = 0;
  Event started;
  started.phase = "loginStarted";
  notifyListeners(started);
  if (simulator()) {
    std::string token = trimmed(app_.rt().files().read(tokenFile, engine::BaseDir::resource).value_or(""));
    Event e;
    e.phase = "login";
    if (!token.empty()) e.token = token;
    else e.phase = "loginFailed";  // no token file: nothing to log in with
    facebookListener(e);
    return;
  }
  if (!sdk_) {
    Event e;
    e.phase = "loginFailed";
    facebookListener(e);
    return;
  }
  // Set before the SDK is called, so that an answer given at once finds it set and can clear it.
  loginPending_ = true;
  if (ios()) app_.activityIndicatorManager().show(kFacebook);
  sdk_->setHosts(apiBase(), signInBase());
  sdk_->login(app_.constants().appID, sdkListener(), permissions_);
}

// The order of the tests matters: a dialog's event is handled first whatever its error flag, so a
// failed dialog never reaches the login's error path, and a token is tested before the remaining
// phases. What is left over ends in failLogin().
void FacebookManager::facebookListener(const Event& event) {
  if (event.type == "dialog") {
    if (event.didComplete) {
      if (dialogKind_ == "feed") app_.tapi().onFacebookShare();
      else if (dialogKind_ == "apprequests") app_.tapi().onFacebookRequestSent();
    } else {
      app_.utils().log(kLog, "the dialog did not complete: " + event.response);
    }
    // Moved out and cleared before the call, since the callback may open the next dialog and store
    // a new one here.
    DialogCallback cb = std::move(dialogCallback_);
    dialogCallback_ = nullptr;
    if (cb) cb(event);
    return;
  }
  if (event.isError) {
    loginPending_ = false;
    if (ios()) app_.activityIndicatorManager().hide(kFacebook);
    ServerAnswer a;
    a.isError = true;
    a.response = event.response;
    app_.networkErrorManager().onLowLevelError(a);
    return;
  }
  if (event.phase == "logout") {
    app_.tapi().onFacebookLogout();
    return;
  }
  if (event.token) return onToken(event);
  if (event.phase == "loginCancelled") {
    loginPending_ = false;
    // Resuming the app may already have hidden the indicator in systemListener().
    if (app_.activityIndicatorManager().isVisible(kFacebook)) app_.activityIndicatorManager().hide(kFacebook);
    return;
  }
  failLogin(event);
}

// Also reached without a pending login: from the simulator, after a renewal, or when a resume has
// cleared loginPending_. Only a pending one has an indicator to hide.
void FacebookManager::onToken(const Event& event) {
  if (loginPending_) {
    loginPending_ = false;
    if (ios()) app_.activityIndicatorManager().hide(kFacebook);
  }
  // Comes before getFacebookData(), whose address carries the token and is logged by get().
  app_.secretMasker().remember(*event.token);
  auto local = app_.playerData().localPlayer1();
  local->facebookData.token = *event.token;
  chainRunning_ = true;
  unsigned gen = generation_;
  std::weak_ptr<const void> alive = alive_;
  getFacebookData([this, alive, gen, event] {
    // A logout raises generation_ and failLogin() ends the chain; in both cases the friends are
    // not asked for.
    if (!alive.lock() || gen != generation_ || !chainRunning_) return;
    auto fetch = std::make_shared<Fetch>();
    fetch->showIndicator = true;
    fetch->duringLogin = true;
    fetch->generation = gen;
    fetch->cb = [this, alive, gen, event] {
      if (!alive.lock() || gen != generation_) return;
      // The chain ends before the listeners are called, so isLoginRunning() no longer counts it
      // when they ask. They get the original event, whose phase onSocialLogin() tests.
      endChain();
      notifyListeners(event);
    };
    app_.activityIndicatorManager().show(kFacebook);
    std::string first = apiBase() + "me/friends?fields=name,installed&access_token=" +
                        app_.playerData().localPlayer1()->facebookData.token.value_or("");
    fetchFriendsPage(first, fetch);
  });
  // A renewed token comes here again; cancelling first leaves one refresh timer instead of two.
  // The delay of 120000 ms is two minutes.
  friendsRefreshTimer_.cancel();
  friendsRefreshTimer_ = app_.rt().performWithDelay(
      friendsRefreshMs,
      [this, alive] {
        if (alive.lock()) getFriends();
      },
      0);
}

// Ends a login for good: both running flags drop, the player sees an alert and the error is
// tracked. The login listeners are not told.
void FacebookManager::failLogin(const Event& event) {
  loginPending_ = false;
  endChain();
  app_.activityIndicatorManager().clear(kFacebook);
  auto& hal = app_.hal();
  app_.utils().showAlert(hal.text("Error_Client_Generic_Title"), hal.text("Error_Facebook_ConnectionProblem_Message"),
                         {hal.text("Popup_Ok_Button")}, {}, true);
  ServerAnswer a;
  a.isError = event.isError;
  a.response = event.phase + (event.response.empty() ? "" : ": " + event.response);
  app_.tapi().trackError("Facebook error", nullptr, &a);
}

// The web API reads go through here. The flag passed to done tells only of c.isError; the HTTP
// status is not looked at, so callers find a refusal in the body. The alive check here is what
// lets their callbacks use this without one of their own.
void FacebookManager::get(const std::string& url, std::function<void(bool, const std::string&)> done) {
  app_.utils().log(kLog, "GET " + url);
  engine::net::HttpRequest req;
  req.url = url;
  req.timeoutSeconds = 30;
  std::weak_ptr<const void> alive = alive_;
  app_.http().request(req, [alive, done = std::move(done)](const engine::net::HttpCompletion& c) {
    if (!alive.lock()) return;
    done(c.isError, c.response);
  });
}

// Loads the profile and checks it against the game account. cb runs only when the profile is
// accepted, which is how the login chain stops on a failure, a bad token or a foreign account.
void FacebookManager::getFacebookData(Command cb) {
  auto& ind = app_.activityIndicatorManager();
  ind.show(kFacebook);
  unsigned gen = generation_;
  std::string token = app_.playerData().localPlayer1()->facebookData.token.value_or("");
  get(apiBase() + "me?fields=name,id,picture&access_token=" + token, [this, gen, cb](bool transport, const std::string& body) {
    // Hidden before anything can return, as each show needs its hide even when the answer is
    // dropped.
    app_.activityIndicatorManager().hide(kFacebook);
    if (gen != generation_) return app_.utils().log(kLog, "a profile for an earlier login is dropped");
    if (transport) {
      // Like the token check's: no connection is no reason to renew the token.
      endChain();
      ServerAnswer a;
      a.isError = true;
      a.response = body;
      app_.networkErrorManager().onLowLevelError(a);
      return;
    }
    SocialProfile p = decodeProfile(body);
    if (p.error) return onInvalidToken(*p.error);
    auto local = app_.playerData().localPlayer1();
    const auto& linked = local->kavoData.fbId;
    // No linked id, or an empty one, accepts any profile. A game account linked to "12" accepts
    // only "12"; a profile "34" logs the player out and cb is not called.
    if (!linked || linked->empty() || *linked == p.id) {
      local->facebookData.fbId = p.id;
      app_.tapi().onFacebookLogin(p.id);
      local->facebookData.name = p.name;
      local->facebookData.loggedIn = true;
      getFriendPicture(p.id);
    } else {
      app_.utils().log(kLog, "the profile is of another social account than the game account's");
      endChain();
      app_.netUtils().logout();
      return;
    }
    if (cb) cb();
  });
}

// Without the indicator, as in the timed refresh, the request asks for at most 100 friends a page;
// further pages are still followed. cb is called only after a fetch that reached its last page.
void FacebookManager::getFriends(Command cb, bool showIndicator) {
  auto fetch = std::make_shared<Fetch>();
  fetch->cb = std::move(cb);
  fetch->showIndicator = showIndicator;
  fetch->generation = generation_;
  std::string url = apiBase() + "me/friends?fields=name,installed&access_token=" +
                    app_.playerData().localPlayer1()->facebookData.token.value_or("");
  if (showIndicator) app_.activityIndicatorManager().show(kFacebook);
  else url += "&limit=" + std::to_string(friendsRefreshLimit);
  fetchFriendsPage(url, fetch);
}

// Calls itself for each further page with the same Fetch, which the callback's shared pointer
// keeps alive between requests. The indicator is hidden at each answer and shown again before the
// next request, so it stays balanced whichever page ends the fetch.
void FacebookManager::fetchFriendsPage(const std::string& url, std::shared_ptr<Fetch> fetch) {
  get(url, [this, fetch](bool transport, const std::string& body) {
    if (fetch->showIndicator) app_.activityIndicatorManager().hide(kFacebook);
    if (fetch->generation != generation_) return app_.utils().log(kLog, "friends for an earlier login are dropped");
    auto page = transport ? std::nullopt : decodeFriendsPage(body);
    if (!page) {
      app_.utils().log(kLog, "the friends fetch failed; the lists stay");
      if (fetch->duringLogin) {
        Event e;
        e.phase = "friendsFailed";
        failLogin(e);
      }
      return;
    }
    for (auto& f : page->playing) fetch->playing.push_back(std::move(f));
    for (auto& f : page->nonPlaying) fetch->nonPlaying.push_back(std::move(f));
    if (page->next) {
      // The address carries the token: it is followed only on the web API's own host.
      if (sameHttpsHost(*page->next, apiBase())) {
        if (fetch->showIndicator) app_.activityIndicatorManager().show(kFacebook);
        return fetchFriendsPage(*page->next, fetch);
      }
      app_.utils().log(kLog, "a friends page names a next page elsewhere; the fetch ends");
      if (fetch->duringLogin) {
        Event e;
        e.phase = "friendsFailed";
        failLogin(e);
      }
      return;
    }
    sortFriends(fetch->playing);
    sortFriends(fetch->nonPlaying);
    auto& fb = app_.playerData().localPlayer1()->facebookData;
    // The counts are compared before the moves below replace the player's lists: going from 3 and
    // 5 friends to 4 and 4 sends the event.
    bool changed = fb.playingFriends.size() != fetch->playing.size() ||
                   fb.nonPlayingFriends.size() != fetch->nonPlaying.size();
    fb.playingFriends = std::move(fetch->playing);
    fb.nonPlayingFriends = std::move(fetch->nonPlaying);
    if (changed) app_.rt().dispatchEvent("fbFriendsChanged");
    if (fetch->cb) fetch->cb();
  });
}

// Returns true on each path, since false would remove it and a later login would not connect. An
// open or starting connection is left as it is.
bool FacebookManager::onSocialLogin(const Event& event) {
  if (event.phase != "login") return true;
  auto& client = app_.client();
  if (client.isConnecting() || client.isConnected()) return true;
  app_.fennalWrapper().uploadRegistration();
  const auto& fb = app_.playerData().localPlayer1()->facebookData;
  Client::ConnectOptions o;
  o.method = Client::methods.fb;
  o.token = fb.token;
  App* app = &app_;
  client.userConnect(fb.fbId, o, [app] {
    SceneOptions now;
    now.immediate = true;
    app->utils().gotoScene("scenes.mainMenu", now);
    app->settings().set(Settings::lastConnectMethodUsed, engine::Json("fb"));
    app->settings().save();
  });
  return true;
}

// Holds one kind and one callback at a time: opening a second dialog replaces those of the first.
// facebookListener() reads the kind to tell a share from a request.
void FacebookManager::openDialog(const std::string& kind, const sdk::SocialSdk::Params& params, DialogCallback cb) {
  dialogKind_ = kind;
  dialogCallback_ = std::move(cb);
  if (!sdk_) {
    Event e;
    e.type = "dialog";
    e.isError = true;
    app_.rt().performWithDelay(0, [this, alive = std::weak_ptr<const void>(alive_), e] {
      if (alive.lock()) facebookListener(e);
    });
    return;
  }
  sdk_->showDialog(kind, params, sdkListener());
}

void FacebookManager::showRequest(const std::string& fbId, DialogCallback cb) {
  auto local = app_.playerData().localPlayer1();
  std::string message =
      app_.hal().format("Facebook_Friend_Inviting_Message", local->facebookData.name.value_or("")).value_or("");
  // The simulator calls cb inside this call and goes past facebookListener(), so tapi hears of no
  // request.
  if (simulator()) {
    Event e;
    e.type = "dialog";
    e.didComplete = true;
    e.response = "simulator";
    if (cb) cb(e);
    return;
  }
  openDialog("apprequests", {{"message", message}, {"to", fbId}}, std::move(cb));
}

// On Android and in the simulator a completed dialog is enough. Elsewhere the response must hold
// both "request=" and the id: "request=9&to=42" counts for "42", a response without "request="
// does not. A null event counts as not sent.
bool FacebookManager::wasRequestSent(const std::string& fbId, const Event* event, bool android, bool simulator) {
  if (!event || !event->didComplete || event->isError) return false;
  if (android || simulator) return true;
  return event->response.find("request=") != std::string::npos && event->response.find(fbId) != std::string::npos;
}

// Repeats the request by way of askAgain() until it is sent or the player gives up. cb runs in
// both cases, so it means that the invitation is over, not that it was sent.
void FacebookManager::challenge(const std::string& fbId, Command cb) {
  std::weak_ptr<const void> alive = alive_;
  showRequest(fbId, [this, alive, fbId, cb](const Event& e) {
    if (!alive.lock()) return;
    app_.utils().log(kLog, "request dialog: ", e.didComplete ? "completed" : "not completed", " ", e.response);
    if (wasRequestSent(fbId, &e, app_.constants().android, simulator())) {
      if (cb) cb();
      return;
    }
    askAgain(fbId, cb);
  });
}

void FacebookManager::askAgain(const std::string& fbId, Command cb) {
  auto& hal = app_.hal();
  std::weak_ptr<const void> alive = alive_;
  app_.utils().showAlert(
      hal.text("Invite_Cancel_Popup_Title"), hal.text("Invite_Cancel_Popup_Content"),
      {hal.text("PopUp_Yes_Button"), hal.text("PopUp_No_Button")},
      [this, alive, fbId, cb](const engine::AlertResult& r) {
        if (!alive.lock() || r.action != "clicked") return;
        // Button indexes start at 1, so 1 is "Yes", the consent to cancelling. "No" falls through
        // to a new attempt; a result other than "clicked" ends without cb.
        if (r.index == 1) {
          if (cb) cb();
          return;
        }
        app_.activityIndicatorManager().show(ActivityCategory::transition);
        retryTimer_ = app_.rt().performWithDelay(250, [this, alive, fbId, cb] {
          if (!alive.lock()) return;
          app_.activityIndicatorManager().hide(ActivityCategory::transition);
          challenge(fbId, cb);
        });
      },
      true);
}

void FacebookManager::share(const data::MatchPtr& match, DialogCallback cb) {
  if (!match) return;
  auto local = app_.playerData().localPlayer1();
  auto entry = [&](const std::optional<data::Id>& id) -> data::PlayerPtr {
    if (!id) return nullptr;
    auto it = match->playerEntries.find(*id);
    return it == match->playerEntries.end() ? nullptr : it->second;
  };
  // Entries are compared as pointers. If player 1 is not the local one, the local player is taken
  // for player 2 and the scores swap: 3 to 5 becomes mine 5, theirs 3.
  bool first = entry(match->player1) == local;
  data::PlayerPtr opponent = first ? entry(match->player2) : entry(match->player1);
  long long mine = first ? match->getPlayer1Score() : match->getPlayer2Score();
  long long theirs = first ? match->getPlayer2Score() : match->getPlayer1Score();
  std::string name = opponent ? opponent->getName() : "";
  auto& hal = app_.hal();
  std::string link = app_.utils().replaceURLSwitches(app_.client().getServerURL() + "redirector/fbshare[purchaseType]link");
  const std::string& appId = app_.constants().appID;
  engine::Json props = {{hal.text("Facebook_Share_Post_Play_Label"),
                         {{"text", hal.text("Facebook_Share_Post_Play_Link")}, {"href", link}}}};
  sdk::SocialSdk::Params params = {
      {"app_id", appId},
      {"redirect_uri", "fb" + appId + "://"},
      {"display", "touch"},
      {"link", link},
      {"picture", std::string("https://") + Client::defaultHost + "content/web/td_share_icon.png"},
      {"name", hal.text("Facebook_Share_Post_Title")},
      {"caption", hal.format("Facebook_Share_Post_Message", name, std::to_string(mine), std::to_string(theirs)).value_or("")},
      {"description", hal.text("Facebook_Share_Post_Subtitle")},
      {"properties", props.dump()}};
  if (simulator()) {
    Event e;
    e.type = "dialog";
    e.didComplete = true;
    e.response = "simulator";
    if (cb) cb(e);
    return;
  }
  openDialog("feed", params, std::move(cb));
}

void FacebookManager::systemListener(const engine::SystemEvent& e) {
  if (e.type != engine::SystemEventType::applicationResume) return;
  // A player back from the sign-in may never have finished it, so the pending state must not last.
  // A token that still arrives is taken by onToken() all the same.
  if (loginPending_) {
    loginPending_ = false;
    if (ios()) app_.activityIndicatorManager().hide(kFacebook);
  }
  auto& monitor = app_.connectivityMonitor();
  if (monitor.isReachable() && !monitor.beforeFirstPoll() && app_.playerData().localPlayer1()->facebookData.loggedIn)
    validateToken();
}

// One check at a time. Only a refusal in the body or a missing token logs the player out; a
// transport error is reported and the token kept.
void FacebookManager::validateToken() {
  if (validatingToken_) return;
  const auto& token = app_.playerData().localPlayer1()->facebookData.token;
  if (!token || token->empty()) {
    app_.utils().log(kLog, "no token to check");
    return invalidate();
  }
  validatingToken_ = true;
  auto& ind = app_.activityIndicatorManager();
  bool ownIndicator = !ind.isVisible(kFacebook);
  if (ownIndicator) ind.show(kFacebook);
  unsigned gen = generation_;
  get(apiBase() + "me?access_token=" + *token, [this, ownIndicator, gen](bool transport, const std::string& body) {
    // Cleared before the generation test: were it left set by an outdated answer, no later check
    // could start.
    validatingToken_ = false;
    if (ownIndicator) app_.activityIndicatorManager().hide(kFacebook);
    if (gen != generation_) return;
    if (transport) {
      ServerAnswer a;
      a.isError = true;
      a.response = body;
      app_.networkErrorManager().onLowLevelError(a);
      return;
    }
    if (tokenRefused(body)) invalidate();
  });
}

void FacebookManager::invalidate() {
  app_.playerData().localPlayer1()->facebookData.token.reset();
  app_.netUtils().logout();
}

// In the simulator the token comes from a file, so an alert offers the sign-in page instead of a
// renewal by the SDK.
void FacebookManager::onInvalidToken(const std::string& error) {
  app_.utils().log(kLog, "the token is not valid: " + error);
  if (simulator()) {
    endChain();
    std::string url = signInBase() + "dialog/oauth?client_id=" + sdk::formEscape(app_.constants().appID) +
                      "&redirect_uri=" + sdk::formEscape(signInBase() + "login-success") + "&scope=" +
                      sdk::formEscape(permissions_.empty() ? "" : permissions_.front()) + "&response_type=token";
    App* app = &app_;
    app_.utils().showAlert(
        "Invalid Facebook Token", "Renew the token and paste it into the file " + std::string(tokenFile) + ".",
        {"Cancel", "Renew"},
        [app, url](const engine::AlertResult& r) {
          if (r.action == "clicked" && r.index == 2) app->rt().native().openURL(url);
        },
        true);
    return;
  }
  // One renewal per login: a second invalid profile ends it.
  if (++renewals_ > 1 || !sdk_) {
    Event e;
    e.phase = "invalidProfile";
    failLogin(e);
    return;
  }
  sdk_->logout();
  sdk_->login(app_.constants().appID, sdkListener());
}

std::optional<std::string> FacebookManager::getFriendPicture(const std::string& fbId,
                                                             std::function<void(const std::string&)> cb) {
  return app_.facebookImageCache().getFriendPicture(fbId, std::move(cb));
}

bool FacebookManager::hasFriendPicture(const std::string& fbId) { return app_.facebookImageCache().hasFriendPicture(fbId); }

// generation_ is raised so that profile, friends and token answers still on their way are dropped
// instead of filling the fresh facebookData. The reset takes the token, the friends and loggedIn
// with it, so a resume starts no token check until the next login.
void FacebookManager::logout() {
  ++generation_;
  endChain();
  loginPending_ = false;
  auto local = app_.playerData().localPlayer1();
  local->facebookData = data::FacebookData{};
  if (!simulator() && sdk_) sdk_->logout(sdkListener());
  friendsRefreshTimer_.cancel();
}

// The file name returned for a cached picture is dropped here; cb gets it too, as the cache calls
// it on a hit.
void FacebookManager::ScreenSide::getFriendPicture(const std::string& fbId,
                                                   std::function<void(const std::string&)> cb) {
  app_.facebookManager().getFriendPicture(fbId, std::move(cb));
}
void FacebookManager::ScreenSide::challenge(const std::string& fbId, Command cb) {
  app_.facebookManager().challenge(fbId, std::move(cb));
}
void FacebookManager::ScreenSide::share(const data::MatchPtr& match) { app_.facebookManager().share(match); }
void FacebookManager::ScreenSide::guestFacebookLogin() { app_.guestSocialInterface().guestFacebookLogin(); }

}  // namespace game

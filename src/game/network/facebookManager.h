#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "closure/cmd.h"
#include "data/matchData.h"
#include "engine/events.h"
#include "engine/listeners.h"
#include "engine/timers.h"
#include "network/onlineLinks.h"
#include "network/socialInterface.h"
#include "sdk/socialSdk.h"

namespace game {

class App;

// The game's one access point to the social network: the login through its SDK (in the
// simulator from the token file "content/fbToken"), the player's profile and friends from its
// web API, the friends refresh, the invite and share dialogs, the token check at resume, and
// the connect to the game server that ends every social login.
class FacebookManager : public FacebookManagerInterface {
 public:
  using Event = sdk::SocialEvent;
  // Returns true to stay registered.
  using Listener = std::function<bool(const Event&)>;
  using DialogCallback = std::function<void(const Event&)>;
  static constexpr double friendsRefreshMs = 120000;
  static constexpr int friendsRefreshLimit = 100;
  static constexpr const char* tokenFile = "content/fbToken";

  explicit FacebookManager(App& app);
  ~FacebookManager() override;

  void init() override;
  void addListener(std::function<bool(const std::string& phase)> listener) override;
  void addLoginListener(Listener listener);
  void login() override;
  void logout() override;
  // True from login() until its SDK answer, and while a login's profile and friends load.
  bool isLoginRunning() const override;

  void facebookListener(const Event& event);
  void getFacebookData(Command cb = {});
  void getFriends(Command cb = {}, bool showIndicator = false);
  void showRequest(const std::string& fbId, DialogCallback cb = {});
  void challenge(const std::string& fbId, Command cb = {});
  void share(const data::MatchPtr& match, DialogCallback cb = {});
  void validateToken();
  void systemListener(const engine::SystemEvent& e);
  void onInvalidToken(const std::string& error);
  static bool wasRequestSent(const std::string& fbId, const Event* event, bool android, bool simulator);

  // The picture cache's, handed on.
  std::optional<std::string> getFriendPicture(const std::string& fbId,
                                              std::function<void(const std::string& file)> cb = {});
  bool hasFriendPicture(const std::string& fbId);

  // The web API's and the sign-in's base addresses ("https://host/path/").
  std::string apiBase() const;
  std::string signInBase() const;
  sdk::SocialSdk* sdkObject() { return sdk_.get(); }
  const std::vector<std::string>& permissions() const { return permissions_; }
  bool isLoginPending() const { return loginPending_; }
  // The social services as the screens see them.
  SocialInterface& socialInterface() { return screenSide_; }

 private:
  struct Fetch;
  class ScreenSide : public SocialInterface {
   public:
    explicit ScreenSide(App& app) : app_(app) {}
    void getFriendPicture(const std::string& fbId, std::function<void(const std::string& file)> cb) override;
    void challenge(const std::string& fbId, Command cb) override;
    void share(const data::MatchPtr& match) override;
    void guestFacebookLogin() override;

   private:
    App& app_;
  };
  void notifyListeners(const Event& event);
  void onToken(const Event& event);
  void failLogin(const Event& event);
  void endChain() { chainRunning_ = false; }
  bool onSocialLogin(const Event& event);
  void fetchFriendsPage(const std::string& url, std::shared_ptr<Fetch> fetch);
  void get(const std::string& url, std::function<void(bool transportError, const std::string& body)> done);
  void invalidate();
  void openDialog(const std::string& kind, const sdk::SocialSdk::Params& params, DialogCallback cb);
  void askAgain(const std::string& fbId, Command cb);
  sdk::SocialSdk::Listener sdkListener();
  bool ios() const;
  bool simulator() const;

  App& app_;
  ScreenSide screenSide_{app_};
  std::unique_ptr<sdk::SocialSdk> sdk_;
  std::vector<Listener> listeners_;
  std::vector<std::string> permissions_{""};
  bool loginPending_ = false;
  bool chainRunning_ = false;
  bool validatingToken_ = false;
  int renewals_ = 0;  // token renewals since the last login()
  unsigned generation_ = 0;  // bumped by logout: older answers are dropped
  std::string dialogKind_;
  DialogCallback dialogCallback_;
  engine::TimerHandle friendsRefreshTimer_;
  engine::TimerHandle retryTimer_;
  engine::ListenerId systemListenerId_ = 0;
  bool initDone_ = false;
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

}  // namespace game

#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"
#include "network/clientInterface.h"
#include "network/requestManager.h"

namespace engine {
class ProtectedStore;
}

namespace game {

class App;

// The game-server client (network/client): builds every request of the protocol (type,
// retries, headers afresh per send, bodies, zero-based values) and hands it to the queue;
// holds the connection (player id, password, double-login token) and the cached
// credentials. Everything goes over HTTPS with verification on; REST calls never follow a
// redirect.
class Client : public ClientInterface {
 public:
  using Ok = AnswerFn;
  using Fail = AnswerFn;

  // Login methods.
  struct Methods {
    std::string fb = "fb", kavo = "qv", dev = "dev", email = "email", guest = "gst";
  };
  static const Methods methods;
  struct ConnectOptions {
    std::string method;            // methods.fb, methods.kavo or methods.dev
    std::optional<std::string> token;  // the social-network access token (method fb)
    bool isGuest = false;          // set by userConnect itself
  };
  // A cached credential file: both absent when it is missing or unreadable.
  struct Cached {
    std::optional<std::string> id, key;
  };
  // A store purchase as the server checks it.
  struct Receipt {
    std::string signedData, signature;  // Android
    std::string receipt;                // iOS: hexadecimal text in angle brackets
  };

  explicit Client(App& app);
  ~Client() override;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // --- addresses
  // "host[:port]/": `--server`, else the Server switch, else the built-in local default.
  std::string serverHost() const;
  std::string getServerURL() const;  // "https://" + host
  // The base of the static files: HTTPS as well, so nothing served can be tampered with.
  std::string getStaticURL() const { return getServerURL(); }
  std::string getUpdateURL();
  static constexpr const char* defaultHost = "127.0.0.1:8443/";

  // --- encodings
  // A map as "key=value" pairs joined by "&"; keys and values percent-encoded, a list as
  // "[a,b]" (its brackets and commas as they are). Anything but a map throws
  // std::invalid_argument("Client.toServerFormat cannot convert this type.").
  static std::string toServerFormat(const engine::Json& map);
  // The form fields that place a skip or a power-up report in the turn (`roundid`,
  // `attemptid`, zero-based as the save's).
  static engine::Json turnPlace(const data::MatchPtr& match, int attempt);
  static std::string escape(const std::string& text);  // percent-encoding of one value

  // --- connection
  void userConnect(const std::optional<std::string>& id, ConnectOptions options, Command callback = {});
  bool isConnected() const { return token_.has_value(); }
  bool isConnecting() const { return connecting_; }
  // Reconnects with "qvid", else with the login kept by a lost connection, the same kind of
  // login again (a guest as the same guest, a developer login as a developer login); without
  // either, nothing is sent.
  void tryAutoConnect();
  void cacheKavoData();
  Cached getCachedKavoData(const std::string& fileName);
  void clearCache();
  void clearGuest();
  void renameGuestToFacebook();
  void linkWithFacebook(Ok ok, Fail fail = {});
  // The client's part of the global logout. `keepLogin` (a lost connection): the token
  // goes, but the cached player id, its key and "qvid" stay, so that tryAutoConnect logs the
  // same player in again once the server answers.
  void logout(bool keepLogin = false);
  const std::optional<std::string>& cachedPlayerId() const { return playerId_; }
  engine::ProtectedStore& keyStore() { return *store_; }

  // --- requests (each built, created and sent at once; the last callbacks as the table says).
  // `unanswered`, where offered: the request ended without reaching `ok` or `fail` (a
  // dropped connection, a status left to the error manager, a cancel by the logout).
  using Unanswered = std::function<void()>;
  void getKestrunConfigFile(Ok ok, Fail fail = {}, Unanswered unanswered = {});
  void getAboutPage(Ok ok, Fail fail = {});
  void createMatch(const data::MatchPtr& match, Ok ok, Fail fail = {});
  void playRandom(Ok ok, Fail fail = {});
  void createFacebookMatch(const std::string& socialId, Ok ok, Fail fail = {});
  void getGame(const data::MatchPtr& match, Ok ok, Fail fail = {});
  void getActiveGames(const data::PlayerPtr& player, Ok ok, Fail fail = {});
  void getPlayingFriendsData(Ok ok, Fail fail = {});
  void getMatchRounds(const data::MatchPtr& match, Ok ok, Fail fail = {});
  void getCompletedGames(const data::PlayerPtr& player, Ok ok, Fail fail = {});
  void getAtt(const data::MatchPtr& match, const data::PlayerPtr& player, Ok ok, Fail fail = {});
  void saveAtt(const data::MatchPtr& match, const data::PlayerPtr& player, int attempt, const std::string& hunted,
               const std::string& guess, Ok ok, Fail fail = {});
  void startRound(const data::MatchPtr& match, const data::PlayerPtr& player, const std::vector<int>& types, Ok ok,
                  Fail fail);
  void getDictionary(const std::string& directory, const std::string& fileName, Ok ok, Fail fail = {},
                     Unanswered unanswered = {});
  void skipWordUsed(const data::MatchPtr& match, int attempt, Ok ok, Fail fail);
  void powerUpHintUsed(const data::MatchPtr& match, int attempt, const std::string& letter, Ok ok, Fail fail);
  void powerUpSmashUsed(const data::MatchPtr& match, int attempt, const std::string& letters, Ok ok, Fail fail);
  void powerUpClueUsed(const data::MatchPtr& match, int attempt, const std::string& clue, Ok ok, Fail fail);
  void getPowerUpsHistory(const data::MatchPtr& match, int round, Ok ok, Fail fail = {});
  void getDiscoveryInfo(Ok ok, Fail fail = {});
  void verifyMTX(const Receipt& receipt, Ok ok, Fail fail = {}, Unanswered unanswered = {});
  void getPlayerProfile(Ok ok, Fail fail = {});
  void updatePushData(const std::string& deviceUserId, const std::string& sellId, Ok ok, Fail fail = {});
  void getStoreInfo(Ok ok, Fail fail = {}, Unanswered unanswered = {});
  void checkFacebookLink(Ok ok);
  void sendNudge(const data::MatchPtr& match, Ok ok);

  // --- the turn's calls (ClientInterface)
  void startRound(const data::MatchPtr& match, const data::PlayerPtr& player, const std::vector<int>& types,
                  Callback cb, FailCallback fail = {}) override;
  void skipWordUsed(const data::MatchPtr& match, int attempt, Callback cb, FailCallback fail = {}) override;
  void powerUpClueUsed(const data::MatchPtr& match, int attempt, const std::string& clue, Callback cb,
                       FailCallback fail = {}) override;
  void powerUpHintUsed(const data::MatchPtr& match, int attempt, const std::string& letter, Callback cb,
                       FailCallback fail = {}) override;
  void powerUpSmashUsed(const data::MatchPtr& match, int attempt, const std::string& letters, Callback cb,
                        FailCallback fail = {}) override;

  // The headers of one send: built afresh each time, the secrets only on REST calls.
  std::map<std::string, std::string> buildHeaders(bool rest, bool json) const;
  // The same without anything of the player: the version and the platform.
  std::map<std::string, std::string> plainHeaders(bool json) const;

 private:
  struct Spec {
    Spec() = default;
    Spec(std::string t, std::string m, int r, bool seq, std::string meth, bool isRest, std::string p,
         std::string b = {}, bool j = false)
        : type(std::move(t)), msg(std::move(m)), retries(r), sequential(seq), method(std::move(meth)),
          rest(isRest), path(std::move(p)), body(std::move(b)), json(j) {}
    std::string type, msg;
    int retries = 0;
    bool sequential = false;
    std::string method = "GET";
    bool rest = true;     // a REST call (with credentials) or a static file
    std::string path;     // after the base
    std::string body;
    bool json = false;    // request 1715
    bool quiet = false;   // see RequestInfo::quiet
  };
  void send(Spec spec, Ok ok, Fail fail, Unanswered unanswered = {});
  static Ok ignoreAnswer(Callback cb);
  std::string idOf(const data::MatchPtr& match) const;
  static std::string playerIdOf(const data::PlayerPtr& player);
  std::string connectQuery() const;
  void onConnected(const ServerAnswer& answer, const ConnectOptions& options, const Command& callback,
                   const RequestInfo& info);
  void checkUpdate(const engine::Json& answer);
  bool writeCredentials(const std::string& fileName, const std::string& id, const std::string& key);
  // The key stored under `name`: from this copy's keystore, else taken over from the shared
  // one of earlier versions. Nothing when it is missing or cannot be used (`why` says which).
  std::optional<std::string> readKey(const std::string& name, std::string& why);
  // Moves an unusable credential file and its key aside as NAME.bad: the next connect would
  // replace them, and with them the only record of the account.
  void setAside(const std::string& fileName, const std::string& why);
  void rememberSecret(const std::string& secret) const;

  App& app_;
  std::unique_ptr<engine::ProtectedStore> store_;
  std::unique_ptr<engine::ProtectedStore> sharedStore_;  // null: none
  std::optional<std::string> playerId_, password_, token_;
  bool connecting_ = false;
  // How the cached id logged in: an automatic connect logs it in the same way.
  enum class LoginKind { player, guest, developer };
  LoginKind loginKind_ = LoginKind::player;
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

}  // namespace game

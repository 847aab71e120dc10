#pragma once
#include <functional>
#include <memory>
#include <string>

#include "data/dictionaryNetwork.h"
#include "engine/json.h"
#include "network/answerDecoder.h"
#include "network/answerHandlers.h"
#include "network/requestManager.h"
#include "network/requestsInterface.h"

namespace game {

class App;

// The server request facade (network/requests): each operation sends one request through the
// client, decodes the answer once (guarded), merges it into the model's records and then
// runs the continuation. A malformed answer goes to the error manager; a record the model
// refuses goes to the continuation's `invalid` handler (one-record answers) or is logged and
// skipped (list answers). Neither ever reaches the crash hook. No state of its own but the
// buffers of the large answers' decode, kept from one answer to the next.
class Requests : public RequestsInterface, public data::DictionaryDownloads {
 public:
  using Ok = AnswerFn;
  explicit Requests(App& app) : app_(app) {}

  // --- matches and lists
  void newMatchAutoJoin(const data::PlayerPtr& player, const data::PlayerPtr& friendPlayer, Callback cb) override;
  void newFacebookMatchAutoJoin(const data::PlayerPtr& player, const std::string& socialId, Callback cb = {}) override;
  void newRandomMatch(Ok ok, FailCallback fail = {}) override;
  void getGameAsActive(const data::MatchPtr& match, Callback cb) override;
  void getActiveGames(const data::PlayerPtr& player, Callback cb, FailCallback fail = {}) override;
  void getCompletedGames(const data::PlayerPtr& player, Callback cb, FailCallback fail = {}) override;
  void getPlayingFriendsData(const data::PlayerPtr& player, Callback cb, FailCallback fail = {}) override;
  // --- one match
  void getMatchRounds(const data::MatchPtr& match, Callback cb) override;
  void getAttempts(const data::MatchPtr& match, const data::PlayerPtr& player, Callback cb,
                   FailCallback fail = {}) override;
  void getPowerUpsHistory(const data::MatchPtr& match, int round, Callback cb, FailCallback fail = {}) override;
  void saveAttempt(const data::MatchPtr& match, const data::PlayerPtr& player, int attempt, const std::string& hunted,
                   const std::string& guess, Callback cb, FailCallback fail = {}) override;
  // --- player and account
  void getPlayerProfile(Callback cb, FailCallback fail = {}) override;
  // cb(true) for 827, cb(false) for any other success status.
  void checkFacebookLink(std::function<void(bool)> cb);
  void linkWithFacebook(Ok ok, FailCallback fail = {});
  void sendNudge(const data::MatchPtr& match, Ok cb) override;
  // --- static content (passed through)
  void getKestrunConfigFile(std::function<void(const std::string& body)> cb, FailCallback fail = {},
                            std::function<void()> unanswered = {}) override;
  void getAboutPage(Ok ok, FailCallback fail = {});
  void getDiscoveryInfo(Ok ok, FailCallback fail = {});
  // The dictionary: `completion` once the file is saved after a success status; `failed`
  // (a notice) for every other end, a success status without the saved file included.
  void getDictionary(const std::string& directory, const std::string& fileName, std::function<void()> completion,
                     std::function<void()> failed) override;

  // Decodes a success answer and merges it; the part every handler shares (public for the
  // fuzz target): false when the answer went to the error manager or `invalid`.
  bool handle(const ServerAnswer& answer, const RequestInfo& info, const Callback& cb,
              const std::function<void(const engine::Json&)>& merge);
  // The same for a large list answer, decoded by the fast parser.
  bool handleList(const ServerAnswer& answer, const RequestInfo& info, const Callback& cb,
                  const std::function<void(const data::JsonView&)>& merge);

  // The merge of each list answer into the model (public for the benchmarks): throws
  // MalformedAnswer when the list is missing; a refused element is logged and skipped.
  void mergeActiveGames(const data::JsonView& answer, const data::PlayerPtr& player);
  void mergeCompletedGames(const data::JsonView& answer, const data::PlayerPtr& player);
  void mergePlayingFriends(const data::JsonView& answer);
  void mergeAttempts(const engine::Json& answer, const data::MatchPtr& match, const data::PlayerPtr& player);
  void mergeHistory(const engine::Json& answer, const data::MatchPtr& match, int round);

 private:
  // The answer logged, handled, and the continuation run when it was handled.
  AnswerFn logged(Callback cb, std::function<bool(const ServerAnswer&, const Callback&)> handleIt);
  AnswerFn handler(const char* type, const char* msg, Callback cb, std::function<void(const engine::Json&)> merge);
  AnswerFn listHandler(const char* type, const char* msg, Callback cb,
                       std::function<void(const data::JsonView&)> merge);
  // Runs `decodeAndMerge`, sending its MalformedAnswer and InvalidServerData where they go.
  bool guarded(const ServerAnswer& answer, const RequestInfo& info, const Callback& cb,
               const std::function<void()>& decodeAndMerge);
  // Logs a refused element of a list answer, which is skipped.
  answers::SkipFn skipLog();
  App& app_;
  AnswerDocument listDocument_;
  bool listDocumentBusy_ = false;
};

}  // namespace game

/*
 * Turns game operations into client requests and merges the success answers into the match and
 * player records. Most operations wrap their merge with handler or listHandler; the resulting
 * function logs the body, decodes and merges it inside guarded, and runs the continuation's done
 * only if that returned true. Ordinary answers decode to an engine::Json of their own, while large
 * lists share one document kept between answers. A few operations hand the raw answer or just its
 * status to the caller instead. Callbacks hold this or the App by plain pointer, so both must
 * still exist when an answer arrives.
 */
#include "network/requests.h"

#include <filesystem>

#include "app.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "network/answerDecoder.h"
#include "network/answerHandlers.h"
#include "network/client.h"
#include "network/networkErrorManager.h"
#include "network/onlineLinks.h"
#include "plugins/nativeWrapper.h"
#include "startup/constants.h"
#include "startup/utils.h"

namespace game {

Requests& App::requests() { return module<Requests>(); }

namespace {

// Pairs the request's number, as text such as "1714", with its name, so that an error report can
// tell which request the answer belonged to.
RequestInfo infoOf(const char* type, const char* msg) {
  RequestInfo i;
  i.reqType = type;
  i.msg = msg;
  return i;
}

}  // namespace

// Uses cb only for its invalid handler; running done on a true result is left to the caller. With
// an empty merge the body is still decoded, so a malformed one gives false all the same.
bool Requests::handle(const ServerAnswer& a, const RequestInfo& info, const Callback& cb,
                      const std::function<void(const engine::Json&)>& merge) {
  return guarded(a, info, cb, [&] {
    engine::Json j = AnswerDecoder::decodeObject(a.response);
    if (merge) merge(j);
  });
}

bool Requests::handleList(const ServerAnswer& a, const RequestInfo& info, const Callback& cb,
                          const std::function<void(const data::JsonView&)>& merge) {
  return guarded(a, info, cb, [&] {
    // The kept document serves one answer at a time; one decoded inside a merge gets its own.
    std::unique_ptr<AnswerDocument> own;
    AnswerDocument* doc = &listDocument_;
    if (listDocumentBusy_) doc = (own = std::make_unique<AnswerDocument>()).get();
    // Puts the flag back on every way out, a throwing decode or merge included; otherwise it would
    // stay set and each later list would allocate a document. Nested case: the outer call saves
    // false and sets true, the inner one saves true and so leaves true behind, and the outer one
    // finally restores false.
    struct Busy {
      bool& flag;
      bool was;
      ~Busy() { flag = was; }
    } busy{listDocumentBusy_, listDocumentBusy_};
    listDocumentBusy_ = true;
    data::JsonView j = doc->decodeObject(a.response);
    if (merge) merge(j);
  });
}

// Catches just the two exceptions that bad server data raises; anything else passes through to the
// caller. Nothing is rolled back, so a merge has to check its input before it changes records if a
// refusal is to leave them untouched.
bool Requests::guarded(const ServerAnswer& a, const RequestInfo& info, const Callback& cb,
                       const std::function<void()>& decodeAndMerge) {
  try {
    decodeAndMerge();
  } catch (const MalformedAnswer& e) {
    // An undecodable body goes to the error manager even when the continuation has an invalid
    // handler.
    app_.networkErrorManager().onMalformedAnswer(a, info, e.what());
    return false;
  } catch (const data::InvalidServerData& e) {
    // The invalid handler replaces the error manager's report, it does not add to it. An exception
    // it throws itself is not caught here.
    if (cb.invalid) {
      cb.invalid(e);
      return false;
    }
    app_.networkErrorManager().onMalformedAnswer(a, info, e.what());
    return false;
  }
  return true;
}

// Keeps the one copy of the continuation and lends it to handleIt for its invalid handler. By the
// time done runs, handleIt has returned and a list answer has released the document, so done may
// start further requests or decodes.
AnswerFn Requests::logged(Callback cb, std::function<bool(const ServerAnswer&, const Callback&)> handleIt) {
  return [this, cb = std::move(cb), handleIt = std::move(handleIt)](const ServerAnswer& a) {
    // A list answer runs to 500 KB: copied for the log only when the log takes it.
    if (app_.utils().isLogging("JSON")) app_.utils().log("JSON", a.response);
    // The continuation runs outside the guard: its own faults are its own.
    if (handleIt(a, cb) && cb.done) cb.done();
  };
}

AnswerFn Requests::handler(const char* type, const char* msg, Callback cb,
                           std::function<void(const engine::Json&)> merge) {
  return logged(std::move(cb), [this, info = infoOf(type, msg), merge = std::move(merge)](
                                   const ServerAnswer& a, const Callback& c) { return handle(a, info, c, merge); });
}

// The view handed to merge comes from a document that a later list answer decodes into, so a merge
// must copy out what it wants to keep.
AnswerFn Requests::listHandler(const char* type, const char* msg, Callback cb,
                               std::function<void(const data::JsonView&)> merge) {
  return logged(std::move(cb), [this, info = infoOf(type, msg), merge = std::move(merge)](
                                   const ServerAnswer& a, const Callback& c) { return handleList(a, info, c, merge); });
}

// Captures the App pointer and not this, so the returned function does not depend on this object.
answers::SkipFn Requests::skipLog() {
  App* app = &app_;
  return [app](const char* what, const std::string& reason) {
    app->utils().log("JSON", "Skipped a ", what, ": ", reason);
  };
}

// --- matches and lists

void Requests::newMatchAutoJoin(const data::PlayerPtr& player, const data::PlayerPtr& friendPlayer, Callback cb) {
  auto& md = app_.matchData();
  // The match exists locally before the request goes out; the answer then fills in this same
  // object, which the callback holds.
  data::MatchPtr match = md.createFriendMatch(player, friendPlayer);
  App* app = &app_;
  RequestInfo info = infoOf("1710", "createMatch");
  app_.client().createMatch(match, [this, app, info, match, player, cb](const ServerAnswer& a) {
    app->utils().log("JSON", "Match:", a.response);
    bool ok = handle(a, info, cb, [&](const engine::Json& j) {
      auto& m = app->matchData();
      // Comes first because it can refuse the answer: if it throws, the match is neither made
      // active nor listed. Sorting comes last so that the new match is placed too.
      m.modifyFromServer(j, *match);
      m.setActiveMatch(match);
      m.insertActiveMatch(match);
      m.sortActives(*player);
    });
    // This callback is not built by logged, so it has to run done itself.
    if (ok && cb.done) cb.done();
  });
}

void Requests::newFacebookMatchAutoJoin(const data::PlayerPtr& player, const std::string& socialId, Callback cb) {
  App* app = &app_;
  app_.client().createFacebookMatch(
      socialId, handler("1712", "createFacebookMatch", cb, [app, player](const engine::Json& j) {
        auto& m = app->matchData();
        // Unlike a friend match, there is no local match beforehand; it is built wholly from the
        // answer.
        data::MatchPtr match = m.createFromTable(j);
        // Only a whole match joins the lists.
        if (!match || !match->isValid()) throw data::InvalidServerData("createFacebookMatch: the match is not valid.");
        m.setActiveMatch(match);
        m.insertActiveMatch(match);
        m.sortActives(*player);
      }));
}

// The answer goes to the caller as it came: nothing is decoded or merged here.
void Requests::newRandomMatch(Ok ok, FailCallback fail) { app_.client().playRandom(std::move(ok), std::move(fail)); }

void Requests::getGameAsActive(const data::MatchPtr& match, Callback cb) {
  // Set before sending, so the match is active while the request is under way and stays so if the
  // answer is refused.
  app_.matchData().setActiveMatch(match);
  App* app = &app_;
  app_.client().getGame(match, handler("1713", "getGame", std::move(cb), [app, match](const engine::Json& j) {
                          app->matchData().modifyFromServer(j, *match);
                        }));
}

void Requests::getActiveGames(const data::PlayerPtr& player, Callback cb, FailCallback fail) {
  app_.client().getActiveGames(
      player, listHandler("1714", "getActiveGames", std::move(cb), [this, player](const data::JsonView& j) {
        mergeActiveGames(j, player);
      }),
      std::move(fail));
}

void Requests::mergeActiveGames(const data::JsonView& answer, const data::PlayerPtr& player) {
  auto out = answers::mergeActiveGames(answer, app_.matchData(), *app_.playerData().localPlayer1(), *player, skipLog());
  // Not reached when the merge throws, so a malformed answer leaves the previous badge in place.
  app_.nativeWrapper().setBadgeNumber(out.badge);
  // Checked first because the dump is built for the log alone.
  if (app_.utils().isLogging("NETWORK"))
    app_.utils().log("NETWORK", "Pending random matches: ", out.pendingIds.toJson().dump());
}

void Requests::getCompletedGames(const data::PlayerPtr& player, Callback cb, FailCallback fail) {
  app_.client().getCompletedGames(
      player, listHandler("1717", "getCompletedGames", std::move(cb), [this, player](const data::JsonView& j) {
        mergeCompletedGames(j, player);
      }),
      std::move(fail));
}

void Requests::mergeCompletedGames(const data::JsonView& answer, const data::PlayerPtr& player) {
  answers::mergeCompletedGames(answer, app_.matchData(), *player, skipLog());
}

// The player argument is ignored; neither the request nor the merge uses it.
void Requests::getPlayingFriendsData(const data::PlayerPtr&, Callback cb, FailCallback fail) {
  app_.client().getPlayingFriendsData(
      listHandler("1715", "getPlayingFriendsData", std::move(cb),
                  [this](const data::JsonView& j) { mergePlayingFriends(j); }),
      std::move(fail));
}

void Requests::mergePlayingFriends(const data::JsonView& answer) {
  // Counted before the merge: the event goes out even when every credential is refused.
  const auto list = AnswerDecoder::listOf(answer, "credentials");
  // Sends the raw length of the list: 12 credentials of which 3 are refused still report 12.
  app_.onlineLinks().tapi().sendNbFriendsEvent(static_cast<int>(list.size()));
  answers::mergePlayingFriends(answer, app_.playerData(), skipLog());
}

// --- one match

void Requests::getMatchRounds(const data::MatchPtr& match, Callback cb) {
  // No skip function is passed here, unlike in the other list merges, so an InvalidServerData
  // raised by the merge ends it and reaches the continuation's invalid handler.
  app_.client().getMatchRounds(match, listHandler("1716", "getMatchRounds", std::move(cb),
                                                 [match](const data::JsonView& j) { answers::mergeRounds(j, *match); }));
}

void Requests::getAttempts(const data::MatchPtr& match, const data::PlayerPtr& player, Callback cb,
                           FailCallback fail) {
  app_.client().getAtt(
      match, player,
      handler("1718", "getAtt", std::move(cb),
              [this, match, player](const engine::Json& j) { mergeAttempts(j, match, player); }),
      std::move(fail));
}

void Requests::mergeAttempts(const engine::Json& answer, const data::MatchPtr& match, const data::PlayerPtr& player) {
  answers::mergeAttempts(answer, *match, *player, skipLog());
}

// The round is captured at the call, so the answer is filed under the round asked for even if the
// match has moved on by then.
void Requests::getPowerUpsHistory(const data::MatchPtr& match, int round, Callback cb, FailCallback fail) {
  app_.client().getPowerUpsHistory(
      match, round,
      handler("1726", "getPowerUpsHistory", std::move(cb),
              [this, match, round](const engine::Json& j) { mergeHistory(j, match, round); }),
      std::move(fail));
}

void Requests::mergeHistory(const engine::Json& answer, const data::MatchPtr& match, int round) {
  answers::mergeHistory(answer, *match, round, skipLog());
}

void Requests::saveAttempt(const data::MatchPtr& match, const data::PlayerPtr& player, int attempt,
                           const std::string& hunted, const std::string& guess, Callback cb, FailCallback fail) {
  App* app = &app_;
  int last = app_.constants().maxAttempts;
  // With maxAttempts at 15, attempt 14 takes this branch and any success answer runs done,
  // whatever its body; attempt 15 goes on to the decoding handler below, where a malformed body
  // keeps done from running.
  if (attempt != last) {
    // The body of attempts 1 to 14 is not read.
    app_.client().saveAtt(match, player, attempt, hunted, guess,
                          [cb](const ServerAnswer&) {
                            if (cb.done) cb.done();
                          },
                          std::move(fail));
    return;
  }
  app_.client().saveAtt(match, player, attempt, hunted, guess,
                        handler("1719", "saveAtt", std::move(cb),
                                [app, match, player](const engine::Json& j) {
                                  // Read before anything is stored, so a body that makes this
                                  // throw leaves the match unchanged.
                                  std::int64_t tokens = answers::awardedTokens(j);
                                  app->utils().log("GAMESTATE", "Awarded tokens: " + std::to_string(tokens));
                                  match->setAwardedTokensForCurrentRound(*player, tokens);
                                }),
                        std::move(fail));
}

// --- player and account

void Requests::getPlayerProfile(Callback cb, FailCallback fail) {
  App* app = &app_;
  app_.client().getPlayerProfile(handler("1729", "getPlayerProfile", std::move(cb),
                                         [app](const engine::Json& j) {
                                           // Looked up when the answer arrives, not when the
                                           // request was sent, so the check is against the player
                                           // who is local by then. With a local id of 7, a profile
                                           // with id 9 goes to the error manager and changes
                                           // nothing; while no id is known yet, any profile is
                                           // accepted.
                                           const auto& local = app->playerData().localPlayer1();
                                           data::Id id = answers::playerIdOf(j);
                                           // Someone else's profile is no update of this player.
                                           if (local->kavoData.qvId && id != *local->kavoData.qvId)
                                             throw MalformedAnswer("the profile of another player");
                                           local->updateServerData(j);
                                         }),
                                 std::move(fail));
}

void Requests::checkFacebookLink(std::function<void(bool)> cb) {
  app_.client().checkFacebookLink([cb = std::move(cb)](const ServerAnswer& a) {
    // The status alone decides; the body is neither decoded nor logged here.
    if (cb) cb(a.status == 827);
  });
}

void Requests::linkWithFacebook(Ok ok, FailCallback fail) { app_.client().linkWithFacebook(std::move(ok), std::move(fail)); }

void Requests::sendNudge(const data::MatchPtr& match, Ok cb) { app_.client().sendNudge(match, std::move(cb)); }

// --- static content

void Requests::getKestrunConfigFile(std::function<void(const std::string& body)> cb, FailCallback fail,
                                    std::function<void()> unanswered) {
  app_.client().getKestrunConfigFile(
      [cb = std::move(cb)](const ServerAnswer& a) {
        // The body is passed on as plain text, so parsing it and coping with a malformed one is up
        // to the caller.
        if (cb) cb(a.response);
      },
      std::move(fail), std::move(unanswered));
}

void Requests::getAboutPage(Ok ok, FailCallback fail) { app_.client().getAboutPage(std::move(ok), std::move(fail)); }

void Requests::getDiscoveryInfo(Ok ok, FailCallback fail) {
  app_.client().getDiscoveryInfo(std::move(ok), std::move(fail));
}

void Requests::getDictionary(const std::string& directory, const std::string& fileName,
                             std::function<void()> completion, std::function<void()> failed) {
  App* app = &app_;
  // Has to match, character for character, the path the client reports in its answer, since the
  // two are compared as strings below.
  std::string path = (std::filesystem::path(directory) / fileName).string();
  RequestInfo info = infoOf("1721", "getDictionary");
  // Shared by three endings: a success without the file, a failure status and no answer at all.
  // The first two also report to the error manager, the last gives only this notice.
  auto notice = [failed] {
    if (failed) failed();
  };
  app_.client().getDictionary(
      directory, fileName,
      [app, path, info, completion, notice](const ServerAnswer& a) {
        // With an error code the file check returns false on a filesystem error instead of
        // throwing. The check alone would also pass on a copy saved earlier, so the body must name
        // the path as well.
        std::error_code ec;
        // A success status that saved no file (827, 828) has not delivered the list.
        if (!std::filesystem::is_regular_file(path, ec) || a.response != path) {
          notice();
          app->networkErrorManager().onHighLevelError(a, info);
          return;
        }
        if (completion) completion();
      },
      [app, info, notice](const ServerAnswer& a) {
        notice();
        app->networkErrorManager().onHighLevelError(a, info);
      },
      notice);
}

}  // namespace game

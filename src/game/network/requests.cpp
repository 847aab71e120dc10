#include "network/requests.h"

#include <filesystem>
#include <map>

#include "app.h"
#include "data/attemptData.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "data/powerUpHistoryData.h"
#include "data/roundData.h"
#include "network/answerDecoder.h"
#include "network/client.h"
#include "network/networkErrorManager.h"
#include "network/onlineLinks.h"
#include "plugins/nativeWrapper.h"
#include "startup/constants.h"
#include "startup/utils.h"

namespace game {

Requests& App::requests() { return module<Requests>(); }

namespace {

RequestInfo infoOf(const char* type, const char* msg) {
  RequestInfo i;
  i.reqType = type;
  i.msg = msg;
  return i;
}

}  // namespace

bool Requests::handle(const ServerAnswer& a, const RequestInfo& info, const Callback& cb,
                      const std::function<void(const engine::Json&)>& merge) {
  try {
    engine::Json j = AnswerDecoder::decodeObject(a.response);
    if (merge) merge(j);
  } catch (const MalformedAnswer& e) {
    app_.networkErrorManager().onMalformedAnswer(a, info, e.what());
    return false;
  } catch (const data::InvalidServerData& e) {
    if (cb.invalid) {
      cb.invalid(e);
      return false;
    }
    app_.networkErrorManager().onMalformedAnswer(a, info, e.what());
    return false;
  }
  return true;
}

AnswerFn Requests::handler(const char* type, const char* msg, Callback cb,
                           std::function<void(const engine::Json&)> merge) {
  RequestInfo info = infoOf(type, msg);
  return [this, info, cb = std::move(cb), merge = std::move(merge)](const ServerAnswer& a) {
    app_.utils().log("JSON", a.response);
    // The continuation runs outside the guard: its own faults are its own.
    if (handle(a, info, cb, merge) && cb.done) cb.done();
  };
}

void Requests::eachElement(const engine::Json& list, const char* what,
                           const std::function<void(const engine::Json&)>& fn) {
  for (auto& e : list) {
    try {
      fn(e);
    } catch (const data::InvalidServerData& err) {
      app_.utils().log("JSON", "Skipped a ", what, ": ", err.what());
    }
  }
}

// --- matches and lists

void Requests::newMatchAutoJoin(const data::PlayerPtr& player, const data::PlayerPtr& friendPlayer, Callback cb) {
  auto& md = app_.matchData();
  data::MatchPtr match = md.createFriendMatch(player, friendPlayer);
  App* app = &app_;
  RequestInfo info = infoOf("1710", "createMatch");
  app_.client().createMatch(match, [this, app, info, match, player, cb](const ServerAnswer& a) {
    app->utils().log("JSON", "Match:", a.response);
    bool ok = handle(a, info, cb, [&](const engine::Json& j) {
      auto& m = app->matchData();
      m.modifyFromServer(j, *match);
      m.setActiveMatch(match);
      m.insertActiveMatch(match);
      m.sortActives(*player);
    });
    if (ok && cb.done) cb.done();
  });
}

void Requests::newFacebookMatchAutoJoin(const data::PlayerPtr& player, const std::string& socialId, Callback cb) {
  App* app = &app_;
  app_.client().createFacebookMatch(
      socialId, handler("1712", "createFacebookMatch", cb, [app, player](const engine::Json& j) {
        auto& m = app->matchData();
        data::MatchPtr match = m.createFromTable(j);
        // Only a whole match joins the lists.
        if (!match || !match->isValid()) throw data::InvalidServerData("createFacebookMatch: the match is not valid.");
        m.setActiveMatch(match);
        m.insertActiveMatch(match);
        m.sortActives(*player);
      }));
}

void Requests::newRandomMatch(Ok ok, FailCallback fail) { app_.client().playRandom(std::move(ok), std::move(fail)); }

void Requests::getGameAsActive(const data::MatchPtr& match, Callback cb) {
  app_.matchData().setActiveMatch(match);
  App* app = &app_;
  app_.client().getGame(match, handler("1713", "getGame", std::move(cb), [app, match](const engine::Json& j) {
                          app->matchData().modifyFromServer(j, *match);
                        }));
}

void Requests::getActiveGames(const data::PlayerPtr& player, Callback cb, FailCallback fail) {
  app_.client().getActiveGames(
      player, handler("1714", "getActiveGames", std::move(cb), [this, player](const engine::Json& j) {
        mergeActiveGames(j, player);
      }),
      std::move(fail));
}

void Requests::mergeActiveGames(const engine::Json& answer, const data::PlayerPtr& player) {
  const auto& games = AnswerDecoder::listOf(answer, "games");
  const auto& pending = AnswerDecoder::listOf(answer, "pendingids");
  auto& md = app_.matchData();
  const auto& local = app_.playerData().localPlayer1();
  int badge = 0;
  eachElement(games, "game", [&](const engine::Json& g) {
    auto id = data::idOf(data::field(g, "gameid"));
    auto next = data::idOf(data::field(g, "nextqvid"));
    if (next && local->kavoData.qvId && *next == *local->kavoData.qvId) ++badge;
    if (id)
      if (auto held = md.getActiveMatch(*id)) {
        md.modifyFromServer(g, *held);
        return;
      }
    auto m = md.createFromTable(g);
    if (m && m->isValid()) md.insertActiveMatch(m);
  });
  app_.nativeWrapper().setBadgeNumber(badge);
  app_.utils().log("NETWORK", "Pending random matches: ", pending.dump());
  md.setNbPendingMatches(static_cast<int>(pending.size()));
  md.sortActives(*player);
}

void Requests::getCompletedGames(const data::PlayerPtr& player, Callback cb, FailCallback fail) {
  app_.client().getCompletedGames(
      player, handler("1717", "getCompletedGames", std::move(cb), [this, player](const engine::Json& j) {
        mergeCompletedGames(j, player);
      }),
      std::move(fail));
}

void Requests::mergeCompletedGames(const engine::Json& answer, const data::PlayerPtr& player) {
  const auto& games = AnswerDecoder::listOf(answer, "games");
  auto& md = app_.matchData();
  eachElement(games, "game", [&](const engine::Json& g) {
    auto id = data::idOf(data::field(g, "gameid"));
    if (id)
      if (auto held = md.getCompletedMatch(*id)) {
        md.modifyFromServer(g, *held);
        return;
      }
    auto m = md.createFromTable(g);
    if (m && m->isValid()) {
      md.insertCompletedMatch(m);
      md.removeActiveMatch(*m->id);
    }
  });
  md.sortCompleted(*player);
}

void Requests::getPlayingFriendsData(const data::PlayerPtr&, Callback cb, FailCallback fail) {
  app_.client().getPlayingFriendsData(
      handler("1715", "getPlayingFriendsData", std::move(cb), [this](const engine::Json& j) { mergePlayingFriends(j); }),
      std::move(fail));
}

void Requests::mergePlayingFriends(const engine::Json& answer) {
  const auto& list = AnswerDecoder::listOf(answer, "credentials");
  app_.onlineLinks().tapi().sendNbFriendsEvent(static_cast<int>(list.size()));
  auto& pd = app_.playerData();
  eachElement(list, "credential", [&](const engine::Json& c) {
    auto id = data::idOf(data::field(c, "qvid"));
    if (!id) throw data::InvalidServerData("credential without qvid");
    auto name = data::textOf(data::field(c, "name"));
    auto fbId = data::textOf(data::field(c, "facebookid"));
    if ((!name || name->empty()) && fbId) name = pd.getFriendName(*fbId);
    auto p = pd.getRegPlayer(*id);
    bool fresh = !p;
    if (fresh) p = pd.create(*id, fbId, name);
    p->updateServerData(c);
    // The update takes the credential's empty name: the one found in the friend lists stays.
    if (name && !name->empty()) p->setName(name);
    if (fresh) pd.registerPlayer(p);
  });
}

// --- one match

void Requests::getMatchRounds(const data::MatchPtr& match, Callback cb) {
  app_.client().getMatchRounds(match, handler("1716", "getMatchRounds", std::move(cb), [match](const engine::Json& j) {
                                 const auto& list = AnswerDecoder::listOf(j, "rounds");
                                 std::vector<data::RoundPtr> rounds;
                                 for (auto& r : list) rounds.push_back(data::RoundData::createFromServerData(match->id, r));
                                 match->setRounds(rounds);
                               }));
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
  const auto& list = AnswerDecoder::listOf(answer, "attempts");
  std::map<int, std::vector<data::AttemptData>> groups;
  eachElement(list, "attempt", [&](const engine::Json& e) {
    auto a = data::AttemptData::createFromServerData(match->id, player->kavoData.qvId, e);
    if (!a.roundId) throw data::InvalidServerData("attempt without roundid");
    groups[*a.roundId].push_back(std::move(a));
  });
  if (!match->hasPlayerPlayedRound(*player, 1)) return;
  for (auto& [round, group] : groups)
    if (match->hasPlayerPlayedRound(*player, round)) match->setAttempts(round, *player, group);
}

void Requests::getPowerUpsHistory(const data::MatchPtr& match, int round, Callback cb, FailCallback fail) {
  app_.client().getPowerUpsHistory(
      match, round,
      handler("1726", "getPowerUpsHistory", std::move(cb),
              [this, match, round](const engine::Json& j) { mergeHistory(j, match, round); }),
      std::move(fail));
}

void Requests::mergeHistory(const engine::Json& answer, const data::MatchPtr& match, int round) {
  const auto& list = AnswerDecoder::listOf(answer, "powerups");
  std::vector<data::PowerUpHistoryData> first, second;
  eachElement(list, "power-up use", [&](const engine::Json& e) {
    auto h = data::PowerUpHistoryData::createFromServerData(e);
    if (h.qvId && h.qvId == match->player1) first.push_back(std::move(h));
    else if (h.qvId && h.qvId == match->player2) second.push_back(std::move(h));
    else
      throw data::InvalidServerData("History entry is assigned to unknow player: " +
                                    (h.qvId ? h.qvId->text() : std::string("UNKNOWN")));
  });
  auto store = [&](const std::optional<data::Id>& id, std::vector<data::PowerUpHistoryData>& l) {
    if (!id) return;
    auto p = match->getPlayerEntry(id);
    if (p && match->isRoundCreated(*p, round)) match->setPowerUpHistory(round, *p, std::move(l));
  };
  store(match->player1, first);
  store(match->player2, second);
}

void Requests::saveAttempt(const data::MatchPtr& match, const data::PlayerPtr& player, int attempt,
                           const std::string& hunted, const std::string& guess, Callback cb, FailCallback fail) {
  App* app = &app_;
  int last = app_.constants().maxAttempts;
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
                                  auto it = j.find("i");
                                  if (it == j.end() || !it->is_number_integer() ||
                                      (it->is_number_integer() && it->get<std::int64_t>() < 0))
                                    throw MalformedAnswer("no whole i of 0 or more");
                                  std::int64_t tokens = it->get<std::int64_t>();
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
                                           app->playerData().localPlayer1()->updateServerData(j);
                                         }),
                                 std::move(fail));
}

void Requests::checkFacebookLink(std::function<void(bool)> cb) {
  app_.client().checkFacebookLink([cb = std::move(cb)](const ServerAnswer& a) {
    if (cb) cb(a.status == 827);
  });
}

void Requests::linkWithFacebook(Ok ok, FailCallback fail) { app_.client().linkWithFacebook(std::move(ok), std::move(fail)); }

void Requests::sendNudge(const data::MatchPtr& match, Ok cb) { app_.client().sendNudge(match, std::move(cb)); }

// --- static content

void Requests::getKestrunConfigFile(std::function<void(const std::string& body)> cb, FailCallback fail) {
  app_.client().getKestrunConfigFile(
      [cb = std::move(cb)](const ServerAnswer& a) {
        if (cb) cb(a.response);
      },
      std::move(fail));
}

void Requests::getAboutPage(Ok ok, FailCallback fail) { app_.client().getAboutPage(std::move(ok), std::move(fail)); }

void Requests::getDiscoveryInfo(Ok ok, FailCallback fail) {
  app_.client().getDiscoveryInfo(std::move(ok), std::move(fail));
}

void Requests::getDictionary(const std::string& directory, const std::string& fileName,
                             std::function<void()> completion, std::function<void()> failed) {
  App* app = &app_;
  std::string path = (std::filesystem::path(directory) / fileName).string();
  RequestInfo info = infoOf("1721", "getDictionary");
  auto notice = [failed] {
    if (failed) failed();
  };
  app_.client().getDictionary(
      directory, fileName,
      [app, path, info, completion, notice](const ServerAnswer& a) {
        std::error_code ec;
        auto size = std::filesystem::file_size(path, ec);
        // A success status that saved no file (827, 828) has not delivered the list.
        if (ec || a.response != path) {
          notice();
          app->networkErrorManager().onHighLevelError(a, info);
          return;
        }
        if (size > AnswerDecoder::maxDownloadBytes) {
          std::filesystem::remove(path, ec);
          notice();
          app->networkErrorManager().onMalformedAnswer(a, info, "download over the size cap");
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

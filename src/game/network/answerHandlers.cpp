/*
 * Turns decoded game-server answers into changes of the match and player model, and sorts answers
 * into successes, failures and ones to send again. A list reader takes its list from the answer
 * before it touches the model, then builds the records one by one. Where a skip callback is
 * passed, a record the model refuses costs only itself, while mergeRounds gives up as a whole.
 * Work that needs the full list, such as sorting, counting pending matches or storing grouped
 * attempts, comes after the loop.
 */
#include "network/answerHandlers.h"

#include <cctype>
#include <map>
#include <type_traits>
#include <vector>

#include "data/attemptData.h"
#include "data/powerUpHistoryData.h"
#include "data/roundData.h"
#include "network/answerDecoder.h"

namespace game::answers {

namespace {

// Runs `fn` for each element of a list answer; a refused record is skipped.
template <class List, class Fn>
void eachElement(const List& list, const char* what, const SkipFn& skip, Fn&& fn) {
  // Only InvalidServerData is caught. Any other exception leaves the loop and ends the merge, with
  // the elements before it already handled.
  auto one = [&](const auto& e) {
    try {
      fn(e);
    } catch (const data::InvalidServerData& err) {
      if (skip) skip(what, err.what());
    }
  };
  // A view has its own way of walking its elements, a Json is a plain range. The choice is made at
  // compile time, so the branch that does not fit the type is not instantiated.
  if constexpr (std::is_same_v<List, data::JsonView>) {
    list.forEachElement(one);
  } else {
    for (const auto& e : list) one(e);
  }
}

// A secret the client sends back in a header: printable ASCII, of a sane length.
bool isHeaderSecret(const engine::Json& answer, const char* key) {
  // The limit is inclusive: 1024 characters pass, 1025 do not.
  constexpr std::size_t maxLength = 1024;
  auto it = answer.find(key);
  if (it == answer.end() || !it->is_string()) return false;
  const auto& text = it->get_ref<const std::string&>();
  if (text.empty() || text.size() > maxLength) return false;
  // Space (0x20) to tilde (0x7e) passes. Control characters, DEL (0x7f) and each byte of a
  // multi-byte UTF-8 character are refused.
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

}  // namespace

// --- status classes

bool isSuccessStatus(int status) { return status == 200 || status == 204 || status == 827 || status == 828; }

// The texts are searched for anywhere in the answer, with exact case, so a message with more words
// around one of them still counts.
bool isRetryableTransportText(const std::string& text) {
  for (const char* t : {"timed out", "Could not connect to the server.", "The Internet connection appears to be offline",
                        "A server with the specified hostname could not be found."})
    if (text.find(t) != std::string::npos) return true;
  return false;
}

// The answers that are retried on any network come first. An empty 200 has to be caught there,
// because the success rule further down would take it as final.
bool isRetryable(const ServerAnswer& a, bool reachable, bool beforeFirstPoll) {
  if (a.isError && isRetryableTransportText(a.response)) return true;
  if (!a.isError && (a.status == 825 || a.status == 500)) return true;
  if (!a.isError && a.status == 200 && a.response.empty()) return true;
  // While the network is down every failure is retried. A success is final: sending it again
  // would apply it twice on the server (a saved attempt stored twice).
  bool success = !a.isError && isSuccessStatus(a.status);
  // A 404 with the network down is retried, with the network up it is not. Before the first poll
  // `reachable` has no say yet, so the same 404 is not retried then either.
  return !success && !reachable && !beforeFirstPoll;
}

// --- the connect answer

data::Id playerIdOf(const engine::Json& object) {
  // The number is taken only to check the id: one that has no number or is below 0 is refused, 0
  // passes. The caller gets the id itself, not the number.
  auto id = data::Id::fromJson(data::field(object, "qvid"));
  auto number = id ? id->number() : std::nullopt;
  if (!number || *number < 0) throw MalformedAnswer("no qvid");
  return *id;
}

ConnectAnswer readConnectAnswer(std::string_view body) {
  ConnectAnswer out;
  out.object = AnswerDecoder::decodeObject(body);
  // Called for its exception alone; the id stays in the object for whoever applies it.
  playerIdOf(out.object);
  // Both go out in every later request's headers: a CR or LF would start a header of its own.
  if (!isHeaderSecret(out.object, "doublelogintoken")) throw MalformedAnswer("no doublelogintoken");
  if (!isHeaderSecret(out.object, "password")) throw MalformedAnswer("no password");
  // The checks above have shown both members to be strings, so these reads can neither add a null
  // member nor fail on the type.
  out.token = out.object["doublelogintoken"].get<std::string>();
  out.password = out.object["password"].get<std::string>();
  return out;
}

// "2.10.3" gives 2, 10, 3 and "4.1" gives 4, 1, 0, since numbers not found stay 0. Any single
// character separates, so "1.2b3" gives 1, 2, 3, but two in a row end the reading: "1..2" gives 1,
// 0, 0.
std::optional<std::array<long, 3>> versionNumbers(const std::string& text) {
  std::array<long, 3> out{0, 0, 0};
  std::size_t i = 0;
  int found = 0;
  while (found < 3 && i < text.size()) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      if (found == 0) return std::nullopt;
      break;
    }
    long n = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      n = n * 10 + (text[i] - '0');
      // One number above 1000000000 makes the whole text count as no version, even when the
      // numbers before it were fine.
      if (n > 1000000000) return std::nullopt;
      ++i;
    }
    out[static_cast<std::size_t>(found++)] = n;
    if (i >= text.size()) break;
    ++i;  // the one separating character
  }
  if (found == 0) return std::nullopt;
  return out;
}

// --- list answers

ActiveGames mergeActiveGames(const data::JsonView& answer, data::MatchDataModule& md, const data::PlayerData& local,
                             const data::PlayerData& player, const SkipFn& skip) {
  using G = data::GameObject;
  // Both lists are taken before any match changes, so an answer refused here leaves the model as
  // it was.
  const auto games = AnswerDecoder::listOf(answer, "games");
  const auto pending = AnswerDecoder::listOf(answer, "pendingids");
  ActiveGames out;
  out.pendingIds = pending;
  eachElement(games, "game", skip, [&](const data::JsonView& view) {
    const G g(view);
    auto id = data::idOf(g[G::gameid]);
    auto next = data::idOf(g[G::nextqvid]);
    // Counted from the answer for the local player, whether the match is new or already held;
    // `player` only matters for the sorting at the end.
    if (next && local.kavoData.qvId && *next == *local.kavoData.qvId) ++out.badge;
    if (id)
      if (auto held = md.getActiveMatch(*id)) {
        // A match already held is updated in place, so the other holders of the pointer see the
        // change. The return leaves only this element's lambda.
        md.modifyFromServer(g, *held);
        return;
      }
    // A game that gives no match or an invalid one is dropped without a call to `skip`, which
    // hears only of thrown refusals.
    auto m = md.createFromTable(g);
    if (m && m->isValid()) md.insertActiveMatch(m);
  });
  md.setNbPendingMatches(static_cast<int>(pending.size()));
  md.sortActives(player);
  return out;
}

void mergeCompletedGames(const data::JsonView& answer, data::MatchDataModule& md, const data::PlayerData& player,
                         const SkipFn& skip) {
  using G = data::GameObject;
  const auto games = AnswerDecoder::listOf(answer, "games");
  eachElement(games, "game", skip, [&](const data::JsonView& view) {
    const G g(view);
    auto id = data::idOf(g[G::gameid]);
    if (id)
      if (auto held = md.getCompletedMatch(*id)) {
        md.modifyFromServer(g, *held);
        return;
      }
    auto m = md.createFromTable(g);
    if (m && m->isValid()) {
      md.insertCompletedMatch(m);
      // A newly completed match leaves the active ones here; otherwise the same game would stand
      // in both lists.
      md.removeActiveMatch(*m->id);
    }
  });
  md.sortCompleted(player);
}

std::size_t mergePlayingFriends(const data::JsonView& answer, data::PlayerDataModule& pd, const SkipFn& skip) {
  // The order fixes the indexes used below: v[0] is facebookid, v[1] is name, v[2] is qvid. Change
  // them together.
  static constexpr std::array<std::string_view, 3> keys{"facebookid", "name", "qvid"};
  const auto list = AnswerDecoder::listOf(answer, "credentials");
  eachElement(list, "credential", skip, [&](const data::JsonView& c) {
    const auto v = data::membersOf(c, keys);
    auto id = data::idOf(v[2]);
    if (!id) throw data::InvalidServerData("credential without qvid");
    auto name = data::textOf(v[1]);
    auto fbId = data::textOf(v[0]);
    if ((!name || name->empty()) && fbId) name = pd.getFriendName(*fbId);
    auto p = pd.getRegPlayer(*id);
    bool fresh = !p;
    if (fresh) p = pd.create(*id, fbId, name);
    p->updateServerData(c);
    // The update takes the credential's empty name: the one found in the friend lists stays.
    if (name && !name->empty()) p->setName(name);
    // A new player is registered last, so one whose update throws is skipped without having been
    // registered here.
    if (fresh) pd.registerPlayer(p);
  });
  // Skipped credentials count as well.
  return list.size();
}

void mergeRounds(const data::JsonView& answer, data::MatchData& match) {
  const auto list = AnswerDecoder::listOf(answer, "rounds");
  // Filled completely before the match is touched: a refused round throws out of the loop, and the
  // match keeps the rounds it had.
  std::vector<data::RoundPtr> rounds;
  rounds.reserve(list.size());
  list.forEachElement([&](const data::JsonView& r) { rounds.push_back(data::RoundData::createFromServerData(match.id, r)); });
  match.setRounds(rounds);
}

void mergeAttempts(const engine::Json& answer, data::MatchData& match, const data::PlayerData& player,
                   const SkipFn& skip) {
  const auto& list = AnswerDecoder::listOf(answer, "attempts");
  // Grouped by round first, so that each round's attempts are set in a single call wherever they
  // stand in the answer.
  std::map<int, std::vector<data::AttemptData>> groups;
  eachElement(list, "attempt", skip, [&](const engine::Json& e) {
    auto a = data::AttemptData::createFromServerData(match.id, player.kavoData.qvId, e);
    if (!a.roundId) throw data::InvalidServerData("attempt without roundid");
    groups[*a.roundId].push_back(std::move(a));
  });
  // Without a played first round nothing is stored, though refused attempts have been reported by
  // then.
  if (!match.hasPlayerPlayedRound(player, 1)) return;
  for (auto& [round, group] : groups)
    if (match.hasPlayerPlayedRound(player, round)) match.setAttempts(round, player, group);
}

void mergeHistory(const engine::Json& answer, data::MatchData& match, int round, const SkipFn& skip) {
  const auto& list = AnswerDecoder::listOf(answer, "powerups");
  std::vector<data::PowerUpHistoryData> first, second;
  eachElement(list, "power-up use", skip, [&](const engine::Json& e) {
    auto h = data::PowerUpHistoryData::createFromServerData(e);
    // The test of h.qvId is needed because two empty optionals compare equal: an entry without a
    // player would otherwise go to a match side that has no id yet.
    if (h.qvId && h.qvId == match.player1) first.push_back(std::move(h));
    else if (h.qvId && h.qvId == match.player2) second.push_back(std::move(h));
    else
      throw data::InvalidServerData("History entry is assigned to unknow player: " +
                                    (h.qvId ? h.qvId->text() : std::string("UNKNOWN")));
  });
  // An empty list is stored too. A side is passed over when it has no id, no entry in the match or
  // no such round created.
  auto store = [&](const std::optional<data::Id>& id, std::vector<data::PowerUpHistoryData>& l) {
    if (!id) return;
    auto p = match.getPlayerEntry(id);
    if (p && match.isRoundCreated(*p, round)) match.setPowerUpHistory(round, *p, std::move(l));
  };
  store(match.player1, first);
  store(match.player2, second);
}

// Accepts 0 and 3; refuses -1, the text "3" and 3.0, which JSON holds as a floating-point number.
std::int64_t awardedTokens(const engine::Json& answer) {
  auto it = answer.find("i");
  if (it == answer.end() || !it->is_number_integer() || it->get<std::int64_t>() < 0)
    throw MalformedAnswer("no whole i of 0 or more");
  return it->get<std::int64_t>();
}

}  // namespace game::answers

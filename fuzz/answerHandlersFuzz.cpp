// Any status and body through the client's answer handlers: the queue's status classes, the
// guarded decode, the connect answer's checks and every merge of a list or one-record answer
// into a model that already holds a match, so both the new and the known paths run.
// An input is "STATUS[FLAGS]\nBODY" (flags: E a transport failure, U the network unreachable,
// F before the first poll), or a bare body answered 200. Only MalformedAnswer and the model's
// InvalidServerData may come out of a handler: anything else would reach the crash hook.
// The list answers' fast decode must make exactly the records the DOM decode makes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "engine/clock.h"
#include "network/answerDecoder.h"
#include "network/answerHandlers.h"
#include "game/network/listAnswerCases.h"

namespace data = game::data;
namespace answers = game::answers;
using engine::Json;

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

struct Input {
  game::ServerAnswer answer;
  bool reachable = true;
  bool beforeFirstPoll = false;
};

Input split(const std::string& text) {
  Input in;
  in.answer.status = 200;
  in.answer.response = text;
  std::size_t nl = text.find('\n');
  if (nl == std::string::npos || nl == 0 || nl > 8) return in;
  std::size_t i = 0;
  int status = 0;
  for (; i < nl && text[i] >= '0' && text[i] <= '9'; ++i) status = status * 10 + (text[i] - '0');
  if (i == 0) return in;
  for (; i < nl; ++i) {
    if (text[i] == 'E') in.answer.isError = true;
    else if (text[i] == 'U') in.reachable = false;
    else if (text[i] == 'F') in.beforeFirstPoll = true;
    else return in;
  }
  in.answer.status = in.answer.isError ? 0 : status;
  in.answer.response = text.substr(nl + 1);
  return in;
}

void checkStatusClasses(const Input& in) {
  const auto& a = in.answer;
  bool retry = answers::isRetryable(a, in.reachable, in.beforeFirstPoll);
  bool success = !a.isError && answers::isSuccessStatus(a.status);
  // A success is never sent again, but for the empty 200.
  if (success && !(a.status == 200 && a.response.empty())) require(!retry);
  if (a.isError && answers::isRetryableTransportText(a.response)) require(retry);
  if (!a.isError && (a.status == 500 || a.status == 825)) require(retry);
}

const Json& knownGame() {
  static const Json g = Json::parse(R"({"gameid": 77, "qvid": 1000, "fqvid": 1001, "nextqvid": 1000,
    "currentround": 1, "name": "Duel", "forfeit": false, "forfeitqvid": 0, "lastupdate": 1700000000500,
    "randompopup": false, "israndom": true, "scoreqvid": 0, "scorefqvid": 0,
    "scoringchart": [{"turnindex": 0, "attempt1": 300, "word": 100}, {"turnindex": 1, "attempt1": 300, "word": 100},
                     {"turnindex": 2, "attempt1": 300, "word": 100}],
    "onepowerupcost": 5, "twopowerupcost": 10, "threepowerupcost": 15})");
  return g;
}

const Json& knownRounds() {
  static const Json r = Json::parse(R"({"rounds": [{"roundid": 0, "qvid": 1000, "score": 0, "attemptcounter": 0,
    "currentattempt": 0, "huntedwordindex": 0, "words": [{"word": "LATER", "hint": "SOON"}], "poweruplist": [],
    "yellowletter": [1]}]})");
  return r;
}

template <class Fn>
void guarded(Fn&& fn) {
  try {
    fn();
  } catch (const game::MalformedAnswer&) {
  } catch (const data::InvalidServerData&) {
  }
}

// A match the answer brought in is whole; a held one is refreshed in place and may not be.
void checkNewActives(const data::MatchDataModule& matches, const data::MatchPtr& held) {
  for (const auto& [pos, m] : matches.activeMatchesIter()) require(m && (m == held || m->isValid()));
}

// A match that moved to the completed list has left the active one.
void checkMoved(const data::MatchDataModule& matches) {
  for (const auto& [pos, m] : matches.completedMatchesIter()) require(m && m->id && !matches.getActiveMatch(*m->id));
}

void mergeAll(const Json& j) {
  engine::VirtualClock clock;
  data::PlayerDataModule players([](const std::string& key, const std::vector<std::string>&) { return key; });
  data::MatchDataModule matches([&]() -> data::PlayerDataModule& { return players; }, clock);
  const auto& local = players.localPlayer1();
  local->updateServerData(Json{{"qvid", 1000}, {"name", "Me"}, {"tokens", 20}});
  local->facebookData.playingFriends = {{"fb1", "Friend", true}};
  auto held = matches.createFromTable(knownGame());
  require(held && held->isValid());
  matches.insertActiveMatch(held);
  answers::mergeRounds(knownRounds(), *held);
  std::size_t skipped = 0;
  answers::SkipFn skip = [&](const char*, const std::string&) { ++skipped; };

  for (int pass = 0; pass < 2; ++pass) {  // new, then known
    guarded([&] {
      auto out = answers::mergeActiveGames(j, matches, *local, *local, skip);
      require(out.pendingIds.isArray() && out.badge >= 0 && static_cast<std::size_t>(out.badge) <= j["games"].size());
      require(matches.getNbPendingMatches() == static_cast<int>(out.pendingIds.size()));
    });
    if (pass == 0) checkNewActives(matches, held);
  }
  guarded([&] { answers::mergeCompletedGames(j, matches, *local, skip); });
  checkMoved(matches);
  guarded([&] { require(answers::mergePlayingFriends(j, players, skip) == j["credentials"].size()); });
  guarded([&] { answers::mergeAttempts(j, *held, *local, skip); });
  for (int round = 0; round <= 4; ++round) guarded([&] { answers::mergeHistory(j, *held, round, skip); });
  guarded([&] { require(answers::awardedTokens(j) >= 0); });
  guarded([&] { answers::mergeRounds(j, *held); });
  (void)held->isValid();
  (void)held->getCurrentWords(*local);
  (void)held->getPlayerScore(*local);
  matches.clean();
  players.clean();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  Input in = split(std::string(reinterpret_cast<const char*>(bytes), size));
  checkStatusClasses(in);
  const std::string& body = in.answer.response;
  guarded([&] {
    auto c = answers::readConnectAnswer(body);
    require(!c.token.empty() && !c.password.empty());
    for (const std::string* s : {&c.token, &c.password})
      for (unsigned char ch : *s) require(ch >= 0x20 && ch < 0x7f);
    if (auto it = c.object.find("currentversion"); it != c.object.end() && it->is_string())
      (void)answers::versionNumbers(it->get<std::string>());
  });
  (void)answers::versionNumbers(body.substr(0, 64));
  static game::AnswerDocument fast;  // kept between inputs, as the handlers keep theirs
  const std::string viaDom = list_answers::recordsOf(body, [](const std::string& b, const auto& run) {
    Json dom = game::AnswerDecoder::decodeObject(b);
    run(data::JsonView(dom));
  });
  const std::string viaFast =
      list_answers::recordsOf(body, [](const std::string& b, const auto& run) { run(fast.decodeObject(b)); });
  require(viaDom == viaFast);
  Json j;
  try {
    j = game::AnswerDecoder::decodeObject(body);
  } catch (const game::MalformedAnswer&) {
    return 0;
  }
  require(j.is_object());
  mergeAll(j);
  return 0;
}

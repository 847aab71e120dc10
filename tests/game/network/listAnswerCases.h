/*
 * Turns a fixed set of JSON bodies, whole and broken, into text that shows what the list merges
 * did with them. cases() builds the bodies and allRecords() runs each through recordsOf(), which
 * passes it to a decoder supplied by the caller, merges the decoded answer into player and match
 * data, and prints the outcome with the text helpers. Each body gets its own clock, players and
 * matches, so no case affects another. Changing a case or a print format changes the text, and
 * with it the match to any stored copy.
 */
#pragma once
// Varied list answers (actives, completed, rounds, friends) and a full text of every record
// the handlers make of them, so that two decodes of the same answers can be compared record
// for record, and with the records the DOM decode made (listAnswers.records).
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "engine/clock.h"
#include "network/answerDecoder.h"
#include "network/answerHandlers.h"

namespace list_answers {

namespace data = game::data;
using data::Json;

// The name becomes the heading in the text; the body goes to the decoder byte for byte, valid JSON
// or not.
struct Case {
  std::string name;
  std::string body;
};

// A game between player 1 and player 1000 + id: id 77 gives "gameid": 77, "fqvid": 1077 and
// "friendfacebookid": "fb77". The three chart entries carry six attempts, two and none, so missing
// attempts are met even in a whole game. `extra` goes in just before the closing brace and must
// bring its own leading comma.
inline std::string fullGame(int id, const std::string& extra = "") {
  return R"({"currentround": 1, "facebookid": "fb1", "forfeit": false, "forfeitqvid": 0, "fqvid": )" +
         std::to_string(1000 + id) + R"(, "friendfacebookid": "fb)" + std::to_string(id) + R"(", "gameid": )" +
         std::to_string(id) + R"(, "israndom": true, "lastupdate": 1700000000500, "name": "Duel )" +
         std::to_string(id) + R"(", "nextqvid": 1, "onepowerupcost": 10, "qvid": 1, "randompopup": false,
    "scorefqvid": 20, "scoreqvid": 10,
    "scoringchart": [{"attempt1": 300, "attempt2": 250, "attempt3": 200, "attempt4": 150, "attempt5": 100,
                      "attempt6": 50, "turnindex": 0, "word": 100},
                     {"attempt1": 30, "attempt2": 25, "turnindex": 1, "word": 200}, {"word": 300}],
    "threepowerupcost": 30, "twopowerupcost": 20)" +
         extra + "}";
}

// As in fullGame, `extra` is pasted in as it is, so a non-empty one starts with a comma.
inline std::string fullRound(int qvid, int round, const std::string& extra = "") {
  return R"({"attemptcounter": 1, "currentattempt": 4, "huntedwordindex": 1, "poweruplist": [{"charge": 1, "typeid": 0},
    {"charge": 3, "typeid": 2}], "qvid": )" +
         std::to_string(qvid) + R"(, "roundid": )" + std::to_string(round) +
         R"(, "score": 120, "words": [{"hint": "not now", "word": "LATER"}, {"hint": "a bird", "word": "CRANE"}],
    "yellowletter": [1, 3])" +
         extra + "}";
}

// Each answer holds games, pending ids, rounds and credentials, so that every merge reads it.
inline std::string answer(const std::string& games, const std::string& rounds = "[]",
                          const std::string& credentials = "[]", const std::string& pending = "[1, 2]") {
  // The parts are pasted in as raw JSON without a check, which lets a case put null or an object
  // where a list belongs.
  return R"({"games": )" + games + R"(, "pendingids": )" + pending + R"(, "rounds": )" + rounds +
         R"(, "credentials": )" + credentials + "}";
}

// nested(3) gives "[[[]]]". Inside a game it sits below the answer, the games list and the game,
// so nested(62) makes 65 levels in all and nested(63) makes 66, the two sides of the depth limit.
inline std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

inline std::vector<Case> cases() {
  // Named because the truncation cases further down cut this same text. It holds two games, three
  // rounds and one credential.
  const std::string good = answer("[" + fullGame(77) + ", " + fullGame(78) + "]",
                                  "[" + fullRound(1, 0) + ", " + fullRound(1001, 0) + ", " + fullRound(1, 1) + "]",
                                  R"([{"qvid": 1001, "name": "Ann", "facebookid": "fb77", "tokens": 5}])");
  // Bodies with JSON escapes are raw literals, so that the decoder has to resolve them; bodies
  // with stray bytes are ordinary literals, so that the bytes themselves arrive. In "missing
  // keys", replace(1, 19, "") drops the 19 characters of the "currentround" pair with its comma
  // and space, so a new first key in fullGame needs a new count.
  std::vector<Case> out = {
      {"whole", good},
      {"empty lists", answer("[]")},
      {"missing keys", answer("[" + fullGame(79).replace(1, 19, "") + R"(, {"gameid": 80, "qvid": 1})" + "]",
                              R"([{"qvid": 1}, {"roundid": 0}, {}])", R"([{"name": "no id"}, {}])")},
      {"wrong types", answer(R"([{"gameid": true, "qvid": "1", "fqvid": "x7", "nextqvid": 1.0, "currentround": "2",
          "name": {"a": 1}, "lastupdate": "1700000000000", "forfeit": "false", "forfeitqvid": [], "randompopup": 1,
          "israndom": null, "scoreqvid": "10", "scorefqvid": 2.5, "scoringchart": {"word": 1},
          "onepowerupcost": "5", "twopowerupcost": 6, "threepowerupcost": 7.0},
          {"gameid": "81", "qvid": 1, "fqvid": 1081, "nextqvid": "1081", "currentround": 2.0, "name": 42,
          "lastupdate": "12.5e3", "scoringchart": [1, "x", null, {"attempt1": "3", "attempt2": true, "word": "9"}]}])",
                              R"([{"qvid": "1", "roundid": "1", "score": "12", "attemptcounter": 1.0, "words": [{"word": 5, "hint": 6}],
          "poweruplist": [1, {"typeid": "2", "charge": "3"}], "yellowletter": [1, "2", 3.0]},
          {"qvid": 1001, "roundid": 2, "words": [{"hint": "h"}], "yellowletter": [1, "x"], "poweruplist": {}}])",
                              R"([{"qvid": "1002", "name": 7, "facebookid": 99, "tokens": "8", "adsremoved": "yes"}])")},
      {"nulls", answer(R"([{"gameid": null, "qvid": null}, null, {"gameid": 82, "qvid": 1, "fqvid": 1082, "nextqvid": 1,
          "currentround": 0, "name": "N", "forfeit": null, "forfeitqvid": null, "lastupdate": null, "scoringchart": null,
          "onepowerupcost": null, "twopowerupcost": 1, "threepowerupcost": 1}])",
                       R"([null, {"qvid": 1, "roundid": 0, "words": null, "poweruplist": null, "yellowletter": null}])",
                       R"([null, {"qvid": 1003, "name": null}])", "[null]")},
      {"huge numbers", answer(R"([{"gameid": 18446744073709551615, "qvid": 1, "fqvid": 9007199254740993, "nextqvid": -9223372036854775808,
          "currentround": 1073741823, "name": "H", "lastupdate": 1.7976931348623157e308, "scoreqvid": 9007199254740992,
          "scorefqvid": 9007199254740993, "onepowerupcost": -9007199254740992, "twopowerupcost": 1e15, "threepowerupcost": 1e-300,
          "scoringchart": [{"attempt1": 4294967296, "word": -0}]},
          {"gameid": 83, "qvid": 1, "fqvid": 1083, "nextqvid": 1, "currentround": 1073741824, "name": "I", "lastupdate": -0.0}])",
                              R"([{"qvid": 1, "roundid": 2147483647, "score": 18446744073709551615, "currentattempt": -1073741824}])")},
      {"beyond 64 bits", answer(R"([{"gameid": 18446744073709551616, "qvid": 1, "fqvid": -9223372036854775809, "nextqvid": 1,
          "currentround": 0, "name": "B", "lastupdate": 123456789012345678901234567890}])")},
      {"beyond double range", answer(R"([{"gameid": 84, "lastupdate": 1e400}])")},
      {"tiny reals", answer(R"([{"gameid": 85, "qvid": 1, "fqvid": 1085, "nextqvid": 1, "currentround": 0, "name": "T",
          "lastupdate": 1e-400, "forfeitqvid": 5e-324}])")},
      {"deep but within", answer("[" + fullGame(86, R"(, "extra": )" + nested(62)) + "]")},
      {"one level too deep", answer("[" + fullGame(87, R"(, "extra": )" + nested(63)) + "]")},
      {"duplicate keys", R"({"games": [], "games": [{"gameid": 1, "gameid": 88, "qvid": 1, "fqvid": 1088, "nextqvid": 1,
          "currentround": 0, "name": "first", "name": "second", "lastupdate": 5, "lastupdate": null,
          "scoringchart": [{"word": 1, "word": 2, "attempt1": 7, "attempt1": 8}], "forfeit": true, "forfeit": false}],
          "pendingids": [1], "pendingids": [1, 2, 3], "rounds": [{"qvid": 1, "qvid": 1088, "roundid": 0,
          "words": [{"word": "A", "word": "B", "hint": "x"}], "yellowletter": [1], "yellowletter": [2]}],
          "credentials": [{"qvid": 1, "qvid": 1004, "name": "a", "name": ""}]})"},
      {"unicode escapes", answer(R"([{"gameid": 89, "qvid": 1, "fqvid": 1089, "nextqvid": 1, "currentround": 0,
          "name": "\u00e9t\u00e9 \ud83d\ude00 \"q\" \\ \/ \b\f\n\r\t \u0000end", "facebookid": "fb\u0031",
          "friendfacebookid": "\u65e5\u672c"}])",
                                 R"([{"qvid": 1, "roundid": 0, "words": [{"word": "\u00c9T\u00c9", "hint": "\u2603"}]}])",
                                 R"([{"qvid": 1005, "name": "J\u00f8rn"}])")},
      {"raw utf-8", answer(R"([{"gameid": 90, "qvid": 1, "fqvid": 1090, "nextqvid": 1, "currentround": 0, "name": "Zoë 日本 😀"}])")},
      {"lone surrogate", answer(R"([{"gameid": 91, "name": "\ud800"}])")},
      {"invalid utf-8", answer("[{\"gameid\": 92, \"name\": \"\xff\xfe\"}]")},
      {"control character", answer("[{\"gameid\": 93, \"name\": \"a\tb\"}]")},
      {"byte-order mark", "\xEF\xBB\xBF" + answer("[" + fullGame(94) + "]")},
      {"not an object", "[" + fullGame(95) + "]"},
      {"a string", "\"games\""},
      {"empty body", ""},
      {"spaces only", "   \n"},
      {"trailing text", answer("[]") + " x"},
      {"two values", answer("[]") + answer("[]")},
      {"games not a list", answer(R"({"gameid": 96})")},
      {"no pending ids", R"({"games": [], "rounds": [], "credentials": []})"},
      {"pending not a list", answer("[]", "[]", "[]", "null")},
      {"lists absent", "{}"},
      {"elements not objects", answer("[1, \"x\", [], true]", "[1, [], \"r\"]", "[2, \"c\"]")},
      {"odd numbers", answer(R"([{"gameid": -0, "qvid": 1.0, "fqvid": 1e3, "nextqvid": 1E0, "currentround": 0.0,
          "name": "O", "lastupdate": 2.5, "forfeitqvid": -5, "scoreqvid": -1, "scorefqvid": 1.5},
          {"gameid": 5.5, "qvid": 1, "fqvid": 2, "nextqvid": 1, "currentround": 0, "name": "P"}])")},
      {"string numbers", answer(R"([{"gameid": "97", "qvid": "1", "fqvid": "+1097", "nextqvid": " 1", "currentround": "-1",
          "name": "S", "lastupdate": "inf", "scoreqvid": "0x10", "scorefqvid": "1e2", "onepowerupcost": "+3",
          "twopowerupcost": "", "threepowerupcost": "9007199254740993"},
          {"gameid": 98, "qvid": 1, "fqvid": 1098, "nextqvid": 1, "currentround": 0, "name": "", "lastupdate": " 1e3"}])")},
      {"leading zeros", answer(R"([{"gameid": 01}])")},
      {"trailing comma", answer(R"([{"gameid": 99},])")},
  };
  // Truncated bodies: every cut of a whole answer is refused.
  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{10}, good.size() / 3, good.size() / 2,
                          good.size() - 2, good.size() - 1})
    out.push_back({"truncated at " + std::to_string(cut), good.substr(0, cut)});
  // 4u << 20 is 4194304, so the padding alone takes 4 MiB and the game around it carries the body
  // past that.
  out.push_back({"over the size cap", answer("[" + fullGame(100, R"(, "pad": ")" + std::string(4u << 20, 'x') + "\"") + "]")});
  return out;
}

// --- the text of every record

template <class T>
std::string opt(const std::optional<T>& v) {
  if (!v) return "-";
  std::ostringstream s;
  // Seventeen significant digits are enough to tell any two doubles apart; the default of six
  // would print 1700000000500 and 1700000000501 alike.
  s.precision(17);
  s << *v;
  return s.str();
}
// These overloads win over the template for their types, and their marks keep kinds apart: #5 is
// an id, '5' a string and 5 a number. They have to stand before list(), whose calls would
// otherwise settle on the template, because argument-dependent lookup does not search this
// namespace.
inline std::string opt(const std::optional<data::Id>& v) { return v ? "#" + v->text() : "-"; }
inline std::string opt(const std::optional<std::string>& v) { return v ? "'" + *v + "'" : "-"; }
inline std::string opt(const std::optional<bool>& v) { return v ? (*v ? "true" : "false") : "-"; }

template <class T>
std::string list(const std::vector<T>& v) {
  std::string s = "[";
  // Each element is wrapped in an optional to reach the opt() overload of its type, and is
  // followed by a comma: the numbers 1 and 3 give "[1,3,]".
  for (const auto& e : v) s += opt(std::optional<T>(e)) + ",";
  return s + "]";
}
template <class T>
std::string list(const std::optional<std::vector<T>>& v) {
  // An unset list prints as a dash, an empty one as "[]", so the two stay distinct.
  return v ? list(*v) : "-";
}

inline std::string roundText(const data::RoundData& r) {
  std::string s = "  round m=" + opt(r.mId) + " p=" + opt(r.qvId) + " r=" + opt(r.roundId) + " score=" + opt(r.score) +
                  " cur=" + opt(r.currentAttempt) + " word=" + opt(r.wordAttempt) + " hunted=" + opt(r.huntedWordIndex) +
                  " words=" + list(r.words) + " clues=" + list(r.clues) + " yellow=" + list(r._yellowLetters) + " slots=";
  // An unset power-up list ends the line with a dash; an empty one leaves nothing after "slots=".
  if (!r._powerUpList) return s + "-\n";
  for (const auto& p : *r._powerUpList) s += opt(p.type) + "/" + opt(p.usesLeft) + ",";
  return s + "\n";
}

inline std::string matchText(const data::MatchData& m) {
  std::string s = "match id=" + opt(m.id) + " name=" + opt(m.name) + " p1=" + opt(m.player1) + " p2=" + opt(m.player2) +
                  " next=" + opt(m.nextPlayer) + " round=" + opt(m.currentRound) + " update=" + opt(m.lastUpdate) +
                  " forfeit=" + opt(m.isForfeit) + " forfeiter=" + opt(m.forfeitqvid) + " popup=" + opt(m.showPopup) +
                  " random=" + opt(m.isRandom) + " fb=" + opt(m.facebookid) + " ffb=" + opt(m.friendfacebookid) +
                  " entries=";
  // A question mark after an id means that the match has an entry for that player but no player
  // data behind it.
  for (const auto& [id, p] : m.playerEntries) s += id.text() + (p ? "" : "?") + ",";
  s += " final=";
  if (m.finalScores)
    for (const auto& [id, n] : *m.finalScores) s += id.text() + ":" + std::to_string(n) + ",";
  s += " letters=";
  if (m.letterScores)
    for (const auto& l : *m.letterScores) s += list(l);
  s += " words=" + list(m.wordScores) + " costs=";
  if (m.powerUpCosts)
    for (auto c : *m.powerUpCosts) s += std::to_string(c) + ",";
  s += "\n";
  for (const auto& [round, byPlayer] : m._rounds)
    for (const auto& [id, r] : byPlayer) s += roundText(*r);
  return s;
}

inline std::string playerText(const data::PlayerData& p) {
  return "player id=" + opt(p.kavoData.qvId) + " dev=" + opt(p.kavoData.devId) + " fb=" + opt(p.kavoData.fbId) +
         " tokens=" + opt(p.kavoData.tokens) + " update=" + opt(p.kavoData.lastUpdate) +
         " ads=" + (p.hasAds ? "yes" : "no") + " name=" + opt(p.facebookData.name) + "\n";
}

// Runs one merge, noting the error it ends in.
inline void step(std::string& out, const char* what, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const game::MalformedAnswer& e) {
    out += std::string(what) + ": malformed: " + e.what() + "\n";
  } catch (const data::InvalidServerData& e) {
    out += std::string(what) + ": invalid: " + e.what() + "\n";
  }
}

// Every record the handlers make of `body`: decodeAndRun(body, run) decodes it and hands the
// decoded object to run, which runs the merges (new matches, then the same answer again over
// the matches it made, the completed list, the rounds of a held match, the friends).
template <class DecodeAndRun>
std::string recordsOf(const std::string& body, DecodeAndRun decodeAndRun) {
  // Set to a fixed time and not advanced here, so that times taken from it are the same in each
  // run and two texts can be compared.
  engine::VirtualClock clock{1700000000.75};
  data::PlayerDataModule players([](const std::string& key, const std::vector<std::string>&) { return key; });
  // `players` is reached through a reference, so it has to be declared first and outlive
  // `matches`.
  data::MatchDataModule matches([&]() -> data::PlayerDataModule& { return players; }, clock);
  // Player 1 is the `qvid` that fullGame() writes, which makes the local player a side in those
  // games.
  players.localPlayer1()->updateServerData(Json{{"qvid", 1}, {"name", "Me"}});
  // A match made apart from the answers, with gameid 76, which no case uses. It gives the rounds a
  // target even when a body's games are refused.
  auto held = matches.createFromTable(Json::parse(fullGame(76)));
  std::string out;
  std::vector<std::string> skipped;
  // Collects what the merges leave out and why without stopping them; the reasons are printed
  // last.
  game::answers::SkipFn skip = [&](const char* what, const std::string& why) {
    skipped.push_back(std::string(what) + ": " + why);
  };
  // If decoding throws before it calls the inner function, no merge runs, and the text holds the
  // error followed by the state as set up above.
  step(out, "decode", [&] {
    decodeAndRun(body, [&](const auto& answer) {
      // Each pass has its own step, so the second runs even if the first throws. A merge that
      // throws leaves out its badge line.
      for (int pass = 0; pass < 2; ++pass)
        step(out, "actives", [&] {
          auto a = game::answers::mergeActiveGames(answer, matches, *players.localPlayer1(), *players.localPlayer1(), skip);
          out += "badge " + std::to_string(a.badge) + " pending " + std::to_string(matches.getNbPendingMatches()) + "\n";
        });
      step(out, "completed", [&] {
        game::answers::mergeCompletedGames(answer, matches, *players.localPlayer1(), skip);
      });
      // The rounds carry a player and a round number but no game id, so the caller has to pick the
      // match.
      step(out, "rounds", [&] { game::answers::mergeRounds(answer, *held); });
      step(out, "friends", [&] {
        out += "credentials " + std::to_string(game::answers::mergePlayingFriends(answer, players, skip)) + "\n";
      });
    });
  });
  // Printed whether or not the steps failed, so that changes made before an error are compared
  // too.
  for (const auto& [pos, m] : matches.activeMatchesIter()) out += "active " + matchText(*m);
  for (const auto& [pos, m] : matches.completedMatchesIter()) out += "completed " + matchText(*m);
  out += "held " + matchText(*held);
  for (const auto& [id, p] : players.players()) out += playerText(*p);
  for (const auto& s : skipped) out += "skipped " + s + "\n";
  return out;
}

// The records of every case, in the fixture's form: "== NAME" before each case's text.
template <class DecodeAndRun>
std::string allRecords(DecodeAndRun decodeAndRun) {
  std::string out;
  // recordsOf() sets everything up anew for each body, so cases can be added or reordered without
  // changing the text of the others.
  for (const auto& c : cases()) out += "== " + c.name + "\n" + recordsOf(c.body, decodeAndRun);
  return out;
}

}  // namespace list_answers

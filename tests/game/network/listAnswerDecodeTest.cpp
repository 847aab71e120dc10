// The list answers through both decodes: the fast parser's (what the list handlers use) and
// the DOM parser's must make exactly the records the DOM decode made before the fast one
// existed (listAnswers.records), on every case of the table, the malformed ones included.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "game/network/listAnswerCases.h"

namespace {

using list_answers::Json;
namespace data = game::data;

// The fixture's text of each case, by name.
std::map<std::string, std::string> sections(const std::string& text) {
  std::map<std::string, std::string> out;
  std::istringstream in(text);
  std::string line, name;
  while (std::getline(in, line)) {
    if (line.rfind("== ", 0) == 0) {
      name = line.substr(3);
      out[name];
    } else {
      out[name] += line + "\n";
    }
  }
  return out;
}

std::map<std::string, std::string> expected() {
  std::ifstream in(std::string(TINDRAL_SOURCE_DIR) + "/tests/game/network/listAnswers.records");
  std::stringstream s;
  s << in.rdbuf();
  return sections(s.str());
}

void expectSame(const std::map<std::string, std::string>& want, const std::string& got) {
  auto have = sections(got);
  ASSERT_EQ(have.size(), list_answers::cases().size()) << "case names repeat";
  for (const auto& c : list_answers::cases()) {
    auto it = want.find(c.name);
    ASSERT_NE(it, want.end()) << "no records kept for " << c.name;
    EXPECT_EQ(have[c.name], it->second) << c.name;
  }
}

TEST(ListAnswerDecode, TheFastDecodeMakesTheRecordsTheDomDecodeMade) {
  game::AnswerDocument doc;  // one document for every answer, as the handlers keep it
  expectSame(expected(), list_answers::allRecords([&](const std::string& body, const auto& run) {
    run(doc.decodeObject(body));
  }));
}

TEST(ListAnswerDecode, TheDomDecodeThroughAViewMakesTheSameRecords) {
  expectSame(expected(), list_answers::allRecords([](const std::string& body, const auto& run) {
    Json j = game::AnswerDecoder::decodeObject(body);
    run(data::JsonView(j));
  }));
}

// The reasons of the malformed-answer path are the guarded decode's own, whichever parser
// refused the text first.
TEST(ListAnswerDecode, MalformedAnswersKeepTheirReasons) {
  struct Row {
    std::string body;
    const char* reason;
  };
  const std::vector<Row> rows = {
      {"", "not JSON"},
      {"{\"games\": [", "not JSON"},
      {"[]", "not a JSON object"},
      {"{\"a\": " + list_answers::nested(64) + "}", "nested deeper than 64 levels"},
      {"{\"a\": 1e400}", "not JSON"},
      {std::string(game::AnswerDecoder::maxAnswerBytes + 1, ' '), "body over 4194304 bytes"},
  };
  game::AnswerDocument doc;
  for (const auto& r : rows) {
    try {
      doc.decodeObject(r.body);
      ADD_FAILURE() << "taken: " << r.body.substr(0, 40);
    } catch (const game::MalformedAnswer& e) {
      EXPECT_STREQ(e.what(), r.reason) << r.body.substr(0, 40);
    }
  }
  // 64 levels are taken by both.
  EXPECT_TRUE(doc.decodeObject("{\"a\": " + list_answers::nested(63) + "}").isObject());
}

// A kept document serves a small answer after a large one, and the other way round.
TEST(ListAnswerDecode, OneDocumentServesAnswersOfAnySize) {
  game::AnswerDocument doc;
  std::string large = "{\"games\": [";
  for (int i = 0; i < 3000; ++i) large += (i ? ", " : "") + list_answers::fullGame(i);
  large += "], \"pendingids\": []}";
  for (const std::string* body : {&large, new std::string(R"({"games": [], "pendingids": [7]})"), &large}) {
    auto root = doc.decodeObject(*body);
    auto games = game::AnswerDecoder::listOf(root, "games");
    EXPECT_EQ(games.size(), body == &large ? 3000u : 0u);
    if (body != &large) {
      EXPECT_EQ(game::AnswerDecoder::listOf(root, "pendingids").toJson(), Json::array({7}));
      delete body;
    }
  }
}

// A view turned back into a Json is the value the DOM parser makes of the same text.
TEST(ListAnswerDecode, AFastViewReadsBackAsTheDomValue) {
  const std::string text = R"({"b": [1, -2, 3.5, 18446744073709551615, "x\u00e9", true, null, {}], "a": {"k": [[]]},
    "a": {"k": 2}, "s": "\u0000"})";
  data::FastJsonDocument doc;
  ASSERT_TRUE(doc.parse(text));
  EXPECT_EQ(doc.root().toJson(), Json::parse(text));
  EXPECT_FALSE(doc.parse("{\"a\": 18446744073709551616}"));  // the DOM parser takes it as a real
  EXPECT_FALSE(doc.parse("\xEF\xBB\xBF{}"));
  EXPECT_EQ(doc.root().kind(), data::JsonView::Kind::absent);
}

}  // namespace

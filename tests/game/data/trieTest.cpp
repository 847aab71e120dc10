/*
 * Exercises the word trie through its three ways of being filled: addWord for single words, create
 * or loadFile for a whole file at once, and newAsync for a file read over several frames. Files
 * gives each test its own directory and a log that the sink appends to, so the messages can be
 * checked along with the lookups. The two file loaders differ on case: the immediate one refuses a
 * lower-case line, the spread-out one stores it in upper case.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "data/trie.h"
#include "support/testEngine.h"

namespace data = game::data;

using data::Trie;
using testing_support::TempDir;

namespace {

struct Files {
  TempDir dir;
  std::vector<std::string> log;
  data::LogFn sink() {
    // The returned function keeps a pointer to this object, so a Files must stay in place for as
    // long as a trie may still log through it.
    return [this](const std::string& cat, const std::string& text) { log.push_back(cat + ": " + text); };
  }
  std::string write(const std::string& name, const std::string& content) {
    std::string path = dir.path() + "/" + name;
    // Binary mode keeps the bytes as given; a text stream on Windows would turn each line feed
    // into two characters and spoil the line-end cases.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  bool logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
};

// Builds n different words of six bytes each, line feed included, so word k (from zero) starts at
// k * 6. The first letter changes fastest: i = 1 gives BAAXY and i = 27 gives BBAXY. Words repeat
// only after 26 * 26 * 26 = 17576. Since i starts at 1, a lowerAt of 0 leaves the whole list in
// upper case.
std::string numberedWords(int n, int lowerAt = 0) {
  std::string out;
  for (int i = 1; i <= n; ++i) {
    std::string w = {static_cast<char>('A' + i % 26), static_cast<char>('A' + (i / 26) % 26),
                     static_cast<char>('A' + (i / 676) % 26), 'X', 'Y'};
    if (i == lowerAt)
      for (auto& c : w) c = static_cast<char>(c + 32);
    out += w + "\n";
  }
  return out;
}

}  // namespace

TEST(Trie, FileRules) {
  struct Case {
    const char* what;
    std::string content;
    bool loads;
    const char* badLine;
  };
  const Case cases[] = {
      {"two words", "LATER\nCRANE\n", true, nullptr},
      {"no final line feed", "LATER\nCRANE", true, nullptr},
      {"empty file", "", false, nullptr},
      {"carriage returns", "LATER\r\nCRANE\r\n", false, "LATER\r"},
      {"blank line", "LATER\n\nCRANE\n", false, ""},
      {"blank final line", "LATER\n\n", false, ""},
      {"lone line feed", "\n", false, ""},
      {"space", "LAT R\n", false, "LAT R"},
      {"six letters", "LATERS\n", false, "LATERS"},
      {"four letters", "LATE\n", false, "LATE"},
      {"digit", "LATE1\n", false, "LATE1"},
      {"byte above 127", "LAT\xc3\x89R\n", false, "LAT\xc3\x89R"},
  };
  for (const auto& c : cases) {
    Files f;
    auto trie = Trie::create(f.write("trie", c.content), f.sink());
    EXPECT_EQ(trie != nullptr, c.loads) << c.what;
    EXPECT_EQ(f.log.front(), "GAMESTATE: Loading trie from path: " + f.dir.path() + "/trie") << c.what;
    // The closing message is logged after a failure too, so it does not tell whether the list was
    // accepted.
    EXPECT_EQ(f.log.back(), "GAMESTATE: Adding words done.") << c.what;
    if (c.badLine) {
      EXPECT_TRUE(f.logged(std::string("GAMESTATE: Trie failed to load on line: ") + c.badLine)) << c.what;
    }
    if (trie) {
      EXPECT_TRUE(trie->isLoaded()) << c.what;
      EXPECT_EQ(trie->isWord("CRANE"), c.content.find("CRANE") != std::string::npos) << c.what;
    }
  }
  Files f;  // a list without words says why it failed
  EXPECT_EQ(Trie::create(f.write("trie", ""), f.sink()), nullptr);
  EXPECT_TRUE(f.logged("GAMESTATE: Trie failed to load: no words in " + f.dir.path() + "/trie"));
}

TEST(Trie, ALowerCaseLineFailsTheWholeFile) {
  Files f;
  std::string path = f.write("trie", numberedWords(1200, 1000));
  EXPECT_EQ(Trie::create(path), nullptr);
  Trie t(f.sink());
  EXPECT_FALSE(t.loadFile(path));
  EXPECT_FALSE(t.isLoaded());
  EXPECT_FALSE(t.isWord(numberedWords(1).substr(0, 5)));  // words before it are not kept
  EXPECT_EQ(std::count_if(f.log.begin(), f.log.end(),
                          [](const std::string& l) { return l.rfind("GAMESTATE: Trie failed to load on line: ", 0) == 0; }),
            1);
  EXPECT_FALSE(Trie::create(f.dir.path() + "/missing"));
}

TEST(Trie, LookupIgnoresCaseAndNeedsTheWholeWord) {
  Trie t;
  t.addWord("LATER");
  for (const char* w : {"LATER", "later", "Later", "lAtEr"}) EXPECT_TRUE(t.isWord(w)) << w;
  for (const char* w : {"LATE", "LATERS", "", "L", "CRANE", "LATER\r"}) EXPECT_FALSE(t.isWord(w)) << w;
  // addWord is less strict than the file loaders: it takes a character that is no letter and
  // upper-cases the rest. An empty word adds nothing.
  t.addWord("lat-r");
  EXPECT_TRUE(t.isWord("LAT-R"));
  t.addWord("");
  EXPECT_FALSE(t.isWord(""));
  // One line per node, indented by depth, with the character code in brackets. LATER and LAT-R
  // share the nodes L, A and T and part after them.
  EXPECT_EQ(t.toString(), "L (76)\n\tA (65)\n\t\tT (84)\n\t\t\tE (69)\n\t\t\t\tR (82)\n\t\t\t- (45)\n\t\t\t\tR (82)\n");
}

TEST(Trie, ManyWordsInAnyOrderAreAllFound) {
  Files f;
  std::string content = numberedWords(12000);
  auto trie = Trie::create(f.write("trie", content));
  ASSERT_TRUE(trie);
  Trie grown;  // the same words added one by one, in reverse, without the final layout
  std::vector<std::string> words;
  for (std::size_t at = 0; at < content.size(); at += 6) words.push_back(content.substr(at, 5));
  for (auto it = words.rbegin(); it != words.rend(); ++it) grown.addWord(*it);
  for (const auto& w : words) {
    ASSERT_TRUE(trie->isWord(w)) << w;
    ASSERT_TRUE(grown.isWord(w)) << w;
  }
  EXPECT_FALSE(trie->isWord("ZZZZZ"));
  // The listing must not depend on the order of adding, as the two tries received their words in
  // opposite orders.
  EXPECT_EQ(trie->toString(), grown.toString());
  EXPECT_LT(trie->memoryBytes(), std::size_t{2} << 20);
  // A loaded trie still takes words.
  trie->addWord("zzzzz");
  trie->addWord("AB");
  EXPECT_TRUE(trie->isWord("ZZZZZ"));
  EXPECT_TRUE(trie->isWord("ab"));
  // Looks the first words up again, because adding to a loaded trie must not lose what the file
  // brought in.
  for (const auto& w : words) ASSERT_TRUE(trie->isWord(w)) << w;
}

// A frame reads at most 201 lines, and 402 lines fill two frames exactly. The end of the file is
// only noticed in a third frame, so both halves can be looked up before isLoaded() turns true.
TEST(Trie, SpreadOutLoadReads201LinesAFrame) {
  testing_support::TestEngine eng;
  Files f;
  std::string content = numberedWords(402);
  content.replace(0, 5, "lower");
  auto trie = Trie::newAsync(data::eachFrameOf(eng.rt()), f.write("tut", content), f.sink());
  EXPECT_FALSE(trie->isLoaded());
  EXPECT_TRUE(f.logged("GAMESTATE: Async: loader callback added."));
  eng.nextFrame();
  EXPECT_TRUE(trie->isWord("Lower"));
  EXPECT_FALSE(trie->isWord(content.substr(201 * 6, 5)));
  eng.nextFrame();
  EXPECT_TRUE(trie->isWord(content.substr(401 * 6, 5)));
  EXPECT_FALSE(trie->isLoaded());
  eng.nextFrame();
  EXPECT_TRUE(trie->isLoaded());
  EXPECT_TRUE(f.logged("GAMESTATE: Async: Completed Loading Trie from file: " + f.dir.path() +
                       "/tut containing 402 words"));

  // 200 lines end within the first frame, but 201 use up its whole share and need a second frame
  // to finish.
  for (auto [lines, frames] : {std::pair{1, 1}, std::pair{200, 1}, std::pair{201, 2}}) {
    auto t = Trie::newAsync(data::eachFrameOf(eng.rt()), f.write("list", numberedWords(lines)));
    int n = 0;
    // The bound of 10 makes a load that does not finish fail the check instead of hanging the
    // test.
    while (!t->isLoaded() && n < 10) {
      eng.nextFrame();
      ++n;
    }
    EXPECT_EQ(n, frames) << lines;
  }
}

// A list that would load and then refuse every guess is refused at once, with its reason.
TEST(Trie, SpreadOutLoadRefusesListsThatAreNotFiveLettersALine) {
  testing_support::TestEngine eng;
  Files f;
  struct Case {
    const char* name;
    std::optional<std::string> content;  // nothing: no file
    const char* reason;
  } cases[] = {
      {"crlf", "CRANE\r\nLATER\r\n", "line 1 of"},
      {"trailingBlank", "CRANE\nLATER \n", "line 2 of"},
      {"emptyLine", "CRANE\n\nLATER\n", "line 2 of"},
      {"binary", std::string("CR\0NE\n\xff\xfe", 8), "line 1 of"},
      {"empty", "", "no words in"},
      {"missing", std::nullopt, "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = c.content ? f.write(c.name, *c.content) : f.dir.path() + "/none";
    auto trie = Trie::newAsync(data::eachFrameOf(eng.rt()), path, f.sink());
    eng.runFor(100);
    EXPECT_FALSE(trie->isLoaded());
    // The failure text also holds the path, so just the part that names the line or the cause is
    // compared.
    EXPECT_NE(trie->failure().find(c.reason), std::string::npos) << trie->failure();
    EXPECT_TRUE(f.logged("GAMESTATE: Async: Trie failed to load: " + trie->failure()));
    // Also holds where CRANE was a good first line: a refused list leaves none of its words
    // behind.
    EXPECT_FALSE(trie->isWord("CRANE"));
  }
  // Lower case is taken and stored upper-cased; the last line needs no line feed.
  auto trie = Trie::newAsync(data::eachFrameOf(eng.rt()), f.write("ok", "crane\nLATER"));
  eng.nextFrame();
  EXPECT_TRUE(trie->isLoaded());
  EXPECT_EQ(trie->failure(), "");
  EXPECT_TRUE(trie->isWord("CRANE"));
  EXPECT_TRUE(trie->isWord("later"));
}

TEST(Trie, ATrieDroppedWhileLoadingStopsItsLoad) {
  testing_support::TestEngine eng;
  Files f;
  auto trie = Trie::newAsync(data::eachFrameOf(eng.rt()), f.write("tut", numberedWords(1000)));
  // One frame reads 201 of the 1000 lines, so the trie is destroyed with its load half done. Later
  // frames must then no longer touch it, and the second trie shows that the frame loop still
  // serves new loads.
  eng.nextFrame();
  trie.reset();
  eng.runFor(500);
  auto other = Trie::newAsync(data::eachFrameOf(eng.rt()), f.write("other", "LATER\n"));
  eng.nextFrame();
  EXPECT_TRUE(other->isLoaded());
  EXPECT_TRUE(other->isWord("LATER"));
}

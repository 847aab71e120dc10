#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "contentFiles.h"

namespace {

struct ListCase {
  const char* name;
  std::string path;
};

// The tutorial list as the game reads it from its resources; the server double's
// dictionary from the source tree, where the server finds it.
std::vector<ListCase> lists() {
  return {{"tutorial", content_files::resourcePath("content/tut_trie.txt")},
          {"server", content_files::sourcePath("tools/devserver/words.txt")}};
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

// The form the dictionary load validates: exactly five letters A-Z per line, LF line ends
// (a carriage return would make a sixth character), no empty line.
TEST(WordLists, EveryLineIsFiveUpperCaseLetters) {
  for (const auto& l : lists()) {
    SCOPED_TRACE(l.name);
    const std::string text = content_files::readText(l.path);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const auto lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
      const auto& w = lines[i];
      bool ok = w.size() == 5 && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
      ASSERT_TRUE(ok) << "line " << i + 1 << ": \"" << w << "\"";
    }
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end()) << "duplicate word";
  }
}

// The tutorial match hunts LATER and the rules pages show PLANT and PILOT; ordinary guesses
// need a real dictionary behind them, not a handful of words.
TEST(WordLists, HoldTheWordsThePlayNeeds) {
  for (const auto& l : lists()) {
    SCOPED_TRACE(l.name);
    const auto lines = splitLines(content_files::readText(l.path));
    EXPECT_GT(lines.size(), 2000u);
    for (const char* w : {"LATER", "PLANT", "PILOT", "HOUSE", "WORDS"})
      EXPECT_TRUE(std::binary_search(lines.begin(), lines.end(), std::string(w))) << w;
  }
}

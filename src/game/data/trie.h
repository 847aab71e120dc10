#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/frameLoop.h"
#include "data/modelLog.h"

namespace game::data {

// A letter trie of upper-cased words, in one array of small nodes. The children of a node
// lie side by side, those for A to Z first in letter order (found by counting the bits of a
// mask), any other characters after them. Whether a word ends at a letter is a bit of the
// letter's parent, so the last letters of words need no node of their own. A checked list
// is built at once, breadth first, with a table of the two-letter starts.
class Trie {
 public:
  explicit Trie(LogFn log = {});
  ~Trie();
  Trie(const Trie&) = delete;
  Trie& operator=(const Trie&) = delete;

  // A trie loaded at once from a word-list file, every line checked; nullptr when a line
  // is not exactly five letters A to Z, or when the file holds no line at all.
  static std::unique_ptr<Trie> create(const std::string& path, LogFn log = {});
  // A trie that loads the file over the following frames, 201 lines a frame. The list is
  // checked first, as the checked load does except that lower-case letters are taken (and
  // stored upper-cased): a missing, empty or unreadable list, or a line that is not five
  // letters (a carriage return, a blank, an empty line), loads nothing and sets `failure()`.
  static std::unique_ptr<Trie> newAsync(const EachFrame& frames, const std::string& path, LogFn log = {});

  bool isLoaded() const { return loaded_; }
  const std::string& path() const { return path_; }
  // The checked load; on failure (a bad line, or no words) the trie is left empty.
  bool loadFile(const std::string& path);
  // False, with `failure()` set, when the list is refused.
  bool loadFileAsync(const EachFrame& frames, const std::string& path);
  // Why the last spread-out load refused its list; empty otherwise.
  const std::string& failure() const { return failure_; }
  void addWord(std::string_view word);
  bool isWord(std::string_view word) const;
  // One line per node, a tab per level: the letter and its character code.
  std::string toString() const;
  // Bytes held by the trie.
  std::size_t memoryBytes() const;

 private:
  struct Node {
    std::uint32_t first = 0;    // index of the first child
    std::uint32_t letters = 0;  // bit i: a child node for 'A' + i
    std::uint32_t words = 0;    // bit i: a word ends with 'A' + i after this node
    std::uint8_t other = 0;     // children for other characters, after the lettered ones
    std::uint8_t cap = 0;       // child slots reserved at `first`
    char ch = 0;
    bool isWord = false;        // a word ends here (nodes of other characters only)
  };
  struct AsyncLoad;

  void reset();
  std::uint32_t child(std::uint32_t node, unsigned char c) const;  // 0 when absent
  std::uint32_t addChild(std::uint32_t node, unsigned char c);
  // Builds the trie of a checked list at once, breadth first with no spare slots.
  void buildFromKeys(std::vector<std::uint32_t>& keys);
  bool stepAsync();

  LogFn log_;
  std::vector<Node> nodes_;
  // After the final layout: the node of each start of two letters A to Z (26 * 26 entries,
  // 0 when absent), which saves the two first steps of a lookup. Dropped on any change.
  std::vector<std::uint32_t> starts_;
  std::string path_;
  bool loaded_ = false;
  std::string failure_;
  std::shared_ptr<AsyncLoad> async_;
};

}  // namespace game::data

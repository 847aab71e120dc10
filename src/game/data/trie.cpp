#include "data/trie.h"

#include <algorithm>
#include <bit>
#include <cctype>

#include "data/rules.h"
#include "engine/files.h"

namespace game::data {

namespace {

constexpr int kLinesPerFrame = 201;

inline unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }
inline bool isLetter(unsigned char c) { return c >= 'A' && c <= 'Z'; }

// Set bits of a mask. Inline even without a popcount instruction, where std::popcount
// becomes a library call on the lookup path.
inline std::uint32_t bits(std::uint32_t v) {
#if defined(__POPCNT__)
  return static_cast<std::uint32_t>(std::popcount(v));
#else
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  return (((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24;
#endif
}

bool validLine(std::string_view line) {
  if (line.size() != static_cast<std::size_t>(lettersPerWord)) return false;
  for (unsigned char c : line)
    if (!isLetter(c)) return false;
  return true;
}

// Lines end with a line feed alone; a final line feed yields no extra line.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    auto end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

// The state of a spread-out load; the frame handler holds it weakly, so a trie that goes
// away stops its load.
struct Trie::AsyncLoad {
  Trie* trie = nullptr;
  std::string text;
  Lines lines{std::string_view()};
  long count = 0;
};

Trie::Trie(LogFn log) : log_(std::move(log)) { reset(); }

Trie::~Trie() = default;

void Trie::reset() {
  nodes_.assign(1, Node{});
  starts_.clear();
  loaded_ = false;
  async_.reset();
}

std::unique_ptr<Trie> Trie::create(const std::string& path, LogFn log) {
  auto t = std::make_unique<Trie>(std::move(log));
  if (!t->loadFile(path)) return nullptr;
  return t;
}

std::unique_ptr<Trie> Trie::newAsync(const EachFrame& frames, const std::string& path, LogFn log) {
  auto t = std::make_unique<Trie>(std::move(log));
  t->loadFileAsync(frames, path);
  return t;
}

std::uint32_t Trie::child(std::uint32_t node, unsigned char c) const {
  const Node& n = nodes_[node];
  if (isLetter(c)) {
    std::uint32_t bit = 1u << (c - 'A');
    if (!(n.letters & bit)) return 0;
    return n.first + bits(n.letters & (bit - 1));
  }
  std::uint32_t from = n.first + bits(n.letters);
  for (std::uint32_t i = from; i < from + n.other; ++i)
    if (static_cast<unsigned char>(nodes_[i].ch) == c) return i;
  return 0;
}

std::uint32_t Trie::addChild(std::uint32_t node, unsigned char c) {
  if (std::uint32_t found = child(node, c)) return found;
  Node n = nodes_[node];
  std::uint32_t count = bits(n.letters) + n.other;
  std::uint32_t pos =
      isLetter(c) ? bits(n.letters & ((1u << (c - 'A')) - 1)) : count;
  if (count == n.cap) {
    // Move the children to a block twice the size at the end (at most 230 children exist).
    std::uint32_t cap = n.cap == 0 ? 1 : std::min<std::uint32_t>(255, n.cap * 2u);
    auto first = static_cast<std::uint32_t>(nodes_.size());
    nodes_.resize(nodes_.size() + cap);
    std::copy_n(nodes_.begin() + n.first, count, nodes_.begin() + first);
    n.first = first;
    n.cap = static_cast<std::uint8_t>(cap);
  }
  std::copy_backward(nodes_.begin() + n.first + pos, nodes_.begin() + n.first + count,
                     nodes_.begin() + n.first + count + 1);
  Node fresh;
  fresh.ch = static_cast<char>(c);
  nodes_[n.first + pos] = fresh;
  if (isLetter(c))
    n.letters |= 1u << (c - 'A');
  else
    ++n.other;
  nodes_[node] = n;
  return n.first + pos;
}

void Trie::addWord(std::string_view word) {
  if (word.empty()) return;
  starts_.clear();
  std::uint32_t node = 0;
  for (std::size_t i = 0; i + 1 < word.size(); ++i) node = addChild(node, upper(static_cast<unsigned char>(word[i])));
  unsigned char last = upper(static_cast<unsigned char>(word.back()));
  if (isLetter(last))
    nodes_[node].words |= 1u << (last - 'A');
  else
    nodes_[addChild(node, last)].isWord = true;
}

bool Trie::isWord(std::string_view word) const {
  if (word.empty()) return false;
  std::uint32_t node = 0;
  std::size_t i = 0;
  if (!starts_.empty() && word.size() > 2) {
    unsigned char a = upper(static_cast<unsigned char>(word[0])), b = upper(static_cast<unsigned char>(word[1]));
    if (isLetter(a) && isLetter(b)) {
      node = starts_[static_cast<std::size_t>(a - 'A') * 26 + (b - 'A')];
      if (!node) return false;
      i = 2;
    }
  }
  for (; i + 1 < word.size(); ++i) {
    node = child(node, upper(static_cast<unsigned char>(word[i])));
    if (!node) return false;
  }
  unsigned char last = upper(static_cast<unsigned char>(word.back()));
  if (isLetter(last)) return (nodes_[node].words >> (last - 'A')) & 1u;
  std::uint32_t end = child(node, last);
  return end && nodes_[end].isWord;
}

// A checked list has words of exactly five letters A to Z: each packs into 25 bits, five
// per letter, the first letter highest, so that sorting the keys sorts the words.
void Trie::buildFromKeys(std::vector<std::uint32_t>& keys) {
  constexpr int L = lettersPerWord;
  static_assert(L * 5 <= 32);
  // Radix sort, one letter per pass from the last, then drop doubles.
  std::vector<std::uint32_t> tmp(keys.size());
  for (int shift = 0; shift < 5 * L; shift += 5) {
    std::uint32_t count[27] = {};
    for (auto k : keys) ++count[((k >> shift) & 31u) + 1];
    for (int i = 1; i < 27; ++i) count[i] += count[i - 1];
    for (auto k : keys) tmp[count[(k >> shift) & 31u]++] = k;
    keys.swap(tmp);
  }
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

  // Nodes level by level (the root, then prefixes of 1 to L-1 letters) in sorted order, so
  // the children of a node lie side by side in letter order. The last letter is a bit.
  auto prefix = [](std::uint32_t key, int d) { return key >> (5 * (L - d)); };
  std::uint32_t offset[L + 1] = {0, 1};
  for (int d = 1; d < L; ++d) {
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) n += i == 0 || prefix(keys[i], d) != prefix(keys[i - 1], d);
    offset[d + 1] = offset[d] + n;
  }
  nodes_.assign(offset[L], Node{});
  std::uint32_t cur[L] = {0};
  std::uint32_t next[L + 1];
  std::copy(std::begin(offset), std::end(offset), std::begin(next));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    for (int d = 1; d < L; ++d) {
      if (i != 0 && prefix(keys[i], d) == prefix(keys[i - 1], d)) continue;
      std::uint32_t at = next[d]++;
      auto letter = prefix(keys[i], d) & 31u;
      Node& parent = nodes_[cur[d - 1]];
      if (!parent.letters) parent.first = at;
      parent.letters |= 1u << letter;
      ++parent.cap;
      nodes_[at].ch = static_cast<char>('A' + letter);
      cur[d] = at;
    }
    nodes_[cur[L - 1]].words |= 1u << (keys[i] & 31u);
  }
  starts_.assign(26 * 26, 0);
  for (unsigned char a = 'A'; a <= 'Z'; ++a)
    if (std::uint32_t first = child(0, a))
      for (unsigned char b = 'A'; b <= 'Z'; ++b) starts_[static_cast<std::size_t>(a - 'A') * 26 + (b - 'A')] = child(first, b);
}

bool Trie::loadFile(const std::string& path) {
  reset();
  path_ = path;
  writeLog(log_, "GAMESTATE", "Loading trie from path: " + path);
  bool ok = true;
  auto text = engine::readFile(path);
  if (!text) {
    writeLog(log_, "GAMESTATE", "Trie could not read file: " + path);
    ok = false;
  } else {
    std::vector<std::uint32_t> keys;
    keys.reserve(std::min<std::size_t>(text->size() / 6 + 1, std::size_t{1} << 20));
    Lines lines(*text);
    std::string_view line;
    while (lines.next(line)) {
      if (!validLine(line)) {
        writeLog(log_, "GAMESTATE", "Trie failed to load on line: " + std::string(line));
        ok = false;
        break;
      }
      std::uint32_t key = 0;
      for (unsigned char c : line) key = key << 5 | static_cast<std::uint32_t>(c - 'A');
      keys.push_back(key);
    }
    // An empty list (a truncated or failed download) would leave every guess refused.
    if (ok && keys.empty()) {
      writeLog(log_, "GAMESTATE", "Trie failed to load: no words in " + path);
      ok = false;
    }
    if (ok) buildFromKeys(keys);
  }
  loaded_ = ok;
  writeLog(log_, "GAMESTATE", "Adding words done.");
  return ok;
}

bool Trie::loadFileAsync(const EachFrame& frames, const std::string& path) {
  reset();
  path_ = path;
  failure_.clear();
  writeLog(log_, "GAMESTATE", "Async: Loading trie from path: " + path);
  auto load = std::make_shared<AsyncLoad>();
  load->trie = this;
  std::string why;
  if (auto text = engine::readFile(path, &why)) load->text = std::move(*text);
  else failure_ = why.empty() ? "cannot read " + path : why;
  // Checked whole before the spread-out part: a list that would refuse every guess (CRLF
  // line ends, say) must not pass for loaded.
  load->lines = Lines(load->text);
  std::string_view line;
  long lineNumber = 0;
  while (failure_.empty() && load->lines.next(line)) {
    ++lineNumber;
    std::string upper(line);
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!validLine(upper)) failure_ = "line " + std::to_string(lineNumber) + " of " + path + " is not five letters";
  }
  if (failure_.empty() && lineNumber == 0) failure_ = "no words in " + path;
  if (!failure_.empty()) {
    writeLog(log_, "GAMESTATE", "Async: Trie failed to load: " + failure_);
    return false;
  }
  load->lines = Lines(load->text);
  async_ = load;
  std::weak_ptr<AsyncLoad> weak = load;
  frames([weak] {
    auto l = weak.lock();
    return l && l->trie->stepAsync();
  });
  writeLog(log_, "GAMESTATE", "Async: loader callback added.");
  return true;
}

// One frame of the spread-out load; false once it is complete.
bool Trie::stepAsync() {
  AsyncLoad& l = *async_;
  std::string_view line;
  for (int i = 0; i < kLinesPerFrame; ++i) {
    if (!l.lines.next(line)) {
      writeLog(log_, "GAMESTATE",
               "Async: Completed Loading Trie from file: " + path_ + " containing " + std::to_string(l.count) +
                   " words");
      loaded_ = true;
      async_.reset();
      return false;
    }
    addWord(line);
    ++l.count;
  }
  return true;
}

std::string Trie::toString() const {
  std::string out;
  // Depth first without recursion: unchecked lists may hold very long lines. An entry with
  // node 0 is a last letter that has no node of its own.
  struct Visit {
    std::uint32_t node;
    char ch;
    int depth;
  };
  std::vector<Visit> stack{{0, 0, -1}};
  std::vector<Visit> children;
  while (!stack.empty()) {
    Visit v = stack.back();
    stack.pop_back();
    if (v.depth >= 0) {
      out.append(static_cast<std::size_t>(v.depth), '\t');
      out += v.ch;
      out += " (" + std::to_string(static_cast<unsigned char>(v.ch)) + ")\n";
    }
    if (v.depth >= 0 && v.node == 0) continue;
    const Node& n = nodes_[v.node];
    children.clear();
    std::uint32_t next = n.first;
    for (int i = 0; i < 26; ++i) {
      std::uint32_t bit = 1u << i;
      char ch = static_cast<char>('A' + i);
      if (n.letters & bit)
        children.push_back({next++, ch, v.depth + 1});
      else if (n.words & bit)
        children.push_back({0, ch, v.depth + 1});
    }
    for (std::uint32_t i = 0; i < n.other; ++i, ++next) children.push_back({next, nodes_[next].ch, v.depth + 1});
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return out;
}

std::size_t Trie::memoryBytes() const {
  return sizeof(*this) + nodes_.capacity() * sizeof(Node) + starts_.capacity() * sizeof(std::uint32_t) +
         path_.capacity() +
         (async_ ? sizeof(AsyncLoad) + async_->text.capacity() : 0);
}

}  // namespace game::data

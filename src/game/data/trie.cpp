#include "data/trie.h"

#include <algorithm>
#include <bit>

#include "data/rules.h"
#include "engine/files.h"
#include "engine/runtime.h"

namespace game::data {

namespace {

constexpr int kLinesPerFrame = 201;

inline unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }
inline bool isLetter(unsigned char c) { return c >= 'A' && c <= 'Z'; }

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
  loaded_ = false;
  async_.reset();
}

std::unique_ptr<Trie> Trie::create(const std::string& path, LogFn log) {
  auto t = std::make_unique<Trie>(std::move(log));
  if (!t->loadFile(path)) return nullptr;
  return t;
}

std::unique_ptr<Trie> Trie::newAsync(engine::Runtime& rt, const std::string& path, LogFn log) {
  auto t = std::make_unique<Trie>(std::move(log));
  t->loadFileAsync(rt, path);
  return t;
}

std::uint32_t Trie::child(std::uint32_t node, unsigned char c) const {
  const Node& n = nodes_[node];
  if (isLetter(c)) {
    std::uint32_t bit = 1u << (c - 'A');
    if (!(n.mask & bit)) return 0;
    return n.first + static_cast<std::uint32_t>(std::popcount(n.mask & (bit - 1)));
  }
  std::uint32_t from = n.first + static_cast<std::uint32_t>(std::popcount(n.mask));
  for (std::uint32_t i = from; i < from + n.other; ++i)
    if (static_cast<unsigned char>(nodes_[i].ch) == c) return i;
  return 0;
}

std::uint32_t Trie::addChild(std::uint32_t node, unsigned char c) {
  if (std::uint32_t found = child(node, c)) return found;
  Node n = nodes_[node];
  std::uint32_t letters = static_cast<std::uint32_t>(std::popcount(n.mask));
  std::uint32_t count = letters + n.other;
  std::uint32_t pos = isLetter(c) ? static_cast<std::uint32_t>(std::popcount(n.mask & ((1u << (c - 'A')) - 1)))
                                  : count;
  if (count == n.cap) {
    // Move the children to a block twice the size at the end (at most 230 children exist).
    std::uint32_t cap = n.cap == 0 ? 1 : std::min<std::uint32_t>(255, n.cap * 2u);
    auto first = static_cast<std::uint32_t>(nodes_.size());
    nodes_.resize(nodes_.size() + cap);
    for (std::uint32_t i = 0; i < count; ++i) nodes_[first + i] = nodes_[n.first + i];
    n.first = first;
    n.cap = static_cast<std::uint8_t>(cap);
  }
  for (std::uint32_t i = count; i > pos; --i) nodes_[n.first + i] = nodes_[n.first + i - 1];
  Node fresh;
  fresh.ch = static_cast<char>(c);
  nodes_[n.first + pos] = fresh;
  if (isLetter(c))
    n.mask |= 1u << (c - 'A');
  else
    ++n.other;
  nodes_[node] = n;
  return n.first + pos;
}

void Trie::addWord(std::string_view word) {
  if (word.empty()) return;
  std::uint32_t node = 0;
  for (unsigned char c : word) node = addChild(node, upper(c));
  nodes_[node].isWord = true;
}

bool Trie::isWord(std::string_view word) const {
  if (word.empty()) return false;
  std::uint32_t node = 0;
  for (unsigned char c : word) {
    node = child(node, upper(c));
    if (!node) return false;
  }
  return nodes_[node].isWord;
}

void Trie::compact() {
  std::vector<Node> out;
  out.reserve(nodes_.size());
  out.push_back(nodes_[0]);
  // Breadth first: each node's children are copied as one block after the blocks already
  // placed; out[i].first still points into the old array until node i is visited.
  for (std::size_t i = 0; i < out.size(); ++i) {
    std::uint32_t oldFirst = out[i].first;
    std::uint32_t count = static_cast<std::uint32_t>(std::popcount(out[i].mask)) + out[i].other;
    auto first = static_cast<std::uint32_t>(out.size());
    for (std::uint32_t k = 0; k < count; ++k) out.push_back(nodes_[oldFirst + k]);
    out[i].first = count ? first : 0;
    out[i].cap = static_cast<std::uint8_t>(count);
  }
  nodes_.swap(out);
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
    // About two nodes a word of six bytes; bounded, since the file may be anything.
    nodes_.reserve(std::min<std::size_t>(text->size() / 3 + 64, std::size_t{1} << 20));
    Lines lines(*text);
    std::string_view line;
    while (lines.next(line)) {
      if (!validLine(line)) {
        writeLog(log_, "GAMESTATE", "Trie failed to load on line: " + std::string(line));
        ok = false;
        break;
      }
      addWord(line);
    }
  }
  if (ok)
    compact();
  else
    nodes_.assign(1, Node{});
  loaded_ = ok;
  writeLog(log_, "GAMESTATE", "Adding words done.");
  return ok;
}

bool Trie::loadFileAsync(engine::Runtime& rt, const std::string& path) {
  reset();
  path_ = path;
  writeLog(log_, "GAMESTATE", "Async: Loading trie from path: " + path);
  auto load = std::make_shared<AsyncLoad>();
  load->trie = this;
  if (auto text = engine::readFile(path))
    load->text = std::move(*text);
  else
    writeLog(log_, "GAMESTATE", "Async: could not read file: " + path);
  load->lines = Lines(load->text);
  async_ = load;
  auto id = std::make_shared<engine::ListenerId>(0);
  std::weak_ptr<AsyncLoad> weak = load;
  *id = rt.addEnterFrameListener([&rt, weak, id](const engine::EnterFrameEvent&) {
    auto l = weak.lock();
    if (!l || !l->trie->stepAsync()) rt.removeEnterFrameListener(*id);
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
  // Depth first without recursion: unchecked lists may hold very long lines.
  struct Visit {
    std::uint32_t node;
    int depth;
  };
  std::vector<Visit> stack{{0, -1}};
  while (!stack.empty()) {
    Visit v = stack.back();
    stack.pop_back();
    const Node& n = nodes_[v.node];
    if (v.depth >= 0) {
      out.append(static_cast<std::size_t>(v.depth), '\t');
      out += n.ch;
      out += " (" + std::to_string(static_cast<unsigned char>(n.ch)) + ")\n";
    }
    std::uint32_t count = static_cast<std::uint32_t>(std::popcount(n.mask)) + n.other;
    for (std::uint32_t i = count; i > 0; --i) stack.push_back({n.first + i - 1, v.depth + 1});
  }
  return out;
}

std::size_t Trie::memoryBytes() const {
  return sizeof(*this) + nodes_.capacity() * sizeof(Node) + path_.capacity() +
         (async_ ? sizeof(AsyncLoad) + async_->text.capacity() : 0);
}

}  // namespace game::data

// Arbitrary bytes as a word-list file: the checked load, the spread-out load over frames,
// and the dictionary's load, delete and reload cycle.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/dictionarySingleton.h"
#include "data/trie.h"

namespace data = game::data;

namespace {

struct Env {
  std::string dir;
  Env() {
    dir = (std::filesystem::temp_directory_path() / ("tindral-fuzz-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir + "/tmp");
  }
  ~Env() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// A frame loop stepped by hand.
struct Frames {
  std::vector<std::function<bool()>> steps;
  game::data::EachFrame each() {
    return [this](std::function<bool()> step) { steps.push_back(std::move(step)); };
  }
  void next() {
    auto now = std::move(steps);
    steps.clear();
    for (auto& s : now)
      if (s()) steps.push_back(std::move(s));
  }
};

Env& env() {
  static Env e;
  return e;
}

struct Monitor : data::Reachability {
  bool isReachable() const override { return true; }
  bool beforeFirstPoll() const override { return false; }
  void addListener(std::function<void()> l) override { listener = std::move(l); }
  std::function<void()> listener;
};

// Serves the fuzz input as the downloaded file, at once, every time it is asked.
struct Downloads : data::DictionaryDownloads {
  std::string content;
  int asked = 0;
  void getDictionary(const std::string& dir, const std::string& name, std::function<void()> completion,
                     std::function<void()> failed) override {
    if (++asked % 2 == 0) return failed();
    std::ofstream(dir + "/" + name, std::ios::binary) << content;
    completion();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  Env& e = env();
  std::string content(reinterpret_cast<const char*>(bytes), size);
  std::string path = e.dir + "/list.txt";
  std::ofstream(path, std::ios::binary) << content;

  if (auto trie = data::Trie::create(path)) {
    (void)trie->toString();
    for (std::size_t at = 0; at + 5 <= content.size(); at += 3) (void)trie->isWord(content.substr(at, 5));
    trie->addWord(content.substr(0, 7));
    (void)trie->isWord(content.substr(0, 7));
  }

  Frames frames;
  auto async = data::Trie::newAsync(frames.each(), path);
  // A refused list loads nothing and never becomes loaded.
  for (int n = 0; !async->isLoaded() && async->failure().empty(); ++n) {
    if (n > static_cast<int>(size) / 201 + 2) __builtin_trap();  // the load must end in time
    frames.next();
  }
  for (std::size_t at = 0; at < content.size(); at += 7) (void)async->isWord(content.substr(at, 9));

  Monitor monitor;
  Downloads downloads;
  downloads.content = content;
  {
    data::DictionarySingleton dict(e.dir + "/tmp", e.dir, frames.each());
    dict.init(monitor, downloads);
    monitor.listener();
    monitor.listener();
    (void)dict.isWord(content.substr(0, 5));
    (void)dict.isOnDisk();
  }
  std::error_code ec;
  std::filesystem::remove(e.dir + "/tmp/trie", ec);
  return 0;
}

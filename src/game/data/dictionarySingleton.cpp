#include "data/dictionarySingleton.h"

#include <filesystem>

namespace game::data {

namespace {
constexpr const char* kFileName = "trie";
constexpr const char* kTutorialList = "content/tut_trie.txt";
constexpr int kMaxReloads = 5;
}  // namespace

DictionarySingleton::DictionarySingleton(std::string tempDir, std::string resourceDir, EachFrame frames, LogFn log)
    : tempDir_(std::move(tempDir)),
      resourceDir_(std::move(resourceDir)),
      frames_(std::move(frames)),
      log_(std::move(log)),
      alive_(std::make_shared<DictionarySingleton*>(this)) {}

DictionarySingleton::~DictionarySingleton() = default;

void DictionarySingleton::init(Reachability& monitor, DictionaryDownloads& downloads) {
  path_ = (std::filesystem::path(tempDir_) / kFileName).string();
  monitor_ = &monitor;
  downloads_ = &downloads;
  std::weak_ptr<DictionarySingleton*> alive = alive_;
  monitor.addListener([alive] {
    if (auto self = alive.lock()) (*self)->_networkReachability();
  });
}

bool DictionarySingleton::isOnDisk() const {
  if (path_.empty()) return false;
  // Opened here, a FIFO in its place would hang the start: anything but a file of its own
  // is downloaded again over it.
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(path_, ec));
}

void DictionarySingleton::_networkReachability() {
  // Only once the network has been seen reachable, even with the file already on disk.
  if (monitor_ && monitor_->isReachable() && !monitor_->beforeFirstPoll() && !isReady() && !isDownloading_) load();
}

void DictionarySingleton::load() {
  if (isOnDisk()) {
    _initTrie();
    return;
  }
  if (!downloads_) return;
  writeLog(log_, "NETWORK", "Dictionary is being downloaded.");
  isDownloading_ = true;
  std::weak_ptr<DictionarySingleton*> alive = alive_;
  downloads_->getDictionary(
      tempDir_, kFileName,
      [alive] {
        if (auto self = alive.lock()) (*self)->_initTrie();
      },
      [alive] {
        if (auto self = alive.lock()) (*self)->downloadFailed();
      });
}

void DictionarySingleton::downloadFailed() {
  // Clear the mark, or no later reachability update would ever try again.
  writeLog(log_, "NETWORK", "Dictionary download failed.");
  isDownloading_ = false;
}

void DictionarySingleton::_initTrie() {
  if (auto t = Trie::create(path_, log_)) {
    trie_ = std::move(t);
    isDownloading_ = false;
    return;
  }
  std::error_code ec;
  std::filesystem::remove(path_, ec);
  if (reloads_ < kMaxReloads) {
    ++reloads_;
    load();
    return;
  }
  writeLog(log_, "GAMESTATE", "Trie failed to load 5 times, aborting");
  isDownloading_ = false;
}

bool DictionarySingleton::loadTutorialDictionary() {
  tutTrie_ = Trie::newAsync(frames_, (std::filesystem::path(resourceDir_) / kTutorialList).string(), log_);
  return tutTrie_->failure().empty();
}

}  // namespace game::data

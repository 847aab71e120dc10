#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "data/dictionaryNetwork.h"
#include "data/frameLoop.h"
#include "data/modelLog.h"
#include "data/trie.h"

namespace game {
class App;
}

namespace game::data {

// The dictionary service: the main dictionary (downloaded into "trie" of the temporary
// directory, loaded once the network has been seen reachable) and the tutorial word list.
class DictionarySingleton {
 public:
  // `tempDir` holds the downloaded file; `resourceDir` the tutorial list.
  DictionarySingleton(std::string tempDir, std::string resourceDir, EachFrame frames, LogFn log = {});
  explicit DictionarySingleton(App& app);
  ~DictionarySingleton();
  DictionarySingleton(const DictionarySingleton&) = delete;
  DictionarySingleton& operator=(const DictionarySingleton&) = delete;

  // Sets the file path and listens to the connectivity monitor; loads nothing.
  void init(Reachability& monitor, DictionaryDownloads& downloads);
  // Loads the file when it is on disk, otherwise downloads it.
  void load();
  bool isReady() const { return trie_ != nullptr; }
  bool isDownloading() const { return isDownloading_; }
  bool isOnDisk() const;
  // False while the main dictionary is not loaded.
  bool isWord(std::string_view word) const { return trie_ && trie_->isWord(word); }
  // Starts the spread-out load of the tutorial list; false when the list is refused (the
  // reason is in `tutorialTrie()->failure()`), and the tutorial match cannot be played.
  bool loadTutorialDictionary();
  // Answers from the words read so far while the list loads; false when it was never started.
  bool isTutorialWord(std::string_view word) const { return tutTrie_ && tutTrie_->isWord(word); }

  const std::string& path() const { return path_; }
  int reloadCount() const { return reloads_; }
  const Trie* trie() const { return trie_.get(); }
  const Trie* tutorialTrie() const { return tutTrie_.get(); }

  // The download's completion: builds the dictionary, or deletes the file and tries again.
  void _initTrie();
  // The connectivity listener.
  void _networkReachability();

 private:
  void downloadFailed();

  std::string tempDir_, resourceDir_;
  EachFrame frames_;
  LogFn log_;
  Reachability* monitor_ = nullptr;
  DictionaryDownloads* downloads_ = nullptr;
  std::unique_ptr<Trie> trie_;
  std::unique_ptr<Trie> tutTrie_;
  std::string path_;
  bool isDownloading_ = false;
  int reloads_ = 0;
  std::shared_ptr<DictionarySingleton*> alive_;
};

}  // namespace game::data

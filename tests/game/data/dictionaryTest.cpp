/*
 * Checks when the word list is loaded, downloaded, thrown away and fetched again. A fake monitor
 * plays the part of the network state and a fake downloader records requests until the test
 * answers them, so each step is triggered by hand. Dict joins these with a temporary folder and a
 * list of log lines. Most tests report the network as up, answer a request with good or bad
 * content, then look at readiness, the file on disk and the number of requests. The last one loads
 * the tutorial list frame by frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/dictionarySingleton.h"
#include "support/testEngine.h"

namespace data = game::data;

namespace fs = std::filesystem;

namespace {

class FakeMonitor : public data::Reachability {
 public:
  bool isReachable() const override { return reachable; }
  bool beforeFirstPoll() const override { return beforeFirst; }
  void addListener(std::function<void()> l) override { listeners.push_back(std::move(l)); }
  // Both flags are set before the listeners run, because a listener asks the monitor for its state
  // when it is called.
  void report(bool isUp) {
    reachable = isUp;
    beforeFirst = false;
    for (auto& l : listeners) l();
  }
  bool reachable = false, beforeFirst = true;
  std::vector<std::function<void()>> listeners;
};

class FakeDownloads : public data::DictionaryDownloads {
 public:
  struct Request {
    std::string dir, name;
    std::function<void()> completion, failed;
  };
  void getDictionary(const std::string& dir, const std::string& name, std::function<void()> completion,
                     std::function<void()> failed) override {
    requests.push_back({dir, name, std::move(completion), std::move(failed)});
  }
  // Answers the last request: writes the file and calls its completion.
  void succeed(const std::string& content) {
    // A copy, not a reference: the completion may ask for another download, which grows the vector
    // and could move the element being used.
    auto r = requests.back();
    // The stream is a temporary that closes at the end of this statement, so the content is fully
    // written before the completion reads the file.
    std::ofstream(r.dir + "/" + r.name, std::ios::binary) << content;
    r.completion();
  }
  // Serves `content` to every request, at once, as long as it is asked.
  void serveAlways(const std::string& content) { always = content; }
  std::vector<Request> requests;
  std::optional<std::string> always;
};

// Answers inside the request itself. With bad content each reload is then requested from within
// the previous completion, and the whole chain of retries runs in one call. serveAlways() must
// come first, as succeed() reads the optional without checking it.
class AlwaysDownloads : public FakeDownloads {
 public:
  void getDictionary(const std::string& dir, const std::string& name, std::function<void()> completion,
                     std::function<void()> failed) override {
    // Recorded first, because succeed() answers the last request in the list.
    FakeDownloads::getDictionary(dir, name, std::move(completion), std::move(failed));
    succeed(*always);
  }
};

// Member order matters: dict comes last, so the engine, the fakes and the log exist before it and
// are destroyed after it.
struct Dict {
  testing_support::TestEngine eng;
  FakeMonitor monitor;
  FakeDownloads downloads;
  std::vector<std::string> log;
  data::DictionarySingleton dict{eng.tempDir(), TINDRAL_RESOURCE_DIR, data::eachFrameOf(eng.rt()),
                                 [this](const std::string& c, const std::string& t) { log.push_back(c + ": " + t); }};
  // Without an argument the struct's own downloader is used, whose requests wait for an answer. A
  // given one has to outlive this object.
  explicit Dict(data::DictionaryDownloads* d = nullptr) { dict.init(monitor, d ? *d : downloads); }
  std::string file() const { return eng.tempDir() + "/trie"; }
  void putOnDisk(const std::string& content) { std::ofstream(file(), std::ios::binary) << content; }
  // Counts whole lines, in the form category, colon, space, text.
  long count(const std::string& line) const { return std::count(log.begin(), log.end(), line); }
};

}  // namespace

TEST(Dictionary, InitLoadsNothingAndDownloadsOnceReachable) {
  Dict d;
  EXPECT_EQ(d.dict.path(), d.file());
  EXPECT_FALSE(d.dict.isReady());
  EXPECT_FALSE(d.dict.isOnDisk());
  EXPECT_TRUE(d.downloads.requests.empty());

  d.monitor.reachable = true;  // reachable, but the first poll has not come back
  // Calls the listener directly, since report() would also clear the flag for the first poll.
  d.monitor.listeners[0]();
  EXPECT_TRUE(d.downloads.requests.empty());

  d.monitor.report(true);
  ASSERT_EQ(d.downloads.requests.size(), 1u);
  EXPECT_EQ(d.downloads.requests[0].dir, d.eng.tempDir());
  EXPECT_EQ(d.downloads.requests[0].name, "trie");
  EXPECT_TRUE(d.dict.isDownloading());
  EXPECT_EQ(d.count("NETWORK: Dictionary is being downloaded."), 1);
  d.monitor.report(true);  // a download is under way
  EXPECT_EQ(d.downloads.requests.size(), 1u);

  d.downloads.succeed("LATER\nCRANE\n");
  EXPECT_TRUE(d.dict.isReady());
  EXPECT_FALSE(d.dict.isDownloading());
  EXPECT_TRUE(d.dict.isOnDisk());
  // The list holds CRANE, so the lookup does not depend on the case of the word asked for.
  EXPECT_TRUE(d.dict.isWord("crane"));
  EXPECT_FALSE(d.dict.isWord("CRANK"));
  d.monitor.report(true);  // ready: nothing more
  EXPECT_EQ(d.downloads.requests.size(), 1u);
}

TEST(Dictionary, AFileOnDiskLoadsOnlyOnceTheNetworkIsSeenAndWithoutDownload) {
  Dict d;
  d.putOnDisk("LATER\n");
  EXPECT_TRUE(d.dict.isOnDisk());
  // A report that the network is down is not enough, even though the file needs no download.
  d.monitor.report(false);
  EXPECT_FALSE(d.dict.isReady());
  d.monitor.report(true);
  EXPECT_TRUE(d.dict.isReady());
  EXPECT_TRUE(d.downloads.requests.empty());
}

TEST(Dictionary, ABadFileIsDeletedAndDownloadedAgain) {
  Dict d;
  // Windows line ends make the file unusable: it is not repaired but deleted, and a new download
  // is requested at once.
  d.putOnDisk("LATER\r\nCRANE\r\n");
  d.monitor.report(true);
  EXPECT_FALSE(d.dict.isReady());
  EXPECT_FALSE(fs::exists(d.file()));
  ASSERT_EQ(d.downloads.requests.size(), 1u);
  EXPECT_EQ(d.dict.reloadCount(), 1);
  d.downloads.succeed("");  // an empty list is no dictionary: deleted and fetched again
  EXPECT_FALSE(d.dict.isReady());
  EXPECT_FALSE(fs::exists(d.file()));
  EXPECT_EQ(d.dict.reloadCount(), 2);
  ASSERT_EQ(d.downloads.requests.size(), 2u);
  d.downloads.succeed("LATER\n");
  EXPECT_TRUE(d.dict.isReady());
  EXPECT_TRUE(d.dict.isWord("LATER"));
}

TEST(Dictionary, ReloadsStopAfterFiveAndALaterUpdateTriesOnceMore) {
  AlwaysDownloads bad;
  // Lower-case words are not accepted in this list, so every download succeeds and every load
  // fails.
  bad.serveAlways("later\n");
  Dict d(&bad);
  d.monitor.report(true);
  EXPECT_EQ(bad.requests.size(), 6u);  // the first download and five reloads
  EXPECT_EQ(d.count("GAMESTATE: Trie failed to load 5 times, aborting"), 1);
  EXPECT_FALSE(d.dict.isDownloading());
  EXPECT_FALSE(d.dict.isReady());
  // The earlier failures still count. This report leads to one more download, its load fails, and
  // the limit is reported a second time without five new reloads.
  d.monitor.report(true);
  EXPECT_EQ(bad.requests.size(), 7u);
  EXPECT_EQ(d.count("GAMESTATE: Trie failed to load 5 times, aborting"), 2);
  EXPECT_FALSE(d.dict.isDownloading());
}

TEST(Dictionary, AFailedDownloadLetsTheNextUpdateTryAgain) {
  Dict d;
  d.monitor.report(true);
  ASSERT_EQ(d.downloads.requests.size(), 1u);
  d.downloads.requests[0].failed();
  EXPECT_FALSE(d.dict.isDownloading());
  // A report that the network is down starts no new attempt; the next one that says it is up does.
  d.monitor.report(false);
  EXPECT_EQ(d.downloads.requests.size(), 1u);
  d.monitor.report(true);
  ASSERT_EQ(d.downloads.requests.size(), 2u);
  d.downloads.succeed("LATER\n");
  EXPECT_TRUE(d.dict.isReady());
}

TEST(Dictionary, CallbacksAfterTheServiceIsGoneDoNothing) {
  // The fakes are declared outside the block so that they outlive the dictionary and still hold
  // the callbacks it gave them.
  FakeMonitor monitor;
  FakeDownloads downloads;
  testing_support::TestEngine eng;
  {
    data::DictionarySingleton dict(eng.tempDir(), TINDRAL_RESOURCE_DIR, data::eachFrameOf(eng.rt()));
    dict.init(monitor, downloads);
    monitor.report(true);
  }
  monitor.report(true);
  downloads.requests[0].completion();
  downloads.requests[0].failed();
  // The only request is the one made while the dictionary was alive.
  EXPECT_EQ(downloads.requests.size(), 1u);
}

TEST(Dictionary, TutorialListLoadsOverFrames) {
  testing_support::TempDir res;
  fs::create_directories(res.path() + "/content");
  std::string words;
  // Makes 300 different five-letter words: the second letter is i % 26 and the third i / 26, so i
  // = 0 gives AAAED and i = 27 gives ABBED.
  for (int i = 0; i < 300; ++i) words += std::string{'A', static_cast<char>('A' + i % 26), static_cast<char>('A' + i / 26), 'E', 'D'} + "\n";
  std::ofstream(res.path() + "/content/tut_trie.txt") << "later\n" << words;
  testing_support::TestEngine eng;
  data::DictionarySingleton dict(eng.tempDir(), res.path(), data::eachFrameOf(eng.rt()));
  EXPECT_FALSE(dict.isTutorialWord("LATER"));
  dict.loadTutorialDictionary();
  EXPECT_FALSE(dict.tutorialTrie()->isLoaded());
  eng.nextFrame();
  // The first line can already be found while the rest is still loading, and its lower-case
  // spelling is accepted here.
  EXPECT_TRUE(dict.isTutorialWord("Later"));
  eng.nextFrame();
  EXPECT_TRUE(dict.tutorialTrie()->isLoaded());
  // Z is 25 and K is 10, so this is word 10 * 26 + 25 = 285, near the end of the list.
  EXPECT_TRUE(dict.isTutorialWord("AZKED"));
  // The tutorial list does not make the main dictionary ready.
  EXPECT_FALSE(dict.isReady());
}

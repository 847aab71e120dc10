// The friend picture cache with its downloads scripted: each download waits until the test
// answers it, with a picture, something that is no picture, a 404 or a transport failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app.h"
#include "network/facebookImageCache.h"
#include "network/facebookManager.h"
#include "plugins/nativeWrapper.h"
#include "support/testApp.h"

namespace {

using game::FacebookImageCache;
using testing_support::TestApp;

// A 1 x 1 RGBA PNG.
const std::string kPng("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00\x1f"
                       "\x15\xc4\x89\x00\x00\x00\x0dIDAT\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x00\x05\x00\x01\xff\x89\x99"
                       "\x3d\x1d\x00\x00\x00\x00IEND\xae\x42\x60\x82",
                       70);

// notFoundLeftPicture answers 404 yet writes a valid picture to the target path, which sets what
// the status says against what the file holds.
enum class Answer { picture, notPicture, notFound, notFoundLeftPicture, transportError };

// A cache in a test app whose downloads are recorded in `runs` rather than performed. The download
// callback points back at this object, so the object must stay where it was built.
struct Cache {
  struct Run {
    std::string id, url, path;
    engine::net::HttpListener done;
    bool answered = false;
  };

  Cache() : cache(t.app().facebookImageCache()) {
    cache.setDownload([this](const engine::net::HttpRequest& req, const std::string& dir, const std::string& file,
                             engine::net::HttpListener done) {
      // Takes the id out of the file name by dropping the leading "fb" and the trailing ".png",
      // six characters in all: "fb42.png" has 8, so substr(2, 2) gives "42".
      runs.push_back({file.substr(2, file.size() - 6), req.url, dir + "/" + file, std::move(done)});
    });
  }

  // Answers the oldest download not yet answered and gives its id.
  std::string answerNext(Answer a) {
    auto it = std::find_if(runs.begin(), runs.end(), [](const Run& r) { return !r.answered; });
    if (it == runs.end()) {
      ADD_FAILURE() << "no download to answer";
      return "";
    }
    // Marked before the completion runs, so that a retry it starts at once is the one open()
    // counts and the next call answers.
    it->answered = true;
    Run run = *it;  // the answer may start downloads, which grow `runs`
    engine::net::HttpCompletion c;
    c.url = run.url;
    c.status = a == Answer::notFound || a == Answer::notFoundLeftPicture ? 404 : 200;
    c.response = run.path;
    // The file must be in place before `done` runs, since the cache judges the download by what it
    // finds there. For notFound nothing is written.
    if (a == Answer::picture || a == Answer::notFoundLeftPicture) write(run.path, kPng);
    if (a == Answer::notPicture) write(run.path, "<html>no picture here</html>");
    if (a == Answer::transportError) {
      c.isError = true;
      c.status.reset();
      c.response = "Couldn't connect to server";
    }
    run.done(c);
    return run.id;
  }
  std::size_t open() const {
    return std::count_if(runs.begin(), runs.end(), [](const Run& r) { return !r.answered; });
  }
  std::vector<std::string> startedIds() const {
    std::vector<std::string> out;
    for (const auto& r : runs) out.push_back(r.id);
    return out;
  }
  static void write(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the caller goes on.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  bool onDisk(const std::string& name) { return t.rt().files().exists(name, engine::BaseDir::temporary); }

  // Declared before `cache`, because members are initialised in this order and the reference is
  // taken from the app inside `t`.
  TestApp t;
  FacebookImageCache& cache;
  std::vector<Run> runs;
};

TEST(FacebookImageCache, OnlyIdsOfOneToSixtyFourLettersOrDigitsAreAskedFor) {
  struct Case {
    std::string id;
    bool asked;
  };
  // Both sides of the length limit are here, 64 accepted and 65 refused. The last id is built with
  // an explicit length of 2 so that its NUL byte stays in; as a plain literal it would shrink to
  // the valid id "1".
  const Case cases[] = {
      {"100001", true},   {"AbC09", true},   {std::string(64, '7'), true}, {"", false},
      {std::string(65, '7'), false}, {"../../x", false}, {"a b", false}, {"a_b", false},
      {"12%2F", false},   {"1.png", false},  {"\xc3\xa9t\xc3\xa9", false}, {std::string("1\0", 2), false},
  };
  for (const auto& c : cases) {
    Cache k;
    int calls = 0;
    // Falsy for accepted and refused ids alike, as neither has a picture yet; `runs` tells them
    // apart.
    EXPECT_FALSE(k.cache.getFriendPicture(c.id, [&](const std::string&) { ++calls; }));
    ASSERT_EQ(k.runs.size(), c.asked ? 1u : 0u) << c.id;
    if (!c.asked) continue;
    EXPECT_EQ(k.runs[0].url, k.t.app().facebookManager().apiBase() + c.id + "/picture?width=100&height=100");
    EXPECT_EQ(k.runs[0].path, k.t.rt().files().path("fb" + c.id + ".png", engine::BaseDir::temporary));
    k.answerNext(Answer::picture);
    EXPECT_EQ(calls, 1);
  }
}

TEST(FacebookImageCache, TheBootCleanUpDeletesOnlyPictureFiles) {
  Cache k;
  auto& files = k.t.rt().files();
  const std::vector<std::string> pictures = {"fb100001.png", "fbAbc9.png"};
  // Near misses of the name pattern: no id, an underscore, a further suffix, another extension, a
  // leading letter, and an id of 65 digits, one over the limit.
  const std::vector<std::string> others = {"fb.png", "fb_1.png", "fb1.png.part", "fbnotes.txt", "fb1.jpg", "xfb1.png",
                                           "trie", "fb" + std::string(65, '1') + ".png"};
  for (const auto& n : pictures) ASSERT_TRUE(files.writeAtomic(n, kPng, engine::BaseDir::temporary));
  for (const auto& n : others) ASSERT_TRUE(files.writeAtomic(n, "kept", engine::BaseDir::temporary));
  k.cache.clearFacebookImageCache();
  for (const auto& n : pictures) EXPECT_FALSE(k.onDisk(n)) << n;
  for (const auto& n : others) EXPECT_TRUE(k.onDisk(n)) << n;
}

TEST(FacebookImageCache, OnlyAFileThatLoadsAsAPictureIsADownloadedPicture) {
  struct Case {
    Answer answer;
    bool cached;
  };
  const Case cases[] = {
      {Answer::picture, true},         {Answer::notFoundLeftPicture, true}, {Answer::notPicture, false},
      {Answer::notFound, false},       {Answer::transportError, false},
  };
  for (const auto& c : cases) {
    Cache k;
    std::vector<std::string> got;
    k.cache.getFriendPicture("42", [&](const std::string& f) { got.push_back("first " + f); });
    k.cache.getFriendPicture("42", [&](const std::string& f) { got.push_back("second " + f); });
    ASSERT_EQ(k.runs.size(), 1u) << "a second ask joins the download";
    // The completion runs inside this call, so the callbacks, the removal of a bad file and the
    // start of a retry have all happened by the checks below.
    k.answerNext(c.answer);
    int i = static_cast<int>(c.answer);
    EXPECT_EQ(k.cache.hasFriendPicture("42"), c.cached) << i;
    EXPECT_EQ(k.onDisk("fb42.png"), c.cached) << i << ": what is no picture is not kept";
    if (c.cached) {
      EXPECT_EQ(got, (std::vector<std::string>{"first fb42.png", "second fb42.png"})) << i;
      EXPECT_EQ(k.cache.getFriendPicture("42"), "fb42.png");
      EXPECT_EQ(k.runs.size(), 1u);
    } else {
      EXPECT_TRUE(got.empty()) << i;
      EXPECT_EQ(k.open(), 1u) << i << ": asked with callbacks, the failure is retried at once";
    }
  }
}

TEST(FacebookImageCache, AFailingPictureIsTriedSevenTimesWithACallbackAndOnceWithout) {
  Cache k;
  bool called = false;
  k.cache.getFriendPicture("7", [&](const std::string&) { called = true; });
  int attempts = 0;
  // Each failing answer starts the next attempt before answerNext returns, so open() drops to 0
  // once the cache gives up: the first try plus six retries.
  while (k.open() > 0) {
    k.answerNext(Answer::notPicture);
    ++attempts;
  }
  EXPECT_EQ(attempts, 7);
  EXPECT_FALSE(called);
  k.cache.getFriendPicture("8");
  k.answerNext(Answer::transportError);
  EXPECT_EQ(k.open(), 0u) << "the player's own picture, asked without callback, is not retried";
  k.cache.getFriendPicture("7");
  EXPECT_EQ(k.open(), 1u) << "asking again starts over";
  EXPECT_EQ(k.cache.downloadsInFlight(), 1);
}

TEST(FacebookImageCache, TheQueueServesTheNewestAndDrainsAfterFailures) {
  Cache k;
  // Five start at once and 14 wait, 6 to 19. The waiting list holds 12, so 6 and 7 fall out and 8
  // to 19 remain.
  for (int i = 1; i <= 19; ++i) k.cache.getFriendPicture(std::to_string(i));
  EXPECT_EQ(k.startedIds(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(k.cache.waitingCount(), 12u) << "the two oldest waiting (6 and 7) are dropped";
  // Every completion frees its slot for the newest waiting request, failed or not.
  for (int i = 0; i < 5; ++i) k.answerNext(Answer::transportError);
  // The five failures let 19, 18, 17, 16 and 15 start, which leaves seven waiting. The failed ones
  // are not retried, as they were asked without callbacks.
  EXPECT_EQ(k.cache.downloadsInFlight(), 5);
  // Twelve answers cover those five and the seven still waiting, alternating between a picture and
  // a 404 to show that both free a slot.
  for (int i = 0; i < 12; ++i) k.answerNext(i % 2 ? Answer::notFound : Answer::picture);
  EXPECT_EQ(k.cache.downloadsInFlight(), 0);
  EXPECT_EQ(k.cache.waitingCount(), 0u);
  auto started = k.startedIds();
  std::vector<std::string> order(started.begin() + 5, started.end());
  EXPECT_EQ(order, (std::vector<std::string>{"19", "18", "17", "16", "15", "14", "13", "12", "11", "10", "9", "8"}));
  k.cache.getFriendPicture("6");
  EXPECT_EQ(k.startedIds().back(), "6") << "a dropped request asked again is queued anew";
}

TEST(FacebookImageCache, AtMostAThousandPicturesStayTheLeastRecentlyUsedGoFirst) {
  Cache k;
  const std::size_t cap = FacebookImageCache::maxPictures;
  // Each download is answered before the next is asked, so the order of use is the order of the
  // numbers, with p0 the oldest.
  for (std::size_t i = 0; i < cap; ++i) {
    k.cache.getFriendPicture("p" + std::to_string(i));
    k.answerNext(Answer::picture);
  }
  ASSERT_EQ(k.cache.cachedCount(), cap);
  EXPECT_EQ(k.cache.getFriendPicture("p0"), "fbp0.png") << "used again: now the most recent";
  // One picture over the cap pushes one out. With p0 just used, p1 is now the oldest.
  k.cache.getFriendPicture("extra");
  k.answerNext(Answer::picture);
  EXPECT_EQ(k.cache.cachedCount(), cap);
  EXPECT_TRUE(k.cache.hasFriendPicture("p0"));
  EXPECT_TRUE(k.cache.hasFriendPicture("extra"));
  EXPECT_FALSE(k.cache.hasFriendPicture("p1")) << "the least recently used went";
  EXPECT_FALSE(k.onDisk("fbp1.png"));
  EXPECT_TRUE(k.onDisk("fbp2.png"));
  // Newest first: extra, p0, then p999 down to p2, which is 1 + 1 + 998 = 1000 entries.
  auto lru = k.cache.lastUsedImages();
  ASSERT_EQ(lru.size(), cap);
  EXPECT_EQ(lru[0], "extra");
  EXPECT_EQ(lru[1], "p0");
  EXPECT_EQ(lru.back(), "p2");
}

TEST(FacebookImageCache, ShortOfSpaceItKeepsTheHundredMostRecentlyUsed) {
  for (bool shortOfSpace : {true, false}) {
    Cache k;
    // A reference into the profile, so the later assignment changes the free space the app reads.
    // It starts ample, so that 101 pictures can pile up untrimmed.
    auto& info = k.t.rt().mutableProfile().info;
    info["FreeSpace"] = 64 * 1024 * 1024;
    for (int i = 0; i < 101; ++i) {
      k.cache.getFriendPicture("p" + std::to_string(i));
      k.answerNext(Answer::picture);
    }
    ASSERT_EQ(k.cache.cachedCount(), 101u);
    info["FreeSpace"] = shortOfSpace ? 512 * 1024 : 1024 * 1024;
    ASSERT_EQ(k.t.app().nativeWrapper().getFreeSpace(), info["FreeSpace"].get<std::uint64_t>());
    // The trim comes with a finished download, which makes 102 pictures: short of space, p0 and p1
    // go and 100 remain; with exactly 1 MiB free nothing goes.
    k.cache.getFriendPicture("onemore");
    k.answerNext(Answer::picture);
    EXPECT_EQ(k.cache.cachedCount(), shortOfSpace ? 100u : 102u) << "1 MiB free is enough";
    EXPECT_EQ(k.cache.hasFriendPicture("p0"), !shortOfSpace);
    EXPECT_EQ(k.cache.hasFriendPicture("p1"), !shortOfSpace);
    EXPECT_EQ(k.onDisk("fbp1.png"), !shortOfSpace);
    EXPECT_TRUE(k.cache.hasFriendPicture("p2"));
  }
}

}  // namespace

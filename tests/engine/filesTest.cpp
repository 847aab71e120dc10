/*
 * Checks the file layer against the real file system: atomic writes, bounded reads, JSON limits,
 * renames to a free name, permissions and the folder lock. The tests work in temporary folders and
 * use POSIX parts such as fifos, symbolic links, /dev/zero and fork(). Some go through a Files
 * object with a base folder and a name, others call free functions on full paths. The last one has
 * child processes race on a single file to show that a replace is all or nothing.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <thread>

#include "engine/json.h"
#include "support/testEngine.h"

using engine::BaseDir;
using testing_support::TestEngine;

namespace {

TEST(Files, AtomicReplaceSurvivesAFailureMidWrite) {
  TestEngine te;
  auto& f = te.rt().files();
  ASSERT_TRUE(f.writeAtomic("settings", "{\"old\":true}", BaseDir::documents));
  // Arms a failure for one write only; the later write to the same name succeeds.
  f.failNextWriteAfter(3);
  std::string err;
  EXPECT_FALSE(f.writeAtomic("settings", "{\"new\":true, \"long\": \"value\"}", BaseDir::documents, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(f.read("settings", BaseDir::documents).value_or(""), "{\"old\":true}");
  // No temporary file is left behind, and the next write works.
  EXPECT_EQ(f.list(BaseDir::documents), (std::vector<std::string>{"settings"}));
  EXPECT_TRUE(f.writeAtomic("settings", "x", BaseDir::documents));
  EXPECT_EQ(f.read("settings", BaseDir::documents).value_or(""), "x");
}

TEST(Files, BasicOperations) {
  TestEngine te;
  auto& f = te.rt().files();
  EXPECT_FALSE(f.read("missing", BaseDir::temporary).has_value());
  EXPECT_FALSE(f.exists("missing", BaseDir::temporary));
  ASSERT_TRUE(f.writeAtomic("a.txt", "A", BaseDir::temporary));
  EXPECT_TRUE(f.rename("a.txt", "b.txt", BaseDir::temporary));
  EXPECT_TRUE(f.exists("b.txt", BaseDir::temporary));
  EXPECT_TRUE(f.remove("b.txt", BaseDir::temporary));
  EXPECT_FALSE(f.remove("b.txt", BaseDir::temporary));
  EXPECT_FALSE(f.writeAtomic("no/such/dir/x", "A", BaseDir::temporary));
  auto free = f.freeSpace(BaseDir::temporary);
  ASSERT_TRUE(free.has_value());
  EXPECT_GT(*free, 0u);
  EXPECT_EQ(f.dir(BaseDir::documents), te.documentsDir());
}

TEST(Files, ReadTakesRegularFilesWithinTheLimitOnly) {
  testing_support::TempDir d;
  namespace fs = std::filesystem;
  fs::path dir = d.path();
  ASSERT_TRUE(engine::writeFileAtomic((dir / "small").string(), "12345"));
  // Nobody writes to this fifo, so a plain blocking open for reading would wait forever.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // The device never ends, so it has to be refused by its type, and the type that counts is that
  // of the link's target.
  fs::create_symlink("/dev/zero", dir / "zero");
  fs::create_symlink(dir / "small", dir / "link");
  fs::create_directory(dir / "folder");
  // The limit is inclusive: five bytes pass with a limit of 5 and fail with 4.
  struct Case {
    const char* name;
    std::size_t limit;
    std::optional<std::string> content;
    const char* error;  // within the reason; "" for a missing file, which has none
  } cases[] = {
      {"small", 5, "12345", ""},
      {"link", 5, "12345", ""},  // a link to a regular file is that file
      {"small", 4, std::nullopt, "larger than 4 bytes"},
      {"fifo", 100, std::nullopt, "not a regular file"},  // and the open does not hang
      {"zero", 100, std::nullopt, "not a regular file"},
      {"folder", 100, std::nullopt, "not a regular file"},
      {"missing", 100, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts out filled so that the test sees it cleared on success and for a missing file.
    std::string error = "stale";
    EXPECT_EQ(engine::readFile((dir / c.name).string(), &error, c.limit), c.content);
    if (*c.error) EXPECT_NE(error.find(c.error), std::string::npos) << error;
    else EXPECT_EQ(error, "");
  }
}

TEST(Files, JsonIsReadWithinItsDepthAndSizeLimits) {
  // The object counts as a level: an object around two nested arrays is three deep and passes, and
  // one more pair of brackets makes four. The padded array is 72 bytes, over the 64 allowed.
  engine::JsonLimits small{.maxBytes = 64, .maxDepth = 3};
  struct Case {
    std::string text;
    bool decodes;
    const char* error;
  } cases[] = {
      {R"({"a": [[1]]})", true, ""},
      {R"({"a": [[[1]]]})", false, "nested deeper than 3 levels"},
      {R"({"a": "[[[[[[", "b": "\"[[[["})", true, ""},  // brackets inside texts do not count
      {"[" + std::string(70, ' ') + "]", false, "larger than 64 bytes"},
      {R"({"a": )", false, "not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto j = engine::parseJson(c.text, &error, small);
    EXPECT_EQ(j.has_value(), c.decodes);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // Refused under the default limits too. A parser that went one call deeper per bracket could run
  // out of stack on 100000 of them.
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_FALSE(engine::parseJson(deep));
  EXPECT_FALSE(engine::readJsonFile("/dev/zero"));
}

TEST(Files, KeptCopiesAreNeverReplaced) {
  TestEngine te;
  auto& f = te.rt().files();
  // Each pass writes "settings" afresh because the rename took the last one away. Once the plain
  // name is taken, copies are numbered from 2.
  for (std::string text : {"one", "two", "three"}) {
    ASSERT_TRUE(f.writeAtomic("settings", text, BaseDir::documents));
    EXPECT_TRUE(f.renameToFreeName("settings", "settings.bad", BaseDir::documents));
  }
  EXPECT_EQ(f.read("settings.bad", BaseDir::documents), "one");
  EXPECT_EQ(f.read("settings.bad.2", BaseDir::documents), "two");
  EXPECT_EQ(f.read("settings.bad.3", BaseDir::documents), "three");
  EXPECT_FALSE(f.renameToFreeName("settings", "settings.bad", BaseDir::documents));
}

TEST(Files, WhatTheGameWritesOnlyThePlayerCanRead) {
  testing_support::TempDir d;
  std::string docs = d.path() + "/a/b/documents";
  engine::Files f(d.path(), docs, d.path() + "/a/tmp");
  ASSERT_TRUE(f.writeAtomic("settings", "{}", BaseDir::documents));
  // The mask drops the file type and keeps the permission bits. A path that does not exist leaves
  // the zeroed struct, so its mode is 0 and the comparison fails.
  auto mode = [](const std::string& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
  };
  EXPECT_EQ(mode(docs + "/settings"), 0600u);
  // Folders made on the way to the base folders are held to the same rule.
  for (const char* dir : {"/a", "/a/b", "/a/b/documents", "/a/tmp"}) EXPECT_EQ(mode(d.path() + dir), 0700u) << dir;
}

TEST(Files, AFolderLockIsHeldByOneOwnerAtATime) {
  testing_support::TempDir d;
  using engine::FolderLock;
  FolderLock::Outcome outcome{};
  auto first = FolderLock::take(d.path() + "/documents", outcome);
  ASSERT_TRUE(first);
  EXPECT_EQ(outcome, FolderLock::Outcome::taken);
  std::string error;
  // The second take comes from the same process and is still refused, so the lock goes by owner
  // object, not by process.
  EXPECT_FALSE(FolderLock::take(d.path() + "/documents", outcome, &error));
  EXPECT_EQ(outcome, FolderLock::Outcome::heldElsewhere);
  EXPECT_FALSE(error.empty());
  first.reset();
  EXPECT_TRUE(FolderLock::take(d.path() + "/documents", outcome));
}

// Two processes replace one file over and over and are killed at random moments: every state
// of the file, while they run and after the kills, is one whole version.
TEST(Files, TwoWritersKilledMidSaveNeverTearTheFile) {
  testing_support::TempDir d;
  std::string path = d.path() + "/settings";
  std::vector<std::string> versions;
  // One letter per version and sizes from 20000 to 320000 bytes: a cut or mixed file equals none
  // of them. A missing file counts as torn too.
  for (int i = 0; i < 6; ++i) versions.push_back(std::string(20000 + 60000 * i, static_cast<char>('a' + i)));
  ASSERT_TRUE(engine::writeFileAtomic(path, versions[0]));
  auto whole = [&](const std::optional<std::string>& text) {
    return text && std::find(versions.begin(), versions.end(), *text) != versions.end();
  };
  std::mt19937 rng(7);
  int torn = 0;
  for (int round = 0; round < 40; ++round) {  // 80 kills
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
      writers[w] = ::fork();
      ASSERT_GE(writers[w], 0);
      if (writers[w] == 0) {
        // The child loops until it is killed and must not return into the test runner. Starting at
        // w gives the two writers different versions to begin with.
        for (std::size_t i = static_cast<std::size_t>(w);; ++i) engine::writeFileAtomic(path, versions[i % versions.size()]);
      }
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(rng() % 4000);
    while (std::chrono::steady_clock::now() < until)
      if (!whole(engine::readFile(path))) ++torn;
    for (pid_t p : writers) {
      ::kill(p, SIGKILL);
      ::waitpid(p, nullptr, 0);
    }
    // Both writers are dead and reaped here, so this reads what the kills left behind.
    if (!whole(engine::readFile(path))) ++torn;
  }
  EXPECT_EQ(torn, 0);
}

}  // namespace

/*
 * Checks which URLs staticFilePath turns into a file. The test lays out a content folder beside a
 * private one, adds links and pipes that could mislead a lookup, then asks for each URL and
 * compares whether a path came back with the table. A path that does come back must also name a
 * regular file.
 */
#include "devserver/staticFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/testEngine.h"

namespace {

namespace fs = std::filesystem;

TEST(StaticFiles, OnlyRegularFilesInsideTheFolderAreServedOnceTheNameIsComplete) {
  testing_support::TempDir tmp;
  fs::path root = fs::path(tmp.path()) / "content", outside = fs::path(tmp.path()) / "private";
  fs::create_directories(root / "web");
  fs::create_directories(root / "linked");
  fs::create_directories(root / "pipe");
  fs::create_directories(outside);
  std::ofstream(root / "web" / "index.html") << "help";
  std::ofstream(root / "web" / "about.html") << "about";
  std::ofstream(outside / "secret.txt") << "key";
  fs::create_symlink(outside / "secret.txt", root / "linked" / "index.html");
  // This link resolves to a file still under content, so it is served; the links before and after
  // it resolve into private and must be refused.
  fs::create_symlink(root / "web" / "about.html", root / "about.html");
  fs::create_symlink(outside, root / "away");
  // A pipe exists under the right name but is no regular file, and opening one for reading blocks
  // until there is a writer.
  ASSERT_EQ(::mkfifo((root / "pipe" / "index.html").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((root / "fifo.txt").c_str(), 0600), 0);

  struct Case {
    const char* url;
    bool served;
  };
  const Case cases[] = {
      {"/web/", true},          {"/web/index.html", true}, {"/about.html", true},  // a link that stays inside
      {"/linked/", false},      {"/linked/index.html", false},                     // an index page linked outside
      {"/away/secret.txt", false}, {"/../private/secret.txt", false},
      {"/pipe/", false},        {"/fifo.txt", false},       {"/missing.html", false},
  };
  for (const Case& c : cases) {
    auto got = devserver::staticFilePath(root.string(), c.url);
    EXPECT_EQ(got.has_value(), c.served) << c.url;
    if (got) {
      EXPECT_TRUE(fs::is_regular_file(*got)) << c.url;
    }
  }
}

}  // namespace

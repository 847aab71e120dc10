/*
 * Tests downloads to disk: the body goes to a temporary file and appears under its final name only
 * after a complete, successful answer. The fixture puts a large word list in the content folder,
 * and its helper starts a download and steps the engine until the completion arrives. Each case
 * then checks both the completion and the directory listing, since a leftover temporary file is a
 * failure even when the final name is right.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "netFixture.h"

using devserver::Fault;
using engine::net::HttpCompletion;
using net_test::NetTest;
namespace fs = std::filesystem;

namespace {

// Sorted because directory iteration has no fixed order; temporary files are listed as well, which
// the tests rely on.
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class DownloadTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    // Each word takes 6 bytes with its newline, so the list is 120000 bytes long.
    words.reserve(6 * 20000);
    for (int i = 0; i < 20000; ++i) words += "WORD" + std::string(1, static_cast<char>('A' + i % 26)) + "\n";
    net_test::writeFile(contentDir() / "content" / "dictionary.txt", words);
  }

  // Comes back empty if no completion arrived in time, which the callers assert on first. A
  // maxBytes of 0 sets no cap for the request.
  std::optional<HttpCompletion> download(const std::string& fileName, double timeout = 10, std::size_t maxBytes = 0) {
    std::optional<HttpCompletion> out;
    engine::net::HttpRequest r;
    r.url = url("content/dictionary.txt");
    r.timeoutSeconds = timeout;
    r.maxBodyBytes = maxBytes;
    client->download(r, te.tempDir(), fileName, [&](const HttpCompletion& c) { out = c; });
    net_test::stepUntil(te, [&] { return out.has_value(); });
    return out;
  }

  std::string words;
};

TEST_F(DownloadTest, SavesTheWholeBodyUnderTheFinalName) {
  auto got = download("trie");
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->isError) << got->response;
  EXPECT_EQ(got->status, 200);
  std::string path = (fs::path(te.tempDir()) / "trie").string();
  EXPECT_EQ(got->response, path);
  EXPECT_EQ(net_test::readFile(path), words);
  EXPECT_EQ(filesIn(te.tempDir()), std::vector<std::string>{"trie"});
}

TEST_F(DownloadTest, AFailedDownloadLeavesTheFinalNameAsItWas) {
  struct Case {
    const char* what;
    Fault fault;
    bool hadFile;
    double timeout;
    std::size_t maxBytes = 0;
  } cases[] = {
      {"dropped mid-answer", Fault::drop(), false, 10},
      {"dropped mid-answer over an old file", Fault::drop(), true, 10},
      {"server error over an old file", Fault::withStatus(500), true, 10},
      {"timed out", Fault::delay(2000), false, 0.3},
      {"past its size cap over an old file", Fault{}, true, 10, 4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = (fs::path(te.tempDir()) / "trie").string();
    // The cases share one directory, so each starts by clearing what the one before left.
    fs::remove(path);
    if (c.hadFile) net_test::writeFile(path, "old words\n");
    server->setFault("/content/dictionary.txt", c.fault);
    auto got = download("trie", c.timeout, c.maxBytes);
    ASSERT_TRUE(got);
    // Only the last case sets a cap: 4096 bytes against a body of 120000.
    EXPECT_EQ(got->tooLarge, c.maxBytes != 0);
    // Only the 500 case has a status. The dropped, timed out and oversized ones must fail without
    // one, even where the server had begun to answer.
    if (c.fault.status) {
      EXPECT_EQ(got->status, *c.fault.status);
      EXPECT_EQ(got->response, "Injected fault 500") << "an error answer is reported, not saved";
    } else {
      EXPECT_TRUE(got->isError);
      EXPECT_FALSE(got->status);
    }
    // A missing file reads as nullopt, so one comparison covers both "still the old content" and
    // "never created".
    EXPECT_EQ(net_test::readFile(path), c.hadFile ? std::optional<std::string>("old words\n") : std::nullopt);
    EXPECT_EQ(filesIn(te.tempDir()).size(), c.hadFile ? 1u : 0u) << "no temporary file is left";
  }
}

TEST_F(DownloadTest, NamesThatLeaveTheDirectoryAreRefused) {
  for (std::string name : {"../escape", "sub/trie", "", ".."}) {
    SCOPED_TRACE(name);
    auto got = download(name);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->isError);
  }
  EXPECT_FALSE(fs::exists(fs::path(te.tempDir()).parent_path() / "escape"));
  EXPECT_TRUE(filesIn(te.tempDir()).empty());
  // A bad name is refused before anything is sent.
  EXPECT_TRUE(server->requests().empty());

  // Called directly because the helper always saves into the existing temporary directory.
  std::optional<HttpCompletion> got;
  client->download(net_test::requestTo(url("content/dictionary.txt")), te.tempDir() + "/missing", "trie",
                   [&](const HttpCompletion& c) { got = c; });
  ASSERT_TRUE(net_test::stepUntil(te, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->isError);
  EXPECT_NE(got->response.find("Could not create the file"), std::string::npos);
}

TEST_F(DownloadTest, CancelRemovesThePartialFile) {
  // The delay holds the answer back, so one frame later the transfer is still open and its file
  // can be seen.
  server->setFault("/content/dictionary.txt", Fault::delay(300));
  bool called = false;
  auto id = client->download(net_test::requestTo(url("content/dictionary.txt")), te.tempDir(), "trie",
                             [&](const HttpCompletion&) { called = true; });
  te.nextFrame();
  EXPECT_EQ(filesIn(te.tempDir()).size(), 1u) << "the body goes to a temporary file first";
  EXPECT_TRUE(client->cancel(id));
  // Checked with no frame in between: cancel itself removes the file.
  EXPECT_TRUE(filesIn(te.tempDir()).empty());
  // Longer than the 300 ms delay, so a late answer would have had time to call back.
  te.runFor(500);
  EXPECT_FALSE(called);
}

}  // namespace

/*
 * Tests the HTTPS development server itself: which files it serves, how much of a request it
 * accepts and logs, how faults are matched and used up, and how its start and its program form
 * behave. Most cases use the NetTest fixture, where a client sends requests to an in-process
 * server and the test then reads the answers and the server's request log. The accept loop wait is
 * tested with plain callbacks and no server. The last case spawns the server as a separate process
 * and learns its port from the line it prints.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "devserver/acceptLoopWait.h"
#include "netFixture.h"

// POSIX leaves this declaration to the program; posix_spawn below passes it on as the child's
// environment.
extern char** environ;

using devserver::Fault;
using net_test::NetTest;
namespace fs = std::filesystem;

namespace {

TEST_F(NetTest, ServerWritesItsAuthorityAndKeepsStaticFilesInTheirFolder) {
  auto pem = net_test::readFile(server->caFile());
  ASSERT_TRUE(pem);
  EXPECT_TRUE(pem->starts_with("-----BEGIN CERTIFICATE-----"));

  // The file really exists outside the content folder, so a 404 for the link to it cannot be put
  // down to a missing target.
  net_test::writeFile(fs::path(root.path()) / "secret.txt", "private");
  fs::create_symlink(fs::path(root.path()) / "secret.txt", contentDir() / "outside.txt");
  fs::create_symlink(contentDir() / "hello.json", contentDir() / "inside.json");
  // Reading this device never reaches an end, so an answer that followed the link would never be
  // complete.
  fs::create_symlink("/dev/zero", contentDir() / "zero");
  for (std::string path : {"%2e%2e/secret.txt", "..%2fsecret.txt", "content", "outside.txt", "zero"}) {
    SCOPED_TRACE(path);
    auto got = get(path);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 404);
  }
  // A link is judged by where it leads: this one ends inside the folder and is served.
  EXPECT_EQ(get("inside.json")->response, R"({"hello":"world"})");
}

TEST_F(NetTest, ServerBoundsWhatOneClientCanMakeItHold) {
  // Answers with the size the handler received, which may be more than the log keeps of the same
  // body.
  server->route("POST", "/echo", [](const devserver::Request& q, devserver::Response& s) {
    s.body = std::to_string(q.body.size());
  });
  auto post = [&](std::size_t bytes, int headers) {
    engine::net::HttpRequest r = net_test::requestTo(url("echo"), "POST");
    r.body.assign(bytes, 'x');
    r.contentType = "application/octet-stream";  // a form body has a smaller limit of its own
    for (int i = 0; i < headers; ++i) r.headers["x-h" + std::to_string(i)] = "1";
    // A connection of its own: after a refusal the library may leave it unusable.
    engine::net::HttpClient own(te.rt(), {server->caFile()});
    std::optional<engine::net::HttpCompletion> out;
    own.request(r, [&](const engine::net::HttpCompletion& c) { out = c; });
    net_test::stepUntil(te, [&] { return out.has_value(); });
    return out.value_or(engine::net::HttpCompletion{});
  };
  auto big = post(std::size_t{3} << 20, 0);
  EXPECT_EQ(big.status, 200);
  EXPECT_EQ(big.response, std::to_string(std::size_t{3} << 20));
  EXPECT_EQ(server->requestsTo("/echo").back().body.size(), std::size_t{1} << 20) << "the log keeps a bounded part";
  // 3 MiB passed and 17 MiB is refused, so the body limit lies between the two.
  EXPECT_EQ(post(std::size_t{17} << 20, 0).status, 413);
  // A missing status becomes 0, which fails the check below and shows up in its message.
  auto crowded = post(10, 150).status.value_or(0);
  EXPECT_TRUE(crowded == 400 || crowded == 431) << crowded;  // refused, by the library or the server
  EXPECT_EQ(post(10, 20).status, 200);
}

TEST_F(NetTest, FaultsHitTheirPathsAsOftenAsAsked) {
  server->route("GET", "/rest/game/.*", [](const devserver::Request&, devserver::Response& s) { s.body = "ok"; });
  Fault once = Fault::withStatus(500);
  once.times = 1;
  server->setFault("/rest/game/*", once);
  server->setFault("/rest/game/profile", Fault::withStatus(822));
  // The exact match must also leave the prefix fault unused, or the next request would already get
  // "ok" instead of 500.
  EXPECT_EQ(get("rest/game/profile")->status, 822) << "an exact path wins over a prefix";
  EXPECT_EQ(get("rest/game/actives/7")->status, 500);
  EXPECT_EQ(get("rest/game/actives/7")->response, "ok") << "the prefix fault was used up";
  EXPECT_EQ(get("rest/game/profile")->status, 822);
  server->clearFaults();
  EXPECT_EQ(get("rest/game/profile")->status, 200);
  // The requests answered with 822, 822 and 200: faulted ones are logged too.
  EXPECT_EQ(server->requestsTo("/rest/game/profile").size(), 3u);
}

TEST(DevServerStart, TheWaitForTheAcceptLoopIsBounded) {
  using namespace std::chrono_literals;
  auto no = [] { return false; };
  auto yes = [] { return true; };
  // A loop that already runs passes even with a wait of zero.
  EXPECT_NO_THROW(devserver::waitForAcceptLoop(yes, no, 0ms));
  try {
    devserver::waitForAcceptLoop(no, yes, 10s);  // a loop that failed: at once, not after 10 s
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "devserver: the accept loop ended before it ran");
  }
  try {
    devserver::waitForAcceptLoop(no, no, 20ms);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "devserver: the accept loop did not start within 20 ms");
  }
}

TEST(DevServerProgram, PrintsItsAddressOnceReadyAndServesUntilKilled) {
  testing_support::TempDir dir;
  std::string state = dir.path() + "/state";
  net_test::writeFile(fs::path(dir.path()) / "content" / "about.html", "<p>about</p>");
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string content = dir.path() + "/content";
  // Port 0 lets the system pick a free one, so the real number has to come from the child's
  // output. The strings must outlive argv, which only points into them.
  std::vector<std::string> args = {TINDRAL_DEVSERVER_EXE, "--port", "0", "--state-dir", state, "--content", content};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, TINDRAL_DEVSERVER_EXE, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);

  std::string line;
  // The parent has closed its write end, so a child that exits early ends this loop with end of
  // file instead of blocking it.
  char ch;
  while (::read(out[0], &ch, 1) == 1 && ch != '\n') line += ch;
  ::close(out[0]);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(line, m, std::regex("listening on https://127\\.0\\.0\\.1:(\\d+)"))) << line;

  testing_support::TestEngine te;
  {
    // The child is expected to have its authority in the state folder by the time it prints its
    // line.
    engine::net::HttpClient client(te.rt(), {state + "/ca.pem"});
    std::optional<engine::net::HttpCompletion> got;
    client.request(net_test::requestTo("https://127.0.0.1:" + m[1].str() + "/about.html"),
                   [&](const engine::net::HttpCompletion& c) { got = c; });
    EXPECT_TRUE(net_test::stepUntil(te, [&] { return got.has_value(); }));
    EXPECT_EQ(got ? got->response : "", "<p>about</p>");
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // A process ended by the default action of SIGTERM would not count as exited, so this proves
  // that the program handles the signal and returns 0.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

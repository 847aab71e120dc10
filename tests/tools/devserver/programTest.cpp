// The tindral-devserver program itself: kills, restarts, a foreign database, SIGHUP.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "matchHelpers.h"

// POSIX leaves this declaration to the program; it is handed to posix_spawn so that the child runs
// with the same environment as the tests.
extern char** environ;

namespace server_test {
namespace {

namespace fs = std::filesystem;

// Reads bytes unchanged. A file that cannot be opened gives an empty string, so a caller cannot
// tell a missing file from an empty one.
std::string readAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program on a free port over a state folder; its first line gives the port.
class Program {
 public:
  // Blocks until the child has written its first line or closed its stdout, so a finished
  // constructor means that the program either announced its port or failed to start.
  Program(const std::string& state, std::vector<std::string> extra = {}) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child both write ends become stdout and stderr, and the read ends, which only the
    // test uses, are closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<std::string> args = {TINDRAL_DEVSERVER_EXE, "--port", "0", "--state-dir", state, "--bot-delay-ms",
                                     "600000"};
    args.insert(args.end(), extra.begin(), extra.end());
    // argv points into the strings of `args`, so `args` must not change from here until the spawn.
    // The null pointer ends the list, as exec requires.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, TINDRAL_DEVSERVER_EXE, &actions, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("spawn");
    // The parent must close its own copies of the write ends: while one is open, reading from a
    // program that has died would never reach the end of the pipe and the constructor would hang.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    char ch;
    std::string line;
    while (::read(out[0], &ch, 1) == 1 && ch != '\n') line += ch;
    ::close(out[0]);
    errFd_ = err[0];
    std::smatch m;
    // The whole line must match. Anything else, including the empty line of a program that ended
    // early, leaves the port at 0, which the tests take as "did not start".
    if (std::regex_match(line, m, std::regex("listening on https://127\\.0\\.0\\.1:(\\d+)"))) port_ = std::stoi(m[1]);
  }
  // A test that leaves early through a failed ASSERT still gets its child killed and reaped here.
  // After wait() pid_ is -1 and the kill is skipped.
  ~Program() {
    if (pid_ > 0) stop(SIGKILL);
    if (errFd_ >= 0) ::close(errFd_);
  }
  int port() const { return port_; }
  // Sends `sig` and returns the exit status (or 128 + the signal).
  int stop(int sig = SIGTERM) {
    ::kill(pid_, sig);
    return wait();
  }
  // Blocks until the child ends, and reaps it. A normal exit gives its own code; death by SIGKILL
  // (9) gives 128 + 9 = 137. Neither stop() nor signal() may follow, because kill() with the pid
  // -1 addresses every process the user may signal.
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  void signal(int sig) { ::kill(pid_, sig); }
  // What it wrote to stderr so far (after it ended: everything).
  std::string errors() {
    // Reading takes the text out of the pipe, so a second call returns only what came since.
    // Without O_NONBLOCK the last read would wait for as long as the program runs.
    std::string all;
    char buf[4096];
    ::fcntl(errFd_, F_SETFL, O_NONBLOCK);
    ssize_t n;
    while ((n = ::read(errFd_, buf, sizeof buf)) > 0) all.append(buf, static_cast<std::size_t>(n));
    return all;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  int errFd_ = -1;
};

// Requests to a program through the engine's HTTP client.
class ProgramTest : public ::testing::Test {
 protected:
  std::string state() const { return root.path() + "/state"; }

  Answer send(const Program& p, const std::string& method, const std::string& path, const Params& params = {},
              const Player* as = nullptr) {
    // Made at the first request, since it needs the ca.pem of the state folder. A test that resets
    // it gets a new client, which is given that file again, at its next request.
    if (!client) client = std::make_unique<engine::net::HttpClient>(te.rt(), engine::net::HttpClientOptions{state() + "/ca.pem"});
    engine::net::HttpRequest r;
    r.method = method;
    r.url = "https://127.0.0.1:" + std::to_string(p.port()) + "/" + path;
    r.headers["clientversion"] = "1.0.0";
    if (as) {
      r.headers["qvid"] = std::to_string(as->id);
      r.headers["password"] = as->password;
      r.headers["doublelogintoken"] = as->token;
    }
    std::string body = form(params);
    // The same parameters travel in the query of a GET and in the body of a POST.
    if (method == "GET" && !body.empty()) r.url += "?" + body;
    if (method == "POST") r.body = body;
    std::optional<engine::net::HttpCompletion> done;
    client->request(r, [&](const engine::net::HttpCompletion& c) { done = c; });
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The wait itself runs the engine's frames, for 20 seconds at most.
    while (!done && std::chrono::steady_clock::now() < end) {
      te.nextFrame();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // Status 0 stands for a timeout or a failed transfer. It equals no HTTP status, so the
    // caller's expectation fails with a plain mismatch.
    if (!done || done->isError) return {0, done ? done->response : ""};
    return {*done->status, done->response};
  }
  Player guest(const Program& p) {
    Json j = send(p, "GET", "rest/connect/qv").json();
    return {j.value("qvid", std::int64_t{0}), j.value("password", ""), j.value("doublelogintoken", ""), j};
  }

  // Members are destroyed in reverse order: the client goes before the engine whose runtime it was
  // given, and the folder goes last.
  testing_support::TempDir root;
  testing_support::TestEngine te;
  std::unique_ptr<engine::net::HttpClient> client;
};

TEST_F(ProgramTest, KilledDuringSavesItKeepsEveryAnsweredOneAndResumesWithTheSameTrust) {
  Player a, b;
  std::int64_t g = 0;
  std::vector<std::string> answered;
  std::string ca;
  {
    // The inner block ends this program's life before a second one starts on the same folder.
    Program p(state());
    ASSERT_GT(p.port(), 0);
    EXPECT_TRUE(fs::exists(state() + "/server.json"));
    a = guest(p);
    b = guest(p);
    g = send(p, "POST", "rest/game/create", {{"fqvid", std::to_string(b.id)}}, &a).json().value("gameid", std::int64_t{0});
    ASSERT_EQ(send(p, "POST", path("rest/game/startturn/", g, a.id), {{"powerup", "[]"}}, &a).status, 204);
    // The round is read again before each save because the hunted word moves on. A word joins
    // `answered` only after its 200, so the list holds exactly what the program confirmed.
    for (int attempt = 0; attempt < 6; ++attempt) {
      Json r = myRound(send(p, "GET", path("rest/game/turns/", g, a.id), {}, &a).json(), a.id, 0);
      std::string hunted = r["words"][r.value("huntedwordindex", 0)].value("word", "");
      Params save{{"gameid", std::to_string(g)}, {"roundid", "0"}, {"qvid", std::to_string(a.id)},
                  {"attemptid", std::to_string(attempt)}, {"pallix", hunted}, {"wordattempt", hunted}};
      ASSERT_EQ(send(p, "POST", path("rest/game/attempts/save/", g, a.id), save, &a).status, 200);
      answered.push_back(hunted);
    }
    ca = readAll(state() + "/ca.pem");
    client.reset();
    // SIGKILL cannot be caught, so no shutdown code runs and the restart finds only what was
    // already stored.
    EXPECT_EQ(p.stop(SIGKILL), 128 + SIGKILL);
  }
  Program again(state());
  ASSERT_GT(again.port(), 0);
  EXPECT_EQ(readAll(state() + "/ca.pem"), ca);
  // Player a does not connect again: the key and token from before the kill must still be
  // accepted.
  Json attempts = send(again, "GET", path("rest/game/attempts/", g, a.id), {}, &a).json()["attempts"];
  ASSERT_EQ(attempts.size(), answered.size()) << "the cached keys still work and every answered save is there";
  for (std::size_t i = 0; i < answered.size(); ++i) EXPECT_EQ(attempts[i].value("wordattempt", ""), answered[i]);
  client.reset();
  EXPECT_EQ(again.stop(), 0);
  EXPECT_FALSE(fs::exists(state() + "/server.json")) << "removed when it stops";
}

TEST_F(ProgramTest, AForeignDatabaseStopsTheStartWithItsReasonUntilReset) {
  fs::create_directories(state());
  std::string file = state() + "/tindral.sqlite";
  // The temporary stream closes at the end of this statement, so all 8192 bytes are written before
  // the program starts.
  std::ofstream(file, std::ios::binary) << std::string(8192, 'z');
  {
    Program p(state());
    EXPECT_EQ(p.port(), 0);
    // Waiting first makes the stderr read below complete, and leaves nothing for the destructor to
    // kill.
    EXPECT_EQ(p.wait(), 1);
    EXPECT_NE(p.errors().find("not a database"), std::string::npos);
  }
  EXPECT_EQ(readAll(file), std::string(8192, 'z')) << "left untouched";
  Program reset(state(), {"--reset"});
  EXPECT_GT(reset.port(), 0);
  bool movedAside = false;
  // The name of the moved file is known only by its prefix, so the folder is searched and the
  // content compared.
  for (const auto& e : fs::directory_iterator(state()))
    if (e.path().filename().string().starts_with("tindral.sqlite.reset-")) movedAside = readAll(e.path()) == std::string(8192, 'z');
  EXPECT_TRUE(movedAside);
}

TEST_F(ProgramTest, ItReadsItsFaultsFileAtStartAndOnHangUp) {
  fs::create_directories(state());
  std::string faults = state() + "/faults.json";
  std::ofstream(faults) << R"([{"type": "1729", "status": 500}])";
  Program p(state(), {"--faults", faults});
  Player a = guest(p);
  EXPECT_EQ(send(p, "GET", "rest/game/profile", {}, &a).status, 500);
  // The new rules replace the old ones and are fully written before the signal is sent.
  std::ofstream(faults, std::ios::trunc) << R"([{"path": "/rest/game/random", "status": 825}])";
  p.signal(SIGHUP);
  bool reloaded = false;
  // The signal returns before the program has read the file, so the profile is asked up to 100
  // times, 20 ms apart, until the old fault is gone.
  for (int i = 0; i < 100 && !reloaded; ++i) {
    reloaded = send(p, "GET", "rest/game/profile", {}, &a).status == 200;
    if (!reloaded) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(reloaded);
  EXPECT_EQ(send(p, "POST", "rest/game/random", {}, &a).status, 825);
  client.reset();
  EXPECT_EQ(p.stop(), 0);
  // Read after the stop, so the log is complete and the two searches for secrets cover all of it.
  std::string log = p.errors();
  EXPECT_NE(log.find("GET /rest/game/profile"), std::string::npos) << log;
  EXPECT_EQ(log.find(a.password), std::string::npos) << "no key in the log";
  EXPECT_EQ(log.find(a.token), std::string::npos) << "no token in the log";
}

}  // namespace
}  // namespace server_test

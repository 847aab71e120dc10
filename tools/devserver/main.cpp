// tindral-devserver --state-dir DIR [--port N] [--content DIR] [--faults FILE] [--min-version V]
//                   [--bot-join-ms N] [--bot-delay-ms N] [--bot-seed N] [--forfeit-hours N] [--reset]
//                   [--developer-logins]
// Serves the game protocol over HTTPS on 127.0.0.1 until SIGINT or SIGTERM; prints one line
// once it accepts connections, writes its address and pid to server.json in the state folder
// (removed when it stops), logs one line per request with the secrets masked, and reads the
// faults file again on SIGHUP.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>

#include "devserver/faultsFile.h"
#include "devserver/requestLog.h"
#include "devserver/secrets.h"
#include "devserver/server.h"

namespace fs = std::filesystem;

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tindral-devserver --state-dir DIR [--port N] [--content DIR] [--faults FILE]\n"
               "                         [--min-version V] [--bot-join-ms N] [--bot-delay-ms N] [--bot-seed N]"
               " [--forfeit-hours N] [--reset]\n"
               "                         [--developer-logins]\n");
  return 2;
}

bool parseNumber(const std::string& v, long min, long max, long& out) {
  char* end = nullptr;
  long n = std::strtol(v.c_str(), &end, 10);
  if (v.empty() || *end || n < min || n > max) return false;
  out = n;
  return true;
}

// Moves the database aside so that the next start makes a fresh one.
void moveDatabaseAside(const fs::path& dir) {
  std::string stamp = std::to_string(std::time(nullptr));
  for (const char* suffix : {"", "-wal", "-shm"}) {
    fs::path p = dir / (std::string("tindral.sqlite") + suffix);
    if (fs::exists(p)) fs::rename(p, dir / (std::string("tindral.sqlite") + suffix + ".reset-" + stamp));
  }
}

bool applyFaults(devserver::DevServer& http, const std::string& file) {
  try {
    auto faults = devserver::readFaultsFile(file);
    http.clearFaults();
    for (const auto& [key, fault] : faults) http.setFault(key, fault);
    std::fprintf(stderr, "faults: %zu from %s\n", faults.size(), file.c_str());
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "faults: %s\n", e.what());
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  devserver::ServerOptions options;
  // Real clients send a request whole: a connection silent for 2 s is a stalled one.
  options.http.readTimeoutMs = 2000;
  std::string faultsFile;
  bool reset = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--reset") {
      reset = true;
      continue;
    }
    if (arg == "--developer-logins") {
      options.game.developerLogins = true;
      continue;
    }
    if (i + 1 >= argc) return usage();
    std::string value = argv[++i];
    long n = 0;
    if (arg == "--port") {
      if (!parseNumber(value, 0, 65535, n)) return usage();
      options.http.port = static_cast<int>(n);
    } else if (arg == "--state-dir") {
      options.http.stateDir = value;
    } else if (arg == "--content") {
      options.http.contentDir = value;
    } else if (arg == "--faults") {
      faultsFile = value;
    } else if (arg == "--min-version") {
      options.game.minVersion = value;
    } else if (arg == "--bot-join-ms") {
      if (!parseNumber(value, 0, 86400000, n)) return usage();
      options.game.botJoinMs = static_cast<int>(n);
    } else if (arg == "--bot-delay-ms") {
      if (!parseNumber(value, 0, 86400000, n)) return usage();
      options.game.botDelayMs = static_cast<int>(n);
    } else if (arg == "--bot-seed") {
      if (!parseNumber(value, 0, 2147483647, n)) return usage();
      options.game.botSeed = static_cast<std::uint64_t>(n);
    } else if (arg == "--forfeit-hours") {
      if (!parseNumber(value, 0, 24L * 365, n)) return usage();
      options.game.forfeitAfterMs = static_cast<std::int64_t>(n) * 3600 * 1000;
    } else {
      return usage();
    }
  }
  if (options.http.stateDir.empty()) return usage();
  if (options.http.contentDir.empty()) options.http.contentDir = devserver::GameServer::defaultContentDir();

  // What the double writes holds players' keys and games: its owner's alone.
  ::umask(077);
  struct stat err {};
  if (::fstat(STDERR_FILENO, &err) == 0 && S_ISREG(err.st_mode)) ::fchmod(STDERR_FILENO, 0600);

  // The server threads inherit this mask, so the signals reach sigwait below.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  fs::path state = options.http.stateDir;
  fs::path serverJson = state / "server.json";
  std::unique_ptr<devserver::GameServer> server;
  try {
    devserver::makePrivateDir(state.string());
    // Files an earlier run left open to others (its log, its certificates) are closed too.
    for (const auto& entry : fs::directory_iterator(state)) devserver::makePrivateFile(entry.path().string());
    if (reset) moveDatabaseAside(state);
    server = std::make_unique<devserver::GameServer>(options);
    server->http().setAnswerObserver([](const devserver::Request& r, int status) {
      std::string line = devserver::requestLogLine(r, status);
      std::fprintf(stderr, "%s\n", line.c_str());
    });
    if (!faultsFile.empty() && !applyFaults(server->http(), faultsFile)) return 1;
    server->start();
    nlohmann::json info{{"url", server->http().baseUrl()},
                        {"port", server->http().port()},
                        {"pid", static_cast<long>(::getpid())},
                        {"ca", server->http().caFile()}};
    devserver::writeFileAtomically(serverJson.string(), info.dump() + "\n", true);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tindral-devserver: %s\n", e.what());
    return 1;
  }
  std::printf("listening on https://127.0.0.1:%d\n", server->http().port());
  std::fflush(stdout);
  for (;;) {
    int sig = 0;
    sigwait(&signals, &sig);
    if (sig != SIGHUP) break;
    if (!faultsFile.empty()) applyFaults(server->http(), faultsFile);
  }
  server->stop();
  std::error_code ec;
  fs::remove(serverJson, ec);
  return 0;
}

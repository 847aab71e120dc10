// tindral-devserver --port N --state-dir DIR [--content DIR]
// Serves HTTPS on 127.0.0.1 until it is killed; prints one line once it accepts connections.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "devserver/devServer.h"
#include "devserver/routes/platformSdk.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: tindral-devserver --port N --state-dir DIR [--content DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  devserver::Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return usage();
    std::string value = argv[++i];
    if (arg == "--port") {
      char* end = nullptr;
      long p = std::strtol(value.c_str(), &end, 10);
      if (*end || p < 0 || p > 65535) return usage();
      options.port = static_cast<int>(p);
    } else if (arg == "--state-dir") {
      options.stateDir = value;
    } else if (arg == "--content") {
      options.contentDir = value;
    } else {
      return usage();
    }
  }
  if (options.stateDir.empty()) return usage();

  // The server threads inherit this mask, so the signals reach sigwait below.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  devserver::DevServer server(options);
  devserver::addPlatformSdkRoutes(server);
  try {
    server.start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("listening on https://127.0.0.1:%d\n", server.port());
  std::fflush(stdout);
  int sig = 0;
  sigwait(&stopSignals, &sig);
  server.stop();
  return 0;
}

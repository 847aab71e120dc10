#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/backendFactory.h"
#include "engine/net/httpClient.h"
#include "engine/runtime.h"
#include "app.h"
#include "startup/utils.h"
#include "config.h"
#include "startup/boot.h"
#include "startup/responder.h"
#include "startup/commandLine.h"

namespace {

// How long one headless frame waits for the network at most.
constexpr int kFrameNetworkWaitSeconds = 20;

// The exit code of a copy that finds its documents folder in use by another.
constexpr int kFolderInUseExit = 3;

std::string defaultDir(const char* envName, const std::string& fallback) {
  const char* v = std::getenv(envName);
  return v && *v ? std::string(v) : fallback;
}

std::string userDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (xdg && *xdg) return std::string(xdg) + "/tindral";
  if (home && *home) return std::string(home) + "/.local/share/tindral";
  return "tindral-data";
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto cl = game::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!cl) {
    std::fprintf(stderr, "tindral: %s\n%s", error.c_str(), game::commandLineUsage());
    return 2;
  }

  engine::RuntimeConfig cfg;
  game::applyConfig(cfg);
  try {
    if (!cl->profile.empty()) cfg.profile = engine::DeviceProfile::load(cl->profile);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tindral: %s\n", e.what());
    return 2;
  }
  if (cl->device) {
    cfg.profile.pixelWidth = cl->device->first;
    cfg.profile.pixelHeight = cl->device->second;
  }
  const game::Folders folders = game::foldersOf(*cl, userDataDir());
  cfg.resourceDir = cl->resources.empty() ? defaultDir("TINDRAL_RESOURCES", ".") : cl->resources;
  cfg.documentsDir = folders.documents;
  cfg.tempDir = folders.temp;

  // One copy per documents folder: a second would overwrite the first one's saves.
  engine::FolderLock::Outcome locked{};
  std::string lockError;
  auto folderLock = engine::FolderLock::take(cfg.documentsDir, locked, &lockError);
  if (locked == engine::FolderLock::Outcome::heldElsewhere) {
    std::fprintf(stderr,
                 "tindral: another copy of the game is running on the documents folder %s; close it, or give "
                 "this copy a folder of its own with --documents DIR\n",
                 cfg.documentsDir.c_str());
    return kFolderInUseExit;
  }
  if (!folderLock) std::fprintf(stderr, "tindral: warning: %s; running without the folder lock\n", lockError.c_str());

  std::string backendName = cl->headless ? "headless" : "sdl";
  auto backend = engine::createBackend(backendName);
  if (!backend) {
    std::fprintf(stderr, "tindral: the %s backend is not available in this build\n", backendName.c_str());
    return 2;
  }
  // --frames steps a virtual clock as fast as it can; otherwise time is real.
  std::unique_ptr<engine::Clock> clock;
  if (cl->frames) clock = std::make_unique<engine::VirtualClock>();
  else clock = std::make_unique<engine::RealClock>();

  std::unique_ptr<engine::Runtime> runtime;
  try {
    runtime = std::make_unique<engine::Runtime>(cfg, std::move(clock), std::move(backend));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tindral: cannot start: %s\n", e.what());
    return 1;
  }
  engine::Runtime& rt = *runtime;
  int code = 0;
  {
    game::AppOptions options;
    // "https://HOST:PORT/" -> "HOST:PORT/": the client speaks HTTPS only.
    options.serverHost = cl->server.empty() ? std::string() : cl->server.substr(8);
    options.caFile = cl->ca;
    options.linkOnline = true;
    options.keystoreDir = folders.keystore;
    options.sharedKeystoreDir = folders.sharedKeystore;
    game::App app(rt, std::move(options));
    const std::string shown = rt.backend().describe();
    std::printf("tindral %s: %s%sdevice %d x %d, documents in %s\n", app.utils().getVersion().c_str(), shown.c_str(),
                shown.empty() ? "" : ", ", cfg.profile.pixelWidth, cfg.profile.pixelHeight, cfg.documentsDir.c_str());
    std::fflush(stdout);
    rt.guarded([&] {
      app.start();
      app.boot().setShellLaunch([&app] { app.responder().write("launch", engine::Json::object()); });
      app.boot().boot();
    }, "start-up");
    // On the virtual clock the frames would outrun every answer: each waits for the requests
    // in flight (bounded, so a hung server cannot hang the run).
    std::function<void()> settle;
    if (cl->frames)
      settle = [&rt] {
        // Only a client the game has made: making one here would start the network before
        // the boot does (a start without the space it needs must send nothing).
        auto* http = rt.http();
        if (!http) return;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kFrameNetworkWaitSeconds);
        while (http->pendingCount() > 0 && std::chrono::steady_clock::now() < end) {
          http->poll();
          if (http->pendingCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      };
    code = rt.run(cl->frames ? *cl->frames : -1, settle);
    if (!cl->screenshot.empty()) {
      std::string err;
      if (!rt.backend().screenshot(rt, cl->screenshot, &err)) {
        std::fprintf(stderr, "tindral: screenshot failed: %s\n", err.c_str());
        if (code == 0) code = 1;
      }
    }
  }
  if (code == 0) std::printf("tindral: the game ended normally\n");
  return code;
}

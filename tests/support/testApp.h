#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app.h"
#include "sdk/platformSdk.h"
#include "sdk/socialSdk.h"
#include "support/testEngine.h"

namespace testing_support {

// The boot's network steps (the request queue, the dictionary, the connectivity monitor), for
// a case that runs the entry module's start-up but not the boot.
void startNetwork(game::App& app);

// A fresh App on a fresh headless engine, per test case. The native error log is captured
// (errorLines()) instead of going to standard error.
class TestApp {
 public:
  struct Options {
    engine::DeviceProfile profile;
    std::string resourceDir = TINDRAL_RESOURCE_DIR;
    // Run the start-up of the entry module, then the boot's network steps by hand (the
    // request queue, the dictionary, the connectivity monitor) for cases that skip the boot.
    bool start = true;
    bool nativeExtension = true;   // false: the app runs without its native extension
    // Unset: the stand-in; a maker returning nullptr runs the app without the platform SDK.
    std::function<std::unique_ptr<sdk::PlatformSdk>(engine::Runtime&)> makePlatformSdk = nullptr;
    // Unset: the social SDK's stand-in.
    std::function<std::unique_ptr<sdk::SocialSdk>(engine::Runtime&)> makeSocialSdk = nullptr;
    std::string serverHost{};      // the game server (a test's DevServer), "host:port"
    std::string caFile{};          // the CA the app's HTTP client trusts
    // Off in tests: the connectivity monitor takes no platform status reports, so no case
    // depends on what listens on the machine; tests drive it themselves.
    bool watchReachability = false;
    // The app's keystore options (empty: the documents folder's own, no shared one).
    std::string keystoreDir{};
    std::string sharedKeystoreDir{};
  };
  TestApp();
  explicit TestApp(Options opts);
  ~TestApp();

  TestEngine& engine() { return *engine_; }
  engine::Runtime& rt() { return engine_->rt(); }
  game::App& app() { return *app_; }
  void nextFrame() { engine_->nextFrame(); }
  void runFor(double ms) { engine_->runFor(ms); }
  void startNetwork() { testing_support::startNetwork(*app_); }

  // Lines written to the native error log since the start (or the last clearErrors()).
  const std::vector<std::string>& errorLines() const { return *errors_; }
  void clearErrors() { errors_->clear(); }
  // True when some captured error line contains `text`.
  bool hasError(const std::string& text) const;

 private:
  std::unique_ptr<TestEngine> engine_;
  std::shared_ptr<std::vector<std::string>> errors_;
  std::unique_ptr<game::App> app_;
};

// A resource folder for a test: files written into it by relative path. Copies nothing from
// the built content unless asked.
class TestResources {
 public:
  TestResources() = default;
  const std::string& path() const { return dir_.path(); }
  // Writes `text` to `relPath` (folders made as needed).
  void write(const std::string& relPath, const std::string& text) const;
  // Writes a silent 8 kHz mono 16-bit WAV file lasting `ms`.
  void writeWav(const std::string& relPath, double ms) const;
  // Copies a file of the built content (TINDRAL_RESOURCE_DIR) into this folder.
  bool copyFromBuild(const std::string& relPath) const;

 private:
  TempDir dir_;
};

}  // namespace testing_support

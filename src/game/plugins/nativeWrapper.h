#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/json.h"
#include "engine/listeners.h"

namespace sdk {
class NativeExtension;
}

namespace game {

class App;

// The bridge to the app's native extension. Every operation has a fixed answer for when the
// extension is absent, so the rest of the game runs unchanged without it.
class NativeWrapper {
 public:
  explicit NativeWrapper(App& app);
  ~NativeWrapper();
  NativeWrapper(const NativeWrapper&) = delete;
  NativeWrapper& operator=(const NativeWrapper&) = delete;

  // Creates the extension and gives it the crash callback; subscribes to suspend and resume
  // (the "suspend" busy indicator covers the app until it is back). Runs once.
  void init();
  sdk::NativeExtension* extension() { return ext_.get(); }

  // Android only: one step of the device volume, "Up" or "Down".
  std::optional<bool> adjustVolume(const std::string& direction);
  std::string getRegion();
  // Saves the settings and ends the app; without the extension it does nothing.
  void exit();
  std::string getPurchaseType();
  bool isPaidVersion();
  void setBadgeNumber(int n);
  // A text, a number, or null when absent.
  engine::Json getInfoValue(const std::string& key);
  // A text beginning with T or Y (either case), or a number other than 0.
  bool isInfoValueTrue(const std::string& key);
  std::uint64_t getFreeSpace();
  bool canLaunchApp(const std::string& url);
  void launchApp(const std::string& url);
  void logVerbose(const std::string& text);
  void logDebug(const std::string& text);
  void logInfo(const std::string& text);
  void logWarn(const std::string& text);
  void logError(const std::string& text);

  // The crash callback: tracks the error, shows the crash alert whose button calls exit(),
  // and gives the error back.
  std::string onCrash(const std::string& error);

 private:
  App& app_;
  bool initDone_ = false;
  std::unique_ptr<sdk::NativeExtension> ext_;
  engine::ListenerId systemId_ = 0;
};

}  // namespace game

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/native.h"
#include "engine/runtime.h"

namespace sdk {

// The desktop stand-in of the app's native extension. It answers from the device profile's
// info values:
//   "Region"          region code (default "US")
//   "PurchaseType"    "free" or "paid" (default "free")
//   "FreeSpace"       free bytes to report instead of the temporary directory's real figure
//   "LaunchableApps"  address prefixes that an installed app handles (["fb://", ...])
// and any other key through getInfoValue.
class NativeExtension {
 public:
  explicit NativeExtension(engine::Runtime& rt);
  virtual ~NativeExtension() = default;

  // Installs the panic callback on the engine's exception boundary: an exception that
  // escapes any dispatched callback reaches it with its message.
  void setPanic(std::function<std::string(const std::string&)> callback);
  // One step of the device volume ("Up" or "Down"); the stand-in keeps the level 0..15.
  bool adjustVolume(const std::string& direction);
  int volumeLevel() const { return volume_; }
  std::string getRegion() const;
  // Ends the app: the engine's loop stops after the current frame.
  void exit();
  std::string getPurchaseType() const;
  // Text, number or null. Booleans of the profile read as "true"/"false", as native
  // configuration values are texts.
  engine::Json getInfoValue(const std::string& key) const;
  std::uint64_t getFreeSpace() const;
  bool canLaunchApp(const std::string& url) const;
  // Another app opens only once the player agrees in an engine alert; false (and no alert)
  // when no installed app takes the address.
  bool launchApp(const std::string& url);
  // The question of the launch waiting for the player, or null.
  const engine::AlertHandle& launchAlert() const { return launchAlert_; }

  // Native log levels; verbose to info go to standard output, warn and error to standard error.
  void logV(const std::string& text) { write(0, text); }
  void logD(const std::string& text) { write(1, text); }
  void logI(const std::string& text) { write(2, text); }
  void logW(const std::string& text) { write(3, text); }
  void logE(const std::string& text) { write(4, text); }
  // Observes log lines (level 0 verbose .. 4 error) instead of writing them out.
  void setLogSink(std::function<void(int level, const std::string&)> sink) { sink_ = std::move(sink); }

 private:
  void write(int level, const std::string& text);
  engine::Runtime& rt_;
  int volume_ = 8;
  engine::AlertHandle launchAlert_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::function<void(int, const std::string&)> sink_;
};

}  // namespace sdk

#pragma once
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/native.h"
#include "engine/shapes.h"
#include "startup/debugText.h"
#include "startup/fonts.h"

namespace game {

class App;

// The services every module leans on: category logging, the native error log line, debug
// texts, the one-alert slot, the module's own assertion, small display services and the
// build version. One class spread over several files by group of operations:
//   utils.cpp        display services and the build version
//   utilsLog.cpp     log, printError
//   utilsAlert.cpp   showAlert and the assertion
// Further groups add their members in their own section below and their own .cpp files.
class Utils {
 public:
  using AlertListener = std::function<void(const engine::AlertResult&)>;

  explicit Utils(App& app);
  ~Utils();
  Utils(const Utils&) = delete;
  Utils& operator=(const Utils&) = delete;

  // --- logging and debug texts
  // A line under a category of the developer switches' Logging table. A category the table
  // lacks is switched off and reported once. With LogToFile, every call also goes to the
  // log file in the temporary directory.
  template <class... V>
  void log(const std::string& category, const V&... values) {
    logValues(category, {plainText(values)...});
  }
  void logValues(const std::string& category, const std::vector<std::string>& values);
  // One line on the native error log: every value's text followed by a tab. Values of both
  // take their plainText form.
  template <class... V>
  void printError(const V&... values) {
    printErrorValues({plainText(values)...});
  }
  void printErrorValues(const std::vector<std::string>& values);
  // The console print, silent in this build.
  template <class... V>
  void print(const V&...) {}
  template <class V>
  static std::string toString(const V& v) {
    return game::toString(v);
  }
  static std::string getTableKeyValues(const engine::Json& record) { return game::getTableKeyValues(record); }
  static std::string getCallstack(const std::string& header = "Callstack", int skip = 0) {
    return game::getCallstack(header, skip + 1);
  }
  // The log file's path once it is open, else empty.
  const std::string& logFilePath() const { return logPath_; }

  // --- alerts
  // Shows one native alert at a time. With `override` an alert on screen is cancelled first
  // (its listener is not called); without it the new alert is dropped while one shows. The
  // listener hears {"clicked", index} when a button closes the alert, nothing when the
  // alert was cancelled.
  void showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                 AlertListener listener = {}, bool override = false);
  // The alert in the slot while it shows, else nullptr.
  engine::AlertHandle currentAlert() const;
  // The module's own assertion: when `condition` fails, the native error log gets the call
  // stack and the "ASSERT" alert shows the message ("Continue" shows the next waiting one,
  // "Break" ends the process without saving the settings).
  void utilsAssert(bool condition, const std::string& message);
  std::size_t pendingAssertions() const { return assertQueue_.size(); }

  // --- display services
  void setTextColor(const std::shared_ptr<engine::Text>& text, const ColorList& color);
  // Removes a display object, or anything with removeSelf(); an absent object is passed over.
  template <class T>
  void safeRemove(T&& object) {
    if constexpr (requires { object == nullptr; }) {
      if (object == nullptr) return;
    }
    if constexpr (requires { object->removeSelf(); }) object->removeSelf();
    else if constexpr (requires { object.removeSelf(); }) object.removeSelf();
    else utilsAssert(false, "Trying to call SafeRemove on an object without :removeSelf");
  }
  // The visible screen in content units, letterbox bands included.
  double getFullscreenWidth() const;
  double getFullscreenHeight() const;

  // --- build version
  // The first line of content/strings/version.txt, "dev-build" without it; read once.
  const std::string& getVersion();
  bool isDevBuild();

  // --- scene change entry points (gotoScene, delayedGotoScene)

  // --- text, time, URL, bounds and button helpers

 private:
  void showAssertAlert(const std::string& message);
  void openLogFile();
  App& app_;
  // log
  std::optional<engine::Json> logging_;
  bool loggingFetched_ = false;
  std::optional<bool> logToFile_;
  std::ofstream logFile_;
  std::string logPath_;
  bool logFileTried_ = false;
  // alerts
  engine::AlertHandle alert_;
  bool assertShowing_ = false;
  std::deque<std::string> assertQueue_;
  // version
  std::optional<std::string> version_;
};

}  // namespace game

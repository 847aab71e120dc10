#pragma once
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/native.h"
#include "engine/shapes.h"
#include "startup/debugText.h"
#include "startup/fonts.h"
#include "closure/cmd.h"
#include "engine/widgets/buttonWidget.h"
#include "storyboard/sceneOptions.h"

namespace engine::sprite {
class SpriteButton;
}

namespace game {

class App;

// Left, top, width and height of a layout element in content units.
struct VaneBounds {
  double x = 0, y = 0, w = 0, h = 0;
};
struct TemplateButtonOptions {
  double cornerRadius = 0;
  std::string id;
};
// Each given value replaces the one measured from the kit button.
struct VaneButtonOptions {
  std::optional<double> x, y, w, h;
  double cornerRadius = 0;
};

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
  // Whether a line under the category goes anywhere (its switch is on, or LogToFile), so a
  // caller can skip making costly lines.
  bool isLogging(const std::string& category);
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
  // Every line that leaves (console, log file, native error log) goes through the filter
  // first: the online services install their secret masker here.
  void setLogFilter(std::function<std::string(const std::string&)> filter) { logFilter_ = std::move(filter); }
  std::string filtered(const std::string& line) const { return logFilter_ ? logFilter_(line) : line; }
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

  // --- scene change entry points (gotoScene, delayedGotoScene)       utilsScene.cpp
  // The change as a command that reads the options record when it runs (so a record changed
  // before then changes the change); with `immediate` the change happens now and the
  // command given back is empty.
  Command gotoScene(const std::string& sceneName, std::shared_ptr<const SceneOptions> options);
  Command gotoScene(const std::string& sceneName, const SceneOptions& options = {});
  // Runs the change command of gotoScene by a timer after `ms`.
  void delayedGotoScene(double ms, const std::string& sceneName, std::shared_ptr<const SceneOptions> options);
  void delayedGotoScene(double ms, const std::string& sceneName, const SceneOptions& options = {});

  // --- text, time, URL, bounds and button helpers                    utilsText.cpp, utilsButtons.cpp
  // The time-since text of the string table for that many elapsed seconds.
  std::string getTimeString(double seconds) const;
  // What getTimeString shows, unformatted: its text key and its whole count (for a list that
  // only needs to know whether the text changed).
  static std::pair<const char*, long long> getTimeStep(double seconds);
  // Texts are UTF-8; lengths and cuts count characters, never splitting one.
  static std::size_t characterCount(const std::string& text);
  static std::string firstCharacters(const std::string& text, std::size_t n);
  // Outside text made safe to show: each invalid UTF-8 sequence becomes U+FFFD and each
  // control character (C0, DEL, C1) a blank.
  static std::string sanitizeDisplayText(const std::string& text);
  // The first maxLength - 2 characters and "..." when the text is longer than maxLength.
  static std::string trimString(const std::string& text, std::size_t maxLength);
  // Shortens the text in place, ending it with "...", so that it fits maxWidth.
  static void trimDisplayTextToLength(engine::Text& text, double maxWidth);
  // The text before its first blank or punctuation character.
  static std::string getFirstWord(const std::string& text);
  // The text after its last blank ("" when it ends with one); an absent text asserts.
  std::optional<std::string> getLastWord(const std::optional<std::string>& text);
  static int letterCount(const std::string& letter, const std::string& text);
  static bool isAsciiLetter(const std::string& character);
  // Whether the first place the suffix occurs ends the text.
  static bool stringEndsWith(const std::string& text, const std::string& suffix);
  static std::optional<std::string> url_encode(const std::optional<std::string>& text);
  static std::optional<std::string> url_decode(const std::optional<std::string>& text);
  // Replaces [serverurl], [zone], [lang], [platform] and [purchaseType]; other bracketed
  // names stay. The values are read at every call.
  std::string replaceURLSwitches(const std::string& address);
  // The network client tells where the game server is ([serverurl]); until then the switch
  // stays as it is.
  void setServerURLProvider(std::function<std::string()> provider) { serverURL_ = std::move(provider); }
  bool hasServerURLProvider() const { return static_cast<bool>(serverURL_); }
  // "<0a1b 2c3d>" -> "%0a%1b%2c%3d".
  static std::string encodeReceipt(const std::string& receipt);
  // The largest multiple of 0.01 not above x.
  static double roundTwoDigits(double x);
  double getDiskFreeSizeInMegabytes();
  // Whether a native object of the platform SDK is of that Java class: true only on Android,
  // for an object whose text form is the class name followed by "@". The desktop has no
  // native objects, so every other value (nullptr) gives false.
  struct NativeObject {
    std::string textForm;
  };
  bool isJavaType(const NativeObject* object, const std::string& className) const;
  // A layout element's left, top, width and height in content units (layouts are drawn at
  // half scale): x and y halved and rounded up, the frame's size halved and rounded down.
  static VaneBounds getVaneBounds(const engine::DisplayObject& element);
  static bool withinBounds(double x, double y, const engine::Bounds& bounds);
  // An invisible touch area (the engine's button widget) with its top-left corner at (x, y).
  engine::ButtonWidgetPtr createTemplateButton(double x, double y, double w, double h,
                                               const TemplateButtonOptions& options = {});
  // A touch area over a layout's kit button that drives the button and moves its label: a
  // press shows the down state and moves the label 2 units down; a release after it restores
  // both, runs `onRelease` and plays "Softkey"; a touch that leaves restores them and does
  // nothing more. The caller inserts the result above the layout.
  engine::ButtonWidgetPtr createVaneButtonWrapper(const std::shared_ptr<engine::sprite::SpriteButton>& button,
                                                  const engine::DisplayObjectPtr& label, Command onRelease = {},
                                                  const VaneButtonOptions& options = {});
  // A module name ("content.layouts.mainMenu") as a resource file ("content/layouts/mainMenu"
  // + extension); empty for a name that is not a plain dotted path.
  static std::string moduleFile(const std::string& moduleName, const std::string& extension);

 private:
  void showAssertAlert(const std::string& message);
  void openLogFile();
  void fetchLogging();
  App& app_;
  // log
  std::optional<engine::Json> logging_;
  bool loggingFetched_ = false;
  std::optional<bool> logToFile_;
  std::ofstream logFile_;
  std::string logPath_;
  bool logFileTried_ = false;
  std::function<std::string(const std::string&)> logFilter_;
  // alerts
  engine::AlertHandle alert_;
  bool assertShowing_ = false;
  std::deque<std::string> assertQueue_;
  // version
  std::optional<std::string> version_;
  // URL switches
  std::function<std::string()> serverURL_;
};

}  // namespace game

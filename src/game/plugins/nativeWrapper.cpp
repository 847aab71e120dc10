/*
 * Forwards volume, purchase-type, storage, app-launch and log requests to one native extension
 * object and answers with a substitute when it is null. init() settles which case holds, since it
 * alone creates the object. It also ties two runtime signals to the app: suspend and resume raise
 * and clear a busy indicator, and a crash reported by the extension is tracked and shown in an
 * alert. That alert's button leads through exit(), which saves the settings before the extension
 * ends the app.
 */
#include "plugins/nativeWrapper.h"

#include <cctype>
#include <cstdio>

#include "app.h"
#include "lang/hal.h"
#include "network/activityIndicatorManager.h"
#include "sdk/nativeExtension.h"
#include "startup/constants.h"
#include "startup/settings.h"
#include "startup/tapi.h"
#include "startup/utils.h"

namespace game {

namespace {
constexpr const char* kCategory = "NATIVE";
constexpr std::uint64_t kFakedFreeSpace = 10485760;
}  // namespace

NativeWrapper::NativeWrapper(App& app) : app_(app) {}

// Both registrations outlive this object unless undone here. The system listener captures `this`,
// while the replacement crash hook captures only the runtime and so stays valid after the members
// are destroyed.
NativeWrapper::~NativeWrapper() {
  if (systemId_) app_.rt().removeSystemListener(systemId_);
  if (ext_) {
    // The crash alert goes with the app; the engine goes back to ending the process.
    engine::Runtime& rt = app_.rt();
    rt.setCrashHook([&rt](const std::string&) { rt.requestExit(70); });
  }
}

// The flag is set before the attempt, so a failed creation is not retried and the wrapper goes on
// with `ext_` null.
void NativeWrapper::init() {
  if (initDone_) return;
  initDone_ = true;
  try {
    if (app_.options().makeNativeExtension) ext_ = app_.options().makeNativeExtension(app_.rt());
    else ext_ = std::make_unique<sdk::NativeExtension>(app_.rt());
  } catch (const std::exception& e) {
    ext_.reset();
    // `ext_` is already null here, so this line goes to stderr.
    logError(std::string("nativeWrapper: the native extension cannot be created: ") + e.what());
  }
  if (ext_) {
    std::weak_ptr<const void> alive = app_.aliveToken();
    // The extension may report a crash while the app is being torn down; the token check then
    // hands the error back without touching `this`.
    ext_->setPanic([this, alive](const std::string& error) {
      if (!alive.lock()) return error;
      return onCrash(error);
    });
  }
  systemId_ = app_.rt().addSystemListener([this](const engine::SystemEvent& e) {
    auto& aim = app_.activityIndicatorManager();
    if (e.type == engine::SystemEventType::applicationSuspend) aim.show(ActivityCategory::suspend);
    else if (e.type == engine::SystemEventType::applicationResume) aim.clear(ActivityCategory::suspend);
  });
}

std::string NativeWrapper::onCrash(const std::string& error) {
  app_.tapi().onPanic("unknown error - crash", error);
  auto& hal = app_.hal();
  app_.utils().showAlert(hal.text("PopUp_Crash_Title"), hal.text("PopUp_Crash_NotRecovered_Message"),
                         {hal.text("PopUp_Crash_NotRecovered_Button")},
                         [this](const engine::AlertResult&) { exit(); }, true);
  return error;
}

// Nothing means that the operation does not apply here, which differs from a false reported by the
// extension.
std::optional<bool> NativeWrapper::adjustVolume(const std::string& direction) {
  if (!ext_ || !app_.constants().android) return std::nullopt;
  return ext_->adjustVolume(direction);
}

std::string NativeWrapper::getRegion() { return ext_ ? ext_->getRegion() : "NA"; }

void NativeWrapper::exit() {
  if (!ext_) return;
  app_.settings().save();
  ext_->exit();
}

std::string NativeWrapper::getPurchaseType() { return ext_ ? ext_->getPurchaseType() : "free"; }

bool NativeWrapper::isPaidVersion() { return getPurchaseType() == "paid"; }

void NativeWrapper::setBadgeNumber(int n) { app_.rt().native().setBadge(n); }

engine::Json NativeWrapper::getInfoValue(const std::string& key) {
  if (!ext_) {
    app_.utils().log(kCategory, "Getting Info Key Faked");
    return nullptr;
  }
  return ext_->getInfoValue(key);
}

bool NativeWrapper::isInfoValueTrue(const std::string& key) {
  if (!ext_) return false;
  engine::Json v = getInfoValue(key);
  // The first letter alone decides: "yes" and "True" count, "no" and "1" do not. The cast to
  // unsigned char is needed because toupper is undefined for negative char values.
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s.empty()) return false;
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return c == 'T' || c == 'Y';
  }
  if (v.is_number()) return v.get<double>() != 0;
  return false;
}

std::uint64_t NativeWrapper::getFreeSpace() {
  if (!ext_) {
    app_.utils().log(kCategory, "getFreeSpace Faked");
    return kFakedFreeSpace;
  }
  return ext_->getFreeSpace();
}

bool NativeWrapper::canLaunchApp(const std::string& url) { return ext_ && ext_->canLaunchApp(url); }

void NativeWrapper::launchApp(const std::string& url) {
  if (ext_) ext_->launchApp(url);
}

namespace {
// Flushes after each line, so that text already written is not lost in a buffer if the process
// ends abruptly.
void writeOut(std::FILE* f, const std::string& text) {
  std::fprintf(f, "%s\n", text.c_str());
  std::fflush(f);
}
}  // namespace

void NativeWrapper::logVerbose(const std::string& text) { ext_ ? ext_->logV(text) : writeOut(stdout, text); }
void NativeWrapper::logDebug(const std::string& text) { ext_ ? ext_->logD(text) : writeOut(stdout, text); }
void NativeWrapper::logInfo(const std::string& text) { ext_ ? ext_->logI(text) : writeOut(stdout, text); }
void NativeWrapper::logWarn(const std::string& text) { ext_ ? ext_->logW(text) : writeOut(stdout, text); }
void NativeWrapper::logError(const std::string& text) { ext_ ? ext_->logE(text) : writeOut(stderr, text); }

NativeWrapper& App::nativeWrapper() { return module<NativeWrapper>(); }

}  // namespace game

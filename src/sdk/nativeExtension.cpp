/*
 * Answers the game's questions about the device from the profile's info values, with defaults
 * where a value is absent or of the wrong type. It also keeps a volume level, asks the player
 * before opening another app, and writes log lines to a sink or to the standard streams.
 */
#include "sdk/nativeExtension.h"

#include <algorithm>
#include <cstdio>

namespace sdk {

NativeExtension::NativeExtension(engine::Runtime& rt) : rt_(rt) {}

void NativeExtension::setPanic(std::function<std::string(const std::string&)> callback) {
  // The hook owns the callback and does not refer to this object. The text that the callback gives
  // back is dropped.
  rt_.setCrashHook([callback = std::move(callback)](const std::string& what) { callback(what); });
}

bool NativeExtension::adjustVolume(const std::string& direction) {
  // The level stops at either end, and the call still gives back true there; only an unknown
  // direction gives false.
  if (direction == "Up") volume_ = std::min(15, volume_ + 1);
  else if (direction == "Down") volume_ = std::max(0, volume_ - 1);
  else return false;
  return true;
}

namespace {
// Gives a pointer into the profile's own data, or null when the key is absent, so it must not be
// kept across a change of the profile.
const engine::Json* info(const engine::Runtime& rt, const char* key) {
  const auto& j = rt.profile().info;
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}
}  // namespace

std::string NativeExtension::getRegion() const {
  auto v = info(rt_, "Region");
  return v && v->is_string() ? v->get<std::string>() : "US";
}

void NativeExtension::exit() { rt_.requestExit(0); }

std::string NativeExtension::getPurchaseType() const {
  auto v = info(rt_, "PurchaseType");
  return v && v->is_string() && v->get<std::string>() == "paid" ? "paid" : "free";
}

engine::Json NativeExtension::getInfoValue(const std::string& key) const {
  auto v = info(rt_, key.c_str());
  if (!v) return nullptr;
  if (v->is_boolean()) return v->get<bool>() ? "true" : "false";
  if (v->is_string() || v->is_number()) return *v;
  // Lists, objects and null all read as null.
  return nullptr;
}

std::uint64_t NativeExtension::getFreeSpace() const {
  auto v = info(rt_, "FreeSpace");
  // A negative override is ignored and the real figure is used; if that cannot be had either, the
  // answer is 0.
  if (v && v->is_number() && v->get<double>() >= 0) return static_cast<std::uint64_t>(v->get<double>());
  return rt_.files().freeSpace(engine::BaseDir::temporary).value_or(0);
}

bool NativeExtension::canLaunchApp(const std::string& url) const {
  auto v = info(rt_, "LaunchableApps");
  if (!v || !v->is_array() || url.empty()) return false;
  return std::any_of(v->begin(), v->end(), [&](const engine::Json& p) {
    return p.is_string() && !p.get_ref<const std::string&>().empty() && url.rfind(p.get<std::string>(), 0) == 0;
  });
}

bool NativeExtension::launchApp(const std::string& url) {
  if (!canLaunchApp(url)) return false;
  auto& native = rt_.native();
  // Only one question is open at a time, so the earlier one is withdrawn first.
  if (launchAlert_ && launchAlert_->open) native.cancelAlert(launchAlert_);
  launchAlert_ = native.showAlert("Open Another App?", "Tindral wants to open " + url + ".", {"Cancel", "Open"},
                                  [this, alive = std::weak_ptr<bool>(alive_), url](const engine::AlertResult& r) {
                                    if (!alive.lock()) return;
                                    launchAlert_ = nullptr;
                                    // Buttons are counted from 1, so 2 is "Open". The true that
                                    // launchApp gives back means only that the player was asked.
                                    if (r.action == "clicked" && r.index == 2) rt_.native().openURL(url);
                                  });
  return true;
}

void NativeExtension::write(int level, const std::string& text) {
  if (sink_) return sink_(level, text);
  // Levels 3 and 4 are warnings and errors.
  std::FILE* out = level >= 3 ? stderr : stdout;
  std::fprintf(out, "%s\n", text.c_str());
  std::fflush(out);
}

}  // namespace sdk

/*
 * Receives the native shell's messages and turns them into tracking events or calls on the
 * platform object. write() picks the handler by kind; launches and addresses go on to onLaunch and
 * onUrl, which share launchedWithUrl_ so that one start by address is not tracked twice. Launches
 * without an address also compare and renew the version marker in the documents folder.
 */
#include "startup/responder.h"

#include <filesystem>

#include "app.h"
#include "startup/bootLinks.h"
#include "startup/constants.h"
#include "startup/settings.h"
#include "startup/utils.h"

namespace game {

Responder& App::responder() { return module<Responder>(); }

void Responder::write(const std::string& kind, const engine::Json& value) {
  auto& platform = app_.bootLinks().platform();
  if (kind == "launch") onLaunch(value);
  else if (kind == "url") onUrl(value);
  else if (kind == "alert") send("APPSTART_FROMPUSH");
  else if (kind == "bannerClick") {
    const engine::Json* rect = value.is_object() && value.contains("rect") ? &value.at("rect") : nullptr;
    // A missing rect, a missing key or a value that is not a number reads as 0, so a malformed
    // message still reports the click.
    auto number = [rect](const char* key) {
      return rect && rect->is_object() && rect->contains(key) && rect->at(key).is_number() ? rect->at(key).get<double>()
                                                                                          : 0.0;
    };
    platform.onAdClicked(number("width"), number("height"));
  } else if (kind == "presentAd" || kind == "dismissAd") {
    platform.adNativeEvent(kind, value);
  } else {
    app_.utils().log("NATIVE", "Responder: no handler for the message " + kind);
  }
}

bool Responder::isSocialAddress(const std::string& url) const {
  const std::string prefix = "fb" + app_.constants().appID;
  return url.size() >= prefix.size() && url.compare(0, prefix.size(), prefix) == 0;
}

void Responder::send(const std::string& event, const engine::Json& key, const engine::Json& value) {
  app_.bootLinks().platform().sendTrackingEvent(event, key, value);
}

void Responder::onLaunch(const engine::Json& value) {
  std::optional<std::string> url;
  if (value.is_object() && value.contains("url") && value.at("url").is_string())
    url = value.at("url").get<std::string>();
  auto& utils = app_.utils();
  if (url) {
    launchedWithUrl_ = true;
    // The timer may fire after this object is gone. The weak pointer expires with alive_, so the
    // callback then leaves the member alone.
    std::weak_ptr<const void> alive = alive_;
    app_.rt().performWithDelay(launchUrlWindowMs, [this, alive] {
      if (alive.lock()) launchedWithUrl_ = false;
    });
    send(isSocialAddress(*url) ? "APPSTART_FROMFB" : "APPSTART_FROM_URL");
  } else {
    auto& files = app_.rt().files();
    // The marker tells three cases apart: none is an installation, an equal one a normal start, a
    // different one an upgrade. A launch by address skips this branch and leaves the marker as it
    // is, so an upgrade is still noticed at the next launch without one.
    const std::string version = utils.getVersion();
    // A marker that cannot be read counts as missing: the launch is an installation.
    std::error_code ec;
    std::optional<std::string> marker;
    if (std::filesystem::is_regular_file(files.path(versionFile, engine::BaseDir::documents), ec))
      marker = files.read(versionFile, engine::BaseDir::documents);
    if (!marker) {
      send("APPSTART_AFTERINSTALL");
    } else if (*marker == version) {
      send("APPSTART_NORMALLY");
    } else {
      app_.settings().clearUpgradeKeys();
      send("APPSTART_AFTERUPGRADE", "ENUMERATION", version);
    }
    std::string error;
    // Written only after the comparison, which needs the old marker. If writing fails, the next
    // launch compares with the old state again and reports the same case.
    if (!files.writeAtomic(versionFile, version, engine::BaseDir::documents, &error))
      utils.log("TRACKING", "The version marker could not be written: " + error);
  }
  auto& platform = app_.bootLinks().platform();
  platform.onFunnelProgression(1);
  platform.onGameStartLoading();
}

void Responder::onUrl(const engine::Json& value) {
  // While the launch window is open, the address belongs to the launch that onLaunch has already
  // tracked, so it is dropped here.
  if (launchedWithUrl_ || !value.is_string()) return;
  send(isSocialAddress(value.get<std::string>()) ? "APPSTART_FROMFB" : "APP_ENTER_FOREGROUND_FROM_URL");
}

}  // namespace game

/*
 * Owns the attribution SDK object and forwards uploads to it. init() makes the object, through the
 * app's factory option when one is set, and then gives it a server address source and a log sink.
 * Uploads write their log line first and reach the SDK only if it exists, so calling them before
 * init() is harmless but sends nothing.
 */
#include "plugins/fennalWrapper.h"

#include "app.h"
#include "sdk/attributionSdk.h"
#include "startup/debugText.h"
#include "startup/utils.h"

namespace game {

FennalWrapper& App::fennalWrapper() { return module<FennalWrapper>(); }

FennalWrapper::FennalWrapper(App& app) : app_(app) {}
// Defined here because unique_ptr needs the complete SDK type to delete it, and the header only
// declares it.
FennalWrapper::~FennalWrapper() = default;

void FennalWrapper::init() {
  // Set even when creation fails, so a failed start is not tried again.
  if (initDone_) return;
  initDone_ = true;
  try {
    if (app_.options().makeAttributionSdk) sdk_ = app_.options().makeAttributionSdk(app_.rt());
    else sdk_ = std::make_unique<sdk::AttributionSdk>(app_.rt());
  } catch (const std::exception& e) {
    sdk_.reset();
    app_.utils().log("FENNAL", std::string("the attribution SDK cannot be made: ") + e.what());
  }
  if (!sdk_) return;
  App* app = &app_;
  sdk_->setServerUrl([app] {
    // An address that comes back as the bare placeholder was not resolved, and the SDK gets an
    // empty text instead.
    std::string url = app->utils().replaceURLSwitches("[serverurl]");
    return url == "[serverurl]" ? std::string() : url;
  });
  sdk_->setLogSink([app](const std::string& line) { app->utils().log("FENNAL", line); });
}

void FennalWrapper::uploadPurchase(const std::string& currency, double price) {
  app_.utils().log("FENNAL", "uploadPurchase " + currency + " " + numberText(price));
  if (sdk_) sdk_->uploadPurchaseEvent(currency, price);
}

void FennalWrapper::uploadRegistration() {
  app_.utils().log("FENNAL", "uploadRegistration");
  if (sdk_) sdk_->uploadRegistrationEvent();
}

}  // namespace game

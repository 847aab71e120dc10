/*
 * Builds an App whose SDK and tracking calls go to an in-process server. The order matters: the
 * server starts first, so that its URL and CA file exist, and the App is built unstarted, so that
 * the URL provider is in place before start() can ask for it.
 */
#include "support/platformRig.h"

#include "startup/utils.h"

namespace testing_support {

namespace {

const char* kTables[] = {"OrvexEvents",        "ZelkEvents",       "OrvexTrackingEvent",   "ZelkTrackingEvent",
                         "OrvexTrackingKey",   "ZelkTrackingKey",  "tovaCustomEventsfree", "tovaCustomEventspaid"};

}  // namespace

PlatformRig::PlatformRig(Options o) {
  for (const char* t : kTables) res_.copyFromBuild(std::string("content/plugins/") + t + ".json");
  engine::Json vars = {{"Logging", {{"TRACKING", o.trackingLog}, {"TOVA", o.trackingLog}, {"NATIVE", false}}}};
  if (o.logToFile) vars["LogToFile"] = true;
  res_.write("content/variables.json", vars.dump());
  devserver::Options so;
  so.stateDir = state_.path();
  server_ = std::make_unique<devserver::DevServer>(so);
  ledger_ = devserver::addPlatformSdkRoutes(*server_);
  attribution_ = devserver::addAdsRoutes(*server_);
  server_->start();
  TestApp::Options ao;
  ao.resourceDir = res_.path();
  ao.profile.platform = o.android ? "android" : "ios";
  ao.profile.info = o.info;
  ao.profile.model = o.model;
  ao.start = false;
  // Copied out of the options, because the factory lambda is kept in the App's options and must
  // not refer to the constructor's argument.
  sdk::PlatformSdk::Options sdkOptions = o.sdk;
  bool withSdk = o.withSdk;
  ao.makePlatformSdk = [sdkOptions, withSdk](engine::Runtime& rt) -> std::unique_ptr<sdk::PlatformSdk> {
    if (!withSdk) return nullptr;
    return std::make_unique<sdk::PlatformSdk>(rt, sdkOptions);
  };
  app_ = std::make_unique<TestApp>(std::move(ao));
  http_ = std::make_unique<engine::net::HttpClient>(app_->rt(), engine::net::HttpClientOptions{server_->caFile()});
  std::string base = server_->baseUrl();
  app().utils().setServerURLProvider([base] { return base; });
  app().start();
  app_->startNetwork();
}

PlatformRig::~PlatformRig() {
  // The client goes before its runtime (it drops what is pending), then the app, then the server.
  http_.reset();
  app_.reset();
  server_.reset();
}

// Frames can send new requests, so draining the network and running frames alternate until no
// request is left after the frames. After 20 rounds it returns even if some are still pending.
void PlatformRig::settle(int frames) {
  for (int round = 0; round < 20; ++round) {
    pump([&] { return http_->pendingCount() == 0; });
    for (int i = 0; i < frames; ++i) app_->nextFrame();
    if (http_->pendingCount() == 0) return;
  }
}

}  // namespace testing_support

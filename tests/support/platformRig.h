#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "devserver/devServer.h"
#include "devserver/routes/ads.h"
#include "devserver/routes/platformSdk.h"
#include "engine/net/httpClient.h"
#include "plugins/tovaWrapper.h"
#include "sdk/platformSdk.h"
#include "support/testApp.h"

namespace testing_support {

// A started app whose platform SDK stand-in talks to an in-process server double over
// loopback TLS. The network is pumped with the virtual clock held, so timings stay exact.
class PlatformRig {
 public:
  struct Options {
    bool android = false;
    engine::Json info = engine::Json::object();
    bool trackingLog = false;   // the developer switch Logging.TRACKING
    bool logToFile = false;
    bool withSdk = true;
    sdk::PlatformSdk::Options sdk;
    std::string model = "Desktop";
  };
  PlatformRig() : PlatformRig(Options{}) {}
  explicit PlatformRig(Options o);
  ~PlatformRig();

  TestApp& t() { return *app_; }
  game::App& app() { return app_->app(); }
  game::TovaWrapper& tova() { return app().tovaWrapper(); }
  sdk::PlatformSdk& sdk() { return *tova().sdk(); }
  devserver::DevServer& server() { return *server_; }
  devserver::PlatformSdkLedger& ledger() { return *ledger_; }
  devserver::AttributionLedger& attribution() { return *attribution_; }
  std::string installId() { return sdk().installId(); }
  const std::string& resources() const { return res_.path(); }

  // Polls the network, clock held, until `pred` holds (false after 10 s of real time).
  template <class Pred>
  bool pump(Pred pred, double seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      http_->poll();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  // Runs frames until nothing of the network is pending and `frames` more frames passed.
  void settle(int frames = 2);
  // Tracking events the double received for this install, as (event id, value1, value2).
  std::vector<engine::Json> received() { return ledger_->events(installId()); }

 private:
  TestResources res_;
  TempDir state_;
  std::unique_ptr<devserver::DevServer> server_;
  std::shared_ptr<devserver::PlatformSdkLedger> ledger_;
  std::shared_ptr<devserver::AttributionLedger> attribution_;
  std::unique_ptr<TestApp> app_;
  std::unique_ptr<engine::net::HttpClient> http_;
};

}  // namespace testing_support

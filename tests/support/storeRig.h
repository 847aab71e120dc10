#pragma once
#include <functional>
#include <memory>
#include <string>

#include "devserver/server.h"
#include "support/testApp.h"

namespace testing_support {

// A started app logged in as a guest on the whole server double (in-process, loopback TLS),
// with the platform SDK stand-in talking to the double's SDK routes. The network is pumped
// with the clock held; frames move the virtual clock.
class StoreRig {
 public:
  struct Options {
    bool android = false;
    std::string edition = "free";
    bool withSdk = true;
    bool connect = true;  // log in as a guest
    engine::Json info = engine::Json::object();  // more info values of the device profile
  };
  StoreRig() : StoreRig(Options{}) {}
  explicit StoreRig(Options o);
  ~StoreRig();

  TestApp& t() { return *app_; }
  game::App& app() { return app_->app(); }
  devserver::GameServer& server() { return *server_; }
  // Moves the network, clock held, until `pred` holds (false after 10 s of real time).
  bool pump(const std::function<bool()>& pred, double seconds = 10);
  // Frames and network until nothing is pending.
  void settle();
  // Presses button `index` of the alert on top; false when none shows.
  bool clickAlert(int index);
  std::string alertMessage();

 private:
  TempDir root_;
  std::unique_ptr<devserver::GameServer> server_;
  std::unique_ptr<TestApp> app_;
};

}  // namespace testing_support

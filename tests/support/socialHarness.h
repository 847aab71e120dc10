#pragma once
// The social network's services against the whole server double (game server, social web
// API and sign-in pages) in-process over loopback TLS, on the virtual clock: the clock moves
// only while no request is in flight, so timers fire exactly and answers still come.
#include <functional>
#include <memory>
#include <string>

#include "devserver/server.h"
#include "support/testApp.h"

namespace testing_support {

class SocialHarness {
 public:
  struct Options {
    // Developer switches added to the defaults (the social addresses on the double, the
    // social log categories on, a log file); "{PORT}" becomes the double's port.
    std::string extraSwitches{};
    std::function<std::unique_ptr<sdk::SocialSdk>(engine::Runtime&)> makeSocialSdk = nullptr;
  };
  SocialHarness();
  explicit SocialHarness(Options options);
  ~SocialHarness();

  game::App& app() { return test_->app(); }
  TestApp& test() { return *test_; }
  devserver::GameServer& server() { return *server_; }
  devserver::SocialNetwork& social() { return server_->store().social(); }

  // Runs the app until `pred` holds (false after `seconds` of real time).
  bool pump(const std::function<bool()>& pred, double seconds = 20);
  // Waits for the sign-in page in the social SDK's view and follows the link whose text
  // contains `text`, as the player would; false when there is no such link.
  bool followSignInLink(const std::string& text);
  const std::string& scene();
  // Every file under the documents and temporary folders holding `text`.
  std::vector<std::string> filesHolding(const std::string& text) const;

 private:
  TempDir root_;
  TestResources resources_;
  std::unique_ptr<devserver::GameServer> server_;
  std::unique_ptr<TestApp> test_;
};

}  // namespace testing_support

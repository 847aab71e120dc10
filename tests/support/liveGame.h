#pragma once
// The whole app against the in-process game-server double (every area's routes, the bot run
// by hand) over loopback TLS, on the virtual clock. step() lets every request in flight
// answer before it moves the clock one frame, so a run repeats frame for frame whatever the
// machine's load.
#include <functional>
#include <memory>
#include <string>

#include "devserver/server.h"
#include "support/testApp.h"

namespace testing_support {

// The double in a folder of its own, with the repository's words, clues and content.
class LiveServer {
 public:
  // `tweak` may change the double's options before it starts (the opponent's delays, say).
  explicit LiveServer(const std::function<void(devserver::ServerOptions&)>& tweak = {});
  ~LiveServer();
  devserver::GameServer& server() { return *server_; }
  std::string host() const;  // "127.0.0.1:PORT/"
  std::string caFile() const { return caFile_; }
  // The double gone: its port refuses connections until restart().
  void stop();
  // The double again on the same port and state folder (its CA, keys and database kept),
  // as after a kill and a restart.
  void restart();

 private:
  TempDir root_;
  devserver::ServerOptions options_;
  std::unique_ptr<devserver::GameServer> server_;
  std::string caFile_;
};

// Copies a folder's files and their permissions (the keystore refuses wider ones).
void copyFolder(const std::string& from, const std::string& to);

class LiveGame {
 public:
  struct Options {
    // Copied into the app's documents folder before it starts (a returning player).
    std::string documentsFrom{};
    // Instead of the double's address (a closed port: the server down).
    std::string serverHost{};
    // The device the app believes it runs on.
    engine::DeviceProfile profile{};
    // The keystore options as the command line gives them (empty: the documents folder's).
    std::string keystoreDir{};
    std::string sharedKeystoreDir{};
    // The platform's status reports for the double's host, as the desktop game takes them.
    bool watchReachability = false;
  };
  explicit LiveGame(LiveServer& server) : LiveGame(server, Options{}) {}
  LiveGame(LiveServer& server, Options options);
  ~LiveGame();

  game::App& app() { return test_->app(); }
  TestApp& test() { return *test_; }
  const std::string& documentsDir() const { return test_->engine().documentsDir(); }

  // The start as the desktop game makes it: the boot, with the shell's "launch" message once
  // the platform SDK is up.
  void launch();
  // Every request in flight answered, then one frame.
  void step();
  // Steps until `pred` holds; false after `maxMs` of the virtual clock.
  bool runUntil(const std::function<bool()>& pred, double maxMs = 20000);
  void runFor(double ms);
  const std::string& scene();
  // A tap at the middle of the object's bounds, then a frame.
  void tap(const engine::DisplayObjectPtr& object);

 private:
  std::unique_ptr<TestApp> test_;
};

}  // namespace testing_support

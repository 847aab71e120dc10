#pragma once
#include <memory>
#include <string>

#include "devserver/bot.h"
#include "devserver/devServer.h"
#include "devserver/gameStore.h"
#include "devserver/routes/routes.h"

namespace devserver {

struct ServerOptions {
  // Address, port, state folder, static content, workers and deadlines.
  Options http;
  GameOptions game;  // its stateDir is the http one's
  bool botThread = true;  // false: tests run the bot's turns by hand
  // The social network's profile pictures, <social id>.png; empty: those the build drew.
  std::string socialPicturesDir;
};

// The game-server double: the HTTPS server with every area's routes over one game store,
// and the bot.
class GameServer {
 public:
  // Opens the state; throws DatabaseError or std::runtime_error with the reason.
  explicit GameServer(ServerOptions options);
  ~GameServer();  // stops

  void start();
  void stop();

  DevServer& http() { return *http_; }
  GameStore& store() { return *store_; }
  Bot& bot() { return *bot_; }
  Routes& routes() { return *routes_; }
  const ServerOptions& options() const { return options_; }
  // Sets a fault for one request type ("1719") or path ("/rest/game/*").
  void setFault(const std::string& typeOrPath, const Fault& fault) { http_->setFault(typeOrPath, fault); }

  // The files the repository ships for the double.
  static std::string defaultWordsFile();
  static std::string defaultCluesFile();
  static std::string defaultContentDir();

 private:
  ServerOptions options_;
  std::unique_ptr<GameStore> store_;
  std::unique_ptr<DevServer> http_;
  std::unique_ptr<Routes> routes_;
  std::unique_ptr<Bot> bot_;
};

}  // namespace devserver

/*
 * Assembles the server double and runs it. The store and the HTTP server are built first, then the
 * routes that refer to both, and last the bot, which plays on the store.
 */
#include "devserver/server.h"

namespace devserver {

GameServer::GameServer(ServerOptions options) : options_(std::move(options)) {
  options_.game.stateDir = options_.http.stateDir;
  if (options_.game.wordsFile.empty()) options_.game.wordsFile = defaultWordsFile();
  if (options_.game.cluesFile.empty()) options_.game.cluesFile = defaultCluesFile();
  store_ = std::make_unique<GameStore>(options_.game);
  http_ = std::make_unique<DevServer>(options_.http);
  routes_ = std::make_unique<Routes>(*http_, *store_, options_);
  for (const auto& area : areas()) area.add(*routes_);
  // The classifier keeps a plain pointer to the routes, so requests must have ended before routes_
  // is destroyed.
  http_->setClassifier([r = routes_.get()](const Request& req) { return r->typeOf(req); });
  bot_ = std::make_unique<Bot>(*store_, options_.game.botSeed);
}

GameServer::~GameServer() { stop(); }

void GameServer::start() {
  http_->start();
  if (options_.botThread) bot_->start();
}

// Also runs from the destructor, so both parts must accept a stop when already stopped or never
// started.
void GameServer::stop() {
  bot_->stop();
  http_->stop();
}

std::string GameServer::defaultWordsFile() { return TINDRAL_DEVSERVER_DIR "/words.txt"; }
std::string GameServer::defaultCluesFile() { return TINDRAL_DEVSERVER_DIR "/clues.txt"; }
std::string GameServer::defaultContentDir() { return TINDRAL_DEVSERVER_DIR "/static"; }

}  // namespace devserver

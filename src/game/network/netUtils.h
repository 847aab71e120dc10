#pragma once
#include <optional>
#include <string>

namespace game {

class App;

// The global logout (global `netUtils`): ends the player's connection everywhere and goes to
// a scene.
class NetUtils {
 public:
  explicit NetUtils(App& app) : app_(app) {}
  // The client (credentials, queue, "qvid"), the social network, the match lists and
  // players, the strip; then at once, sliding right, to the scene ("scenes.login" when none).
  // `keepLogin` (a lost connection): the client keeps the cached credentials (Client::logout).
  void logout(const std::optional<std::string>& sceneName = std::nullopt, bool keepLogin = false);

 private:
  App& app_;
};

}  // namespace game

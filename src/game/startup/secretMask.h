#pragma once
#include <set>
#include <string>

namespace game {

class App;

// Takes secrets out of texts that leave the game's memory (log lines, tracking values):
// every value registered with addSecret (a password, a double-login token, a social token)
// and the value after a secret parameter or JSON key ("password", "doublelogintoken",
// "facebookToken", "token", "key") become "****".
class SecretMask {
 public:
  static constexpr const char* hidden = "****";
  explicit SecretMask(App&) {}

  // Values shorter than four characters are not taken (they would mask ordinary text).
  void addSecret(const std::string& value);
  void removeSecret(const std::string& value) { secrets_.erase(value); }
  std::string mask(std::string text) const;

 private:
  std::set<std::string> secrets_;
};

}  // namespace game

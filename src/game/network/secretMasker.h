#pragma once
#include <set>
#include <string>
#include <string_view>

namespace game {

class App;

// The one masker every text that leaves the game goes through: log lines (console, log file,
// native log, development alerts) and the platform SDK bridge's lines and tracking values,
// which its stand-in stores in the outbox and posts. The values of secret headers, query and
// form keys and JSON keys, and any secret value the game has held this run (the password,
// the double-login token, the social token), plain or percent-encoded, become "****".
// Anything else, such as the fixed texts of the tracking events, passes unchanged.
class SecretMasker {
 public:
  static constexpr const char* hidden = "****";
  explicit SecretMasker(App&) {}
  SecretMasker() = default;

  // Remembered for the rest of the run (a secret stays masked after a logout).
  void remember(const std::string& secret);
  std::string mask(std::string_view text) const;
  // Whether a key names a secret ("password", "doublelogintoken", "facebookaccesstoken",
  // "facebookToken", "key", "token", "access_token", and a store receipt's "receipt",
  // "transactionReceipt", "signature" and "signedData"; any case).
  static bool isSecretKey(std::string_view key);

 private:
  std::set<std::string> secrets_;
};

}  // namespace game

#pragma once
#include <set>
#include <string>
#include <string_view>

namespace game {

class App;

// The one masker every log line goes through (console, log file, native log, telemetry,
// development alerts): the values of secret headers, query and form keys and JSON keys, and
// any secret value the client has held this run, become "****".
class SecretMasker {
 public:
  static constexpr const char* hidden = "****";
  explicit SecretMasker(App&) {}
  SecretMasker() = default;

  // Remembered for the rest of the run (a secret stays masked after a logout).
  void remember(const std::string& secret);
  std::string mask(std::string_view text) const;
  // Whether a key names a secret ("password", "doublelogintoken", "facebookaccesstoken",
  // "facebookToken", "key", "token", "access_token"; any case).
  static bool isSecretKey(std::string_view key);

 private:
  std::set<std::string> secrets_;
};

}  // namespace game

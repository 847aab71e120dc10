#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace engine {

// Hands web addresses to the desktop's browser. Only http and https addresses without
// spaces or control characters pass; the program gets the address as its one argument
// (an argument vector, no shell).
class UrlOpener {
 public:
  explicit UrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  ~UrlOpener();
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;

  // True when the program was started for the address.
  bool open(const std::string& url);
  // Collects the programs that have ended.
  void reap();
  static bool acceptable(const std::string& url);

 private:
  std::string program_;
  std::vector<pid_t> children_;
};

}  // namespace engine

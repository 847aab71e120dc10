/*
 * Starts a helper program for an address that passes the check, and keeps its process id until
 * waitpid() has collected it; open() and the destructor both sweep the list.
 */
#include "engine/backends/sdl/urlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include "engine/overlays/htmlText.h"

extern char** environ;

namespace engine {

UrlOpener::~UrlOpener() { reap(); }

bool UrlOpener::acceptable(const std::string& url) {
  if (!isWebAddress(url)) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

bool UrlOpener::open(const std::string& url) {
  reap();
  if (!acceptable(url)) return false;
  std::string prog = program_, arg = url;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  children_.push_back(pid);
  return true;
}

void UrlOpener::reap() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    // WNOHANG gives 0 while the child still runs, so only those stay listed.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

}  // namespace engine

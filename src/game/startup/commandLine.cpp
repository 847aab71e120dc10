/*
 * Turns the program's arguments into a CommandLine and works out the folders a run uses.
 * parseCommandLine walks the arguments once and stops at the first bad one; foldersOf then fills
 * the folders the user left out from the data home. One rule ties the two: an option's value is
 * refused when empty, so an empty string in CommandLine means that the option was not given.
 */
#include "startup/commandLine.h"

#include <cerrno>
#include <cstdlib>

namespace game {

namespace {
// Accepts a whole decimal number from 0 up and leaves out untouched on failure. The empty text is
// refused first, because strtol would give 0 for it and leave end at the terminator, which looks
// like success.
bool parseLong(const std::string& s, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtol reports an out-of-range number through errno but does not clear errno on success, so an
  // older error would make a good number fail.
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < 0) return false;
  out = v;
  return true;
}

// 1080x1920 splits at the first x into 1080 and 1920; for 100x200x3 the second part is 200x3,
// which parseLong refuses for its tail. The range of 16 to 8192 also makes the casts to int
// lossless.
bool parseSize(const std::string& s, std::pair<int, int>& out) {
  auto x = s.find('x');
  if (x == std::string::npos) return false;
  long w = 0, h = 0;
  if (!parseLong(s.substr(0, x), w) || !parseLong(s.substr(x + 1), h)) return false;
  if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
  out = {static_cast<int>(w), static_cast<int>(h)};
  return true;
}
}  // namespace

const char* commandLineUsage() {
  return "usage: tindral [--headless] [--frames N] [--device WxH] [--profile FILE] [--resources DIR]\n"
         "               [--documents DIR] [--temp DIR] [--screenshot FILE] [--server https://HOST:PORT/]\n"
         "               [--ca FILE] [--keystore DIR]\n";
}

Folders foldersOf(const CommandLine& cl, const std::string& dataHome) {
  Folders f;
  f.documents = cl.documents.empty() ? dataHome + "/documents" : cl.documents;
  f.temp = cl.temp.empty() ? dataHome + "/tmp" : cl.temp;
  f.keystore = cl.keystore;
  if (cl.keystore.empty()) f.sharedKeystore = dataHome + "/keystore";
  return f;
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = a + " needs a value";
        return false;
      }
      // Moves the loop's own index on, so the next round does not read the value as an option.
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--frames") {
      long n = 0;
      if (!value(v)) return std::nullopt;
      if (!parseLong(v, n)) { error = "--frames needs a whole number, not '" + v + "'"; return std::nullopt; }
      cl.frames = n;
    } else if (a == "--device") {
      std::pair<int, int> size;
      if (!value(v)) return std::nullopt;
      if (!parseSize(v, size)) { error = "--device needs WIDTHxHEIGHT, not '" + v + "'"; return std::nullopt; }
      cl.device = size;
    } else if (a == "--profile") {
      if (!value(cl.profile)) return std::nullopt;
    } else if (a == "--resources") {
      if (!value(cl.resources)) return std::nullopt;
    } else if (a == "--documents") {
      if (!value(cl.documents)) return std::nullopt;
    } else if (a == "--temp") {
      if (!value(cl.temp)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(cl.screenshot)) return std::nullopt;
    } else if (a == "--server") {
      if (!value(cl.server)) return std::nullopt;
      if (!cl.server.starts_with("https://")) {
        error = "--server needs an https:// address, not '" + cl.server + "'";
        return std::nullopt;
      }
    } else if (a == "--ca") {
      if (!value(cl.ca)) return std::nullopt;
    } else if (a == "--keystore") {
      if (!value(cl.keystore)) return std::nullopt;
    } else {
      error = "unknown argument '" + a + "'";
      return std::nullopt;
    }
  }
  return cl;
}

}  // namespace game

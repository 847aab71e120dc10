#pragma once
#include <optional>
#include <string>
#include <vector>

namespace game {

// What the executable was asked to do.
struct CommandLine {
  bool headless = false;
  std::optional<long> frames;  // step this many frames on the virtual clock, then exit
  std::optional<std::pair<int, int>> device;  // pixel size WxH
  std::string profile;
  std::string resources, documents, temp;
  std::string screenshot;
  std::string server;  // the game server's address, "https://HOST:PORT/"
  std::string ca;      // PEM file of the authority the game server's certificate comes from
};

// Parses argv[1..]; nullopt with `error` set on a bad argument.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);
const char* commandLineUsage();

}  // namespace game

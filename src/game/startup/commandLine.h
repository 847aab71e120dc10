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
  std::string keystore;  // the protected credential store's folder
};

// The folders a copy uses, given the user's data home (XDG_DATA_HOME/tindral).
struct Folders {
  std::string documents, temp;
  // Empty: the keystore of the documents folder itself, so two copies on two documents
  // folders never share (and overwrite) each other's keys.
  std::string keystore;
  // The one keystore that every copy shared before: keys still found only there are taken
  // over. Empty with --keystore.
  std::string sharedKeystore;
};
Folders foldersOf(const CommandLine& cl, const std::string& dataHome);

// Parses argv[1..]; nullopt with `error` set on a bad argument.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);
const char* commandLineUsage();

}  // namespace game

#pragma once
#include <string>

namespace devserver {

// Hex HMAC-SHA256 of `message` under `key`.
std::string hmacHex(const std::string& key, const std::string& message);
std::string sha256Hex(const std::string& data);
// `bytes` random bytes as hex.
std::string randomHex(int bytes);
// Compares in time independent of where the texts differ.
bool sameSecret(const std::string& a, const std::string& b);
// The secret stored in `path`, made (random, mode 0600) when the file is missing.
std::string loadOrMakeSecret(const std::string& path);
// Writes `data` to `path` through a temporary file; `privateFile` makes it mode 0600.
void writeFileAtomically(const std::string& path, const std::string& data, bool privateFile);
// Makes the folder (and its missing parents) and leaves it open to its owner alone (0700).
void makePrivateDir(const std::string& dir);
// Leaves a file that exists readable by its owner alone (0600).
void makePrivateFile(const std::string& path);

}  // namespace devserver

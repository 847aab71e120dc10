/*
 * Makes, compares and stores the server's secrets, and writes files so that a reader finds either
 * the old content or the new. Digests and random bytes come from OpenSSL and leave as lower-case
 * hex. A stored secret is read back from its file or, on first use, drawn at random and written
 * through the atomic writer. Failures throw std::runtime_error or a filesystem error, except in
 * the step that tightens an existing file's mode, which ignores them.
 */
#include "devserver/secrets.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace devserver {

namespace {

// The high four bits come first: the byte 0x2f gives 2 and then 15, written "2f".
std::string toHex(const unsigned char* p, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

}  // namespace

// The result has 64 digits, two for each of the 32 bytes of SHA-256. Lengths are passed along, so
// key and message may hold zero bytes.
std::string hmacHex(const std::string& key, const std::string& message) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
            message.size(), out, &len))
    throw std::runtime_error("devserver: HMAC failed");
  return toHex(out, len);
}

std::string sha256Hex(const std::string& data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), out, &len, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("devserver: digest failed");
  return toHex(out, len);
}

std::string randomHex(int bytes) {
  std::string raw(static_cast<std::size_t>(bytes), '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1)
    throw std::runtime_error("devserver: no random bytes");
  return toHex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

// CRYPTO_memcmp reads the same number of bytes from both sides, so the sizes have to be compared
// first.
bool sameSecret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

void writeFileAtomically(const std::string& path, const std::string& data, bool privateFile) {
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, privateFile ? 0600 : 0644);
  if (fd < 0) throw std::runtime_error("devserver: cannot write " + tmp);
  std::size_t done = 0;
  // write may take fewer bytes than offered, so the loop goes on from where it stopped.
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n <= 0) {
      ::close(fd);
      throw std::runtime_error("devserver: cannot write " + tmp);
    }
    done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  bool ok = ::fsync(fd) == 0;
  // close stands on the left of && so that it runs even when fsync failed.
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) throw std::runtime_error("devserver: cannot write " + path);
}

void makePrivateDir(const std::string& dir) {
  namespace fs = std::filesystem;
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
}

void makePrivateFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_regular_file(path, ec))
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
}

std::string loadOrMakeSecret(const std::string& path) {
  std::ifstream in(path);
  std::string secret;
  if (in && std::getline(in, secret) && secret.size() >= 32) return secret;
  // A file that exists but holds no usable secret stops the start and is not overwritten, since a
  // new key would invalidate everything signed with the old one.
  if (std::filesystem::exists(path)) throw std::runtime_error("devserver: the secret in " + path + " is unreadable");
  // 32 bytes become 64 digits, which passes the length check above on the next load.
  secret = randomHex(32);
  writeFileAtomically(path, secret + "\n", true);
  return secret;
}

}  // namespace devserver

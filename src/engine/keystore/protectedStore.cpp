/*
 * Stores small named values as private files in one private folder. Reading, writing, renaming and
 * setting aside first check the name and then the folder's type, owner and mode through
 * checkFolder(); only write() may create the folder. A write fills a hidden temporary file and
 * renames it into place, so readers see the old value or the new one. Temporaries left by
 * interrupted writes are collected by removeStaleTemporaries().
 */
#include "engine/keystore/protectedStore.h"

#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {

constexpr std::size_t kMaxValueBytes = std::size_t{1} << 20;

void setError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A short write is not a failure: the loop goes on from `done` until the data is out, and an
    // interrupted call is repeated.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool ProtectedStore::validName(const std::string& name) {
  // A slash would lead out of the folder and a NUL would cut the path short at c_str(). Leading
  // dots are kept for the temporaries of write(), so no stored value can be mistaken for one.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos && name[0] != '.';
}

bool ProtectedStore::checkFolder(bool create, std::string* error) const {
  struct stat st {};
  // lstat() does not follow a symbolic link, so a link in the folder's place fails the S_ISDIR
  // test below.
  if (::lstat(dir_.c_str(), &st) != 0) {
    if (!create) {
      setError(error, "no store folder");
      return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(dir_).parent_path(), ec);
    // EEXIST is accepted because another process may have made the folder meanwhile; the second
    // lstat() lets the checks below judge whatever is there.
    if (::mkdir(dir_.c_str(), 0700) != 0 && errno != EEXIST) {
      setError(error, "cannot make the store folder " + dir_ + ": " + std::strerror(errno));
      return false;
    }
    if (::lstat(dir_.c_str(), &st) != 0) return false;
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    setError(error, "the store folder " + dir_ + " is not a folder of this user");
    return false;
  }
  // Any group or other permission bit refuses the folder: 0750 & 077 leaves 050, while 0700 leaves
  // 0.
  if ((st.st_mode & 077) != 0) {
    setError(error, "the store folder " + dir_ + " is open to others; refused");
    return false;
  }
  return true;
}

std::optional<std::string> ProtectedStore::read(const std::string& name, std::string* error) const {
  if (!validName(name)) {
    setError(error, "invalid name");
    return std::nullopt;
  }
  setError(error, "");
  struct stat st {};
  // A missing folder means no value, with `error` left empty; checkFolder(false) would report it
  // as a failure.
  if (::lstat(dir_.c_str(), &st) != 0 && errno == ENOENT) return std::nullopt;  // nothing stored yet
  if (!checkFolder(false, error)) return std::nullopt;
  std::string why;
  auto out = readPrivateFile(pathOf(name), &why, kMaxValueBytes);
  if (!out && !why.empty()) setError(error, "the stored file " + name + ": " + why + "; refused");
  return out;
}

bool ProtectedStore::write(const std::string& name, const std::string& value, std::string* error) {
  if (!validName(name)) {
    setError(error, "invalid name");
    return false;
  }
  if (!checkFolder(true, error)) return false;
  // Made in the store folder itself, since rename() replaces a file atomically only within one
  // filesystem.
  std::string tmp = pathOf("." + name + ".tmpXXXXXX");
  int fd = ::mkstemp(tmp.data());  // made 0600
  if (fd < 0) {
    setError(error, std::string("cannot write: ") + std::strerror(errno));
    return false;
  }
  // The data is synced before the rename, so a crash should not leave the final name on a
  // half-written file.
  bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, value) && ::fsync(fd) == 0;
  // close() comes first in the expression so that the descriptor is released even when an earlier
  // step failed.
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(tmp.c_str(), pathOf(name).c_str()) != 0) {
    setError(error, std::string("cannot write: ") + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

std::optional<std::string> ProtectedStore::setAside(const std::string& name, const std::string& to) {
  if (!validName(name) || !validName(to) || !checkFolder(false, nullptr)) return std::nullopt;
  return renameToFreeName(pathOf(name), dir_, to);
}

std::size_t ProtectedStore::removeStaleTemporaries(double minAgeSeconds) {
  if (!checkFolder(false, nullptr)) return 0;
  // The pattern matches the names write() gives its temporaries; the minimum age spares those of a
  // write still running.
  return removeStaleFiles(
      dir_, [](std::string_view name) { return name.starts_with('.') && hasTemporarySuffix(name, ".tmp"); },
      minAgeSeconds);
}

bool ProtectedStore::remove(const std::string& name) {
  if (!validName(name)) return false;
  return ::unlink(pathOf(name).c_str()) == 0;
}

bool ProtectedStore::rename(const std::string& from, const std::string& to) {
  if (!validName(from) || !validName(to)) return false;
  if (!checkFolder(false, nullptr)) return false;
  return ::rename(pathOf(from).c_str(), pathOf(to).c_str()) == 0;
}

}  // namespace engine

/*
 * Reads, replaces, moves and lists files under three base folders, and locks a folder against a
 * second process. Files joins a name to its base folder in path() and hands the result to free
 * functions or system calls that work on whole paths. The content reads share readRegular(), which
 * opens first and then judges the open descriptor. A write fills a temporary file, syncs it and
 * renames it over the target; if it is interrupted, removeStaleTemporaries() later knows the
 * leftover by its suffix and age.
 */
#include "engine/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Makes the folders of `dir` that are missing, readable by the player alone: the documents
// hold the push token and device ids.
void makePrivateDirs(const std::string& dir) {
  fs::path made;
  for (const auto& part : fs::path(dir)) {
    // Grows one part at a time: /a/b is made as /, then /a, then /a/b. Parts that exist give
    // EEXIST and keep the mode they have.
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return;
  }
}

}  // namespace

Files::Files(std::string resourceDir, std::string documentsDir, std::string tempDir)
    : res_(std::move(resourceDir)), docs_(std::move(documentsDir)), tmp_(std::move(tempDir)) {
  makePrivateDirs(docs_);
  makePrivateDirs(tmp_);
}

const std::string& Files::dir(BaseDir d) const {
  switch (d) {
    case BaseDir::resource: return res_;
    case BaseDir::documents: return docs_;
    case BaseDir::temporary: return tmp_;
  }
  return res_;
}

std::string Files::path(const std::string& name, BaseDir d) const {
  // Gives the folder itself, which list() relies on when `sub` is empty.
  if (name.empty()) return dir(d);
  return (fs::path(dir(d)) / name).string();
}

namespace {

enum class Whole { required, headOnly };

// The one reader: a regular file only (a FIFO, a device or a folder is refused, and a FIFO
// cannot hang the open), at most `maxBytes`. `privateOnly`: not through a link, and only a
// file of this user that nobody else may read.
std::optional<std::string> readRegular(const std::string& path, std::string* error, std::size_t maxBytes, Whole whole,
                                       bool privateOnly) {
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Cleared first, so that an old message cannot make a missing file look like a read error.
  if (error) error->clear();
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (privateOnly ? O_NOFOLLOW : 0);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return errno == ENOENT ? std::nullopt : fail(path + ": " + std::strerror(errno));
  struct CloseFd {
    int fd;
    ~CloseFd() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asks the descriptor, not the path, so the checks concern the very file that is read even if
  // the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) return fail(path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail(path + " is not a regular file");
  // Mode 0600 passes; 0640 fails, as 0640 & 077 leaves 040.
  if (privateOnly && (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0))
    return fail(path + " is open to others");
  auto tooLarge = [&] { return fail(path + " is larger than " + std::to_string(maxBytes) + " bytes"); };
  if (whole == Whole::required && static_cast<std::uint64_t>(st.st_size) > maxBytes) return tooLarge();
  std::string out;
  char buf[64 * 1024];
  // A whole read goes on even at exactly maxBytes: the next read either returns 0, the end, or
  // brings a byte too many and fails. A head read stops at the limit.
  while (out.size() < maxBytes || whole == Whole::required) {
    std::size_t want = sizeof buf;
    if (whole == Whole::headOnly) want = std::min(want, maxBytes - out.size());
    ssize_t n = ::read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(path + ": " + std::strerror(errno));
    if (n == 0) break;
    if (static_cast<std::size_t>(n) > maxBytes - out.size()) return tooLarge();  // it grew
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

}  // namespace

std::optional<std::string> readFile(const std::string& path, std::string* error, std::size_t maxBytes) {
  return readRegular(path, error, maxBytes, Whole::required, false);
}

std::optional<std::string> readFileHead(const std::string& path, std::size_t bytes, std::string* error) {
  return readRegular(path, error, bytes, Whole::headOnly, false);
}

std::optional<std::string> readPrivateFile(const std::string& path, std::string* error, std::size_t maxBytes) {
  return readRegular(path, error, maxBytes, Whole::required, true);
}

std::optional<std::string> Files::read(const std::string& name, BaseDir d, std::string* error) const {
  return readFile(path(name, d), error);
}

bool Files::exists(const std::string& name, BaseDir d) const {
  std::error_code ec;
  return fs::is_regular_file(path(name, d), ec);
}

bool writeFileAtomic(const std::string& path, const std::string& data, std::string* error,
                     std::optional<std::size_t> failAfter) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
  };
  // A name of its own beside the target (0600), so two writers never share a temporary file.
  std::string tmp = path + ".tmp-XXXXXX";
  // mkostemp() writes the letters it chose into `tmp`, so the later unlink and rename use the real
  // name.
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return fail("cannot create " + tmp);
  std::size_t limit = failAfter ? std::min(*failAfter, data.size()) : data.size();
  std::size_t done = 0;
  // write() may take only part of the data, so the loop goes on from `done`.
  while (done < limit) {
    ssize_t n = ::write(fd, data.data() + done, limit - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail("cannot write " + tmp);
    }
    done += static_cast<std::size_t>(n);
  }
  if (failAfter) {
    ::close(fd);
    ::unlink(tmp.c_str());
    // Set after the cleanup calls, so fail() reports the forced failure as a full disk.
    errno = ENOSPC;
    return fail("cannot write " + tmp);
  }
  // The data must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete contents.
  if (::fsync(fd) != 0) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("cannot sync " + tmp);
  }
  ::close(fd);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return fail("cannot replace " + path);
  }
  // Make the rename itself durable.
  std::string dir = fs::path(path).parent_path().string();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failure here does not fail the write, as the target has already been replaced.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool Files::writeAtomic(const std::string& name, const std::string& data, BaseDir d, std::string* error) {
  // Taken and cleared before the write, so the hook affects one write only.
  auto failAfter = failAfter_;
  failAfter_.reset();
  return writeFileAtomic(path(name, d), data, error, failAfter);
}

bool Files::remove(const std::string& name, BaseDir d) {
  std::error_code ec;
  // False both when there was nothing to remove and when removing failed.
  return fs::remove(path(name, d), ec);
}

bool Files::rename(const std::string& from, const std::string& to, BaseDir d) {
  std::error_code ec;
  // Replaces an existing file at `to`, unlike renameToFreeName().
  fs::rename(path(from, d), path(to, d), ec);
  return !ec;
}

std::optional<std::string> Files::renameToFreeName(const std::string& from, const std::string& to, BaseDir d) {
  return engine::renameToFreeName(path(from, d), dir(d), to);
}

std::optional<std::string> renameToFreeName(const std::string& src, const std::string& dir, const std::string& to) {
  for (int n = 1; n <= 10000; ++n) {
    std::string name = n == 1 ? to : to + "." + std::to_string(n);
    std::string dst = (fs::path(dir) / name).string();
    // The kernel checks and moves in one step, so a file that appears at `dst` in the meantime is
    // not overwritten.
    if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return name;
    // link() also refuses an existing name. It then sets errno to EEXIST, which sends the loop on
    // to the next number just as the rename would.
    if (errno == EINVAL && ::link(src.c_str(), dst.c_str()) == 0) {  // no RENAME_NOREPLACE here
      ::unlink(src.c_str());
      return name;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

std::vector<std::string> Files::list(BaseDir d, const std::string& sub) const {
  std::vector<std::string> out;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list, and an error on the way ends it with the
  // names found so far.
  for (auto it = fs::directory_iterator(path(sub, d), ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    out.push_back(it->path().filename().string());
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

std::unique_ptr<FolderLock> FolderLock::take(const std::string& dir, Outcome& outcome, std::string* error) {
  makePrivateDirs(dir);
  std::string path = (fs::path(dir) / fileName).string();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    outcome = Outcome::failed;
    if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  // LOCK_NB fails at once instead of waiting for the holder. The kernel drops the lock when its
  // process ends, so a lock file left behind does not block the next start.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, as close() may change errno.
    int e = errno;
    ::close(fd);
    outcome = e == EWOULDBLOCK ? Outcome::heldElsewhere : Outcome::failed;
    if (error) *error = "cannot lock " + path + ": " + std::strerror(e);
    return nullptr;
  }
  outcome = Outcome::taken;
  return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

// Closing the descriptor releases the lock; the file stays in the folder.
FolderLock::~FolderLock() { ::close(fd_); }

bool hasTemporarySuffix(std::string_view name, std::string_view marker) {
  constexpr std::size_t kRandom = 6;
  // At least one character must precede the marker: "a.tmp-Ab12Cd" has 12 and passes,
  // ".tmp-Ab12Cd" has 11 and does not.
  if (name.size() <= marker.size() + kRandom) return false;
  std::string_view tail = name.substr(name.size() - kRandom);
  if (!std::all_of(tail.begin(), tail.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
    return false;
  return name.substr(name.size() - kRandom - marker.size(), marker.size()) == marker;
}

std::size_t removeStaleFiles(const std::string& dir, const std::function<bool(std::string_view)>& isOurs,
                             double minAgeSeconds) {
  std::size_t removed = 0;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code e;
    // symlink_status() does not follow links, so a link to a regular file is skipped. Errors of
    // one entry go to `e`, leaving `ec` to end the walk.
    if (!isOurs(name) || !fs::is_regular_file(it->symlink_status(e))) continue;
    auto changed = fs::last_write_time(it->path(), e);
    // A younger file may belong to a write still under way.
    if (e || std::chrono::duration<double>(now - changed).count() < minAgeSeconds) continue;
    if (fs::remove(it->path(), e)) ++removed;
  }
  return removed;
}

std::size_t Files::removeStaleTemporaries(BaseDir d, double minAgeSeconds) {
  return removeStaleFiles(
      dir(d),
      [](std::string_view name) {
        // Download leftovers must also start with a dot.
        return hasTemporarySuffix(name, ".tmp-") || (name.starts_with('.') && hasTemporarySuffix(name, ".part-"));
      },
      minAgeSeconds);
}

std::optional<std::uint64_t> Files::freeSpace(BaseDir d) const {
  struct statvfs st {};
  if (::statvfs(dir(d).c_str(), &st) != 0) return std::nullopt;
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
  // give 4096000 bytes. The cast makes the product 64 bits wide.
  return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

}  // namespace engine

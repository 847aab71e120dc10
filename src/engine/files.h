#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class BaseDir { resource, documents, temporary };

// The app's three directories and the file operations the game uses. Names are relative to
// a base directory; writes that replace a file go through a temporary file and a rename.
class Files {
 public:
  Files(std::string resourceDir, std::string documentsDir, std::string tempDir);
  const std::string& dir(BaseDir d) const;
  std::string path(const std::string& name, BaseDir d) const;

  // The whole file, as readFile() reads it.
  std::optional<std::string> read(const std::string& name, BaseDir d, std::string* error = nullptr) const;
  bool exists(const std::string& name, BaseDir d) const;
  // Replaces the file atomically: the old contents stay whole if anything fails.
  bool writeAtomic(const std::string& name, const std::string& data, BaseDir d, std::string* error = nullptr);
  bool remove(const std::string& name, BaseDir d);
  bool rename(const std::string& from, const std::string& to, BaseDir d);
  // Moves `from` to the first of `to`, `to.2`, `to.3` ... that is free, never replacing a file;
  // the name it got, or nothing.
  std::optional<std::string> renameToFreeName(const std::string& from, const std::string& to, BaseDir d);
  std::vector<std::string> list(BaseDir d, const std::string& sub = "") const;
  // Removes what interrupted writes left in the folder (not its subfolders): the temporary
  // files of writeFileAtomic() ("NAME.tmp-XXXXXX") and of downloads (".NAME.part-XXXXXX"),
  // last changed at least `minAgeSeconds` ago. The number removed.
  std::size_t removeStaleTemporaries(BaseDir d, double minAgeSeconds);
  // Free bytes of the file system holding the directory (statvfs); nullopt when unknown.
  std::optional<std::uint64_t> freeSpace(BaseDir d) const;

  // Test hook: the next atomic write fails after writing `bytes` bytes of the temporary file.
  void failNextWriteAfter(std::size_t bytes) { failAfter_ = bytes; }

 private:
  std::string res_, docs_, tmp_;
  std::optional<std::size_t> failAfter_;
};

// An exclusive lock on a folder, held while the object lives: two copies of the game on one
// documents folder would overwrite each other's saves.
class FolderLock {
 public:
  enum class Outcome { taken, heldElsewhere, failed };
  // Makes the folder when missing and locks its lock file. `error` says why on failure.
  static std::unique_ptr<FolderLock> take(const std::string& dir, Outcome& outcome, std::string* error = nullptr);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  static constexpr const char* fileName = ".tindral.lock";

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_;
};

// Removes the regular files of `dir` (not its subfolders) whose names `isOurs` accepts and
// that were last changed at least `minAgeSeconds` ago. The number removed.
std::size_t removeStaleFiles(const std::string& dir, const std::function<bool(std::string_view)>& isOurs,
                             double minAgeSeconds);
// Whether `name` ends in `marker` and the six letters or digits mkstemp puts after it.
bool hasTemporarySuffix(std::string_view name, std::string_view marker);

// Moves `from` (whatever it is: a file, a link, a folder) into `dir` as the first of `to`,
// `to.2`, `to.3` ... that is free, never replacing anything; the name it got, or nothing.
std::optional<std::string> renameToFreeName(const std::string& from, const std::string& dir, const std::string& to);

// Writes `data` to `path` through a temporary file beside it, fsync and rename.
bool writeFileAtomic(const std::string& path, const std::string& data, std::string* error = nullptr,
                     std::optional<std::size_t> failAfter = std::nullopt);
// The most readFile() reads unless told otherwise.
constexpr std::size_t kReadFileLimit = std::size_t{64} << 20;
// The whole of a regular file. Nothing for anything else (a FIFO, a device, a folder), for a
// file larger than `maxBytes`, or on a read error; `error` then says why, and stays empty
// when the file does not exist.
std::optional<std::string> readFile(const std::string& path, std::string* error = nullptr,
                                    std::size_t maxBytes = kReadFileLimit);
// The first `bytes` of a regular file (all of a shorter one), by the same rules.
std::optional<std::string> readFileHead(const std::string& path, std::size_t bytes, std::string* error = nullptr);
// readFile() for a secret: never through a link, and only a file of this user that nobody
// else may read.
std::optional<std::string> readPrivateFile(const std::string& path, std::string* error = nullptr,
                                           std::size_t maxBytes = kReadFileLimit);

}  // namespace engine

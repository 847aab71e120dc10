#pragma once
#include <cstdint>
#include <optional>
#include <string>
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

  std::optional<std::string> read(const std::string& name, BaseDir d) const;
  bool exists(const std::string& name, BaseDir d) const;
  // Replaces the file atomically: the old contents stay whole if anything fails.
  bool writeAtomic(const std::string& name, const std::string& data, BaseDir d, std::string* error = nullptr);
  bool remove(const std::string& name, BaseDir d);
  bool rename(const std::string& from, const std::string& to, BaseDir d);
  std::vector<std::string> list(BaseDir d, const std::string& sub = "") const;
  // Free bytes of the file system holding the directory (statvfs); nullopt when unknown.
  std::optional<std::uint64_t> freeSpace(BaseDir d) const;

  // Test hook: the next atomic write fails after writing `bytes` bytes of the temporary file.
  void failNextWriteAfter(std::size_t bytes) { failAfter_ = bytes; }

 private:
  std::string res_, docs_, tmp_;
  std::optional<std::size_t> failAfter_;
};

// Writes `data` to `path` through a temporary file beside it, fsync and rename.
bool writeFileAtomic(const std::string& path, const std::string& data, std::string* error = nullptr,
                     std::optional<std::size_t> failAfter = std::nullopt);
std::optional<std::string> readFile(const std::string& path);

}  // namespace engine

#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// The stand-in for the platform's protected credential storage: one folder only its owner
// may enter (0700), one file per name only its owner may read (0600), each write atomic.
// A folder or file that others could read is refused, never used.
class ProtectedStore {
 public:
  explicit ProtectedStore(std::string directory) : dir_(std::move(directory)) {}

  const std::string& directory() const { return dir_; }
  // The value stored under `name`; nullopt when there is none (`error` then empty) or when
  // what is there cannot be trusted (`error` then says why).
  std::optional<std::string> read(const std::string& name, std::string* error = nullptr) const;
  // Stores the value under `name`, making the folder when it is missing.
  bool write(const std::string& name, const std::string& value, std::string* error = nullptr);
  // True when something was removed.
  bool remove(const std::string& name);
  // Moves the value of `from` to `to`, replacing it. False when `from` holds none.
  bool rename(const std::string& from, const std::string& to);
  // Moves whatever is stored under `name`, usable or not, to the first free of `to`, `to.2`
  // ..., replacing nothing: the name it got, or nothing.
  std::optional<std::string> setAside(const std::string& name, const std::string& to);
  // Removes the temporary files of writes a kill interrupted, last changed at least
  // `minAgeSeconds` ago. The number removed.
  std::size_t removeStaleTemporaries(double minAgeSeconds);
  // Names are plain file names: no separators, no dot names, not empty.
  static bool validName(const std::string& name);

 private:
  bool checkFolder(bool create, std::string* error) const;
  std::string pathOf(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

}  // namespace engine

#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

Files::Files(std::string resourceDir, std::string documentsDir, std::string tempDir)
    : res_(std::move(resourceDir)), docs_(std::move(documentsDir)), tmp_(std::move(tempDir)) {
  std::error_code ec;
  fs::create_directories(docs_, ec);
  fs::create_directories(tmp_, ec);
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
  if (name.empty()) return dir(d);
  return (fs::path(dir(d)) / name).string();
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

std::optional<std::string> Files::read(const std::string& name, BaseDir d) const { return readFile(path(name, d)); }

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
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create " + tmp);
  std::size_t limit = failAfter ? std::min(*failAfter, data.size()) : data.size();
  std::size_t done = 0;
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
    errno = ENOSPC;
    return fail("cannot write " + tmp);
  }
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
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool Files::writeAtomic(const std::string& name, const std::string& data, BaseDir d, std::string* error) {
  auto failAfter = failAfter_;
  failAfter_.reset();
  return writeFileAtomic(path(name, d), data, error, failAfter);
}

bool Files::remove(const std::string& name, BaseDir d) {
  std::error_code ec;
  return fs::remove(path(name, d), ec);
}

bool Files::rename(const std::string& from, const std::string& to, BaseDir d) {
  std::error_code ec;
  fs::rename(path(from, d), path(to, d), ec);
  return !ec;
}

std::vector<std::string> Files::list(BaseDir d, const std::string& sub) const {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::directory_iterator(path(sub, d), ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    out.push_back(it->path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::uint64_t> Files::freeSpace(BaseDir d) const {
  struct statvfs st {};
  if (::statvfs(dir(d).c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

}  // namespace engine

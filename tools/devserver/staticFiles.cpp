#include "devserver/staticFiles.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace devserver {

namespace fs = std::filesystem;

std::optional<fs::path> staticFilePath(const std::string& root, const std::string& urlPath) {
  if (root.empty()) return std::nullopt;
  if (urlPath.find('\\') != std::string::npos || urlPath.find('\0') != std::string::npos) return std::nullopt;
  fs::path out = root;
  std::istringstream parts(urlPath);
  std::string seg;
  while (std::getline(parts, seg, '/')) {
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") return std::nullopt;
    out /= seg;
  }
  // A folder's address serves the folder's index page (the legal pages end with "/").
  std::error_code ec;
  if (fs::is_directory(out, ec)) out /= "index.html";
  // Links are followed only to what stays inside the content folder, checked on the whole
  // name: an index page may be a link too.
  fs::path real = fs::canonical(out, ec);
  if (ec) return std::nullopt;
  fs::path base = fs::canonical(root, ec);
  if (ec) return std::nullopt;
  auto [b, r] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
  if (b != base.end()) return std::nullopt;
  if (!fs::is_regular_file(real, ec)) return std::nullopt;
  return real;
}

std::string contentTypeFor(const fs::path& file) {
  static const std::map<std::string, std::string> types = {
      {".json", "application/json"}, {".txt", "text/plain; charset=utf-8"},
      {".html", "text/html; charset=utf-8"}, {".css", "text/css"}, {".js", "application/javascript"},
      {".png", "image/png"}, {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"}, {".wav", "audio/wav"},
  };
  auto it = types.find(file.extension().string());
  return it == types.end() ? "application/octet-stream" : it->second;
}

}  // namespace devserver

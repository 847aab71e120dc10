#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace devserver {

// The file under `root` that a decoded URL path names (a folder: its index.html), or nullopt when the path leaves the
// root (a ".." segment, a backslash, a NUL, a link to outside it) or names no regular file.
std::optional<std::filesystem::path> staticFilePath(const std::string& root, const std::string& urlPath);

// The Content-Type to serve a file with, by its extension.
std::string contentTypeFor(const std::filesystem::path& file);

}  // namespace devserver

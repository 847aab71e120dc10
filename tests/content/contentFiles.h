#pragma once
#include <stdexcept>
#include <string>

#include "engine/files.h"
#include "engine/json.h"

// Committed content is read from the source tree; what the build copies or writes, from the
// resource folder the game and the tests use.
namespace content_files {

inline std::string sourcePath(const std::string& rel) { return std::string(TINDRAL_SOURCE_DIR) + "/" + rel; }
inline std::string resourcePath(const std::string& rel) { return std::string(TINDRAL_RESOURCE_DIR) + "/" + rel; }

inline std::string readText(const std::string& path) {
  auto text = engine::readFile(path);
  if (!text) throw std::runtime_error("cannot read " + path);
  return *text;
}

// Parses strictly: a file that is not valid JSON throws with its path in the message.
inline engine::Json readJson(const std::string& path) {
  try {
    return engine::Json::parse(readText(path));
  } catch (const engine::Json::parse_error& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

}  // namespace content_files

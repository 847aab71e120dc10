#pragma once
// libcurl helpers shared by the HTTP client and the reachability listener (engine-internal).
#include <optional>
#include <string>

namespace engine::net {

// Initialises libcurl once per process, before the first handle is made.
void initCurlOnce();

// The host part of an absolute URL, or nullopt when the URL cannot be parsed.
std::optional<std::string> urlHost(const std::string& url);

}  // namespace engine::net

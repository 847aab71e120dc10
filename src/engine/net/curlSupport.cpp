/*
 * Wraps two libcurl chores: a process-wide start that succeeds once, and a URL parse that yields
 * the host.
 */
#include "engine/net/curlSupport.h"

#include <curl/curl.h>

#include <mutex>
#include <stdexcept>

namespace engine::net {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A throw leaves the flag unset, so the next call tries again.
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl could not be initialised");
  });
}

std::optional<std::string> urlHost(const std::string& url) {
  CURLU* u = curl_url();
  if (!u) return std::nullopt;
  std::optional<std::string> host;
  char* part = nullptr;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) {
    host = part;
  }
  // The string was copied above; curl_free accepts the null left by a failed parse.
  curl_free(part);
  curl_url_cleanup(u);
  return host;
}

}  // namespace engine::net

/*
 * Tests a host by opening a bare TCP connection through libcurl's multi interface. The timer calls
 * startProbe, and the frame service calls poll, which moves the connect along and passes its
 * outcome to report. probe_ and failNext_ are the shared state: at most one of them is set, and
 * while either is, no new probe starts.
 */
#include "engine/net/reachability.h"

#include <curl/curl.h>

#include <stdexcept>

#include "engine/net/curlSupport.h"
#include "engine/net/transportErrors.h"
#include "engine/runtime.h"

namespace engine::net {

namespace {

CURLM* asMulti(void* p) { return static_cast<CURLM*>(p); }

// The address of the probe, built part by part so that no host text can change its shape;
// empty when the host is no valid host name.
std::string probeAddress(const std::string& host, int port) {
  CURLU* u = curl_url();
  if (!u) return {};
  std::string portText = std::to_string(port), out;
  char* url = nullptr;
  if (curl_url_set(u, CURLUPART_SCHEME, "http", 0) == CURLUE_OK &&
      curl_url_set(u, CURLUPART_HOST, host.c_str(), 0) == CURLUE_OK &&
      curl_url_set(u, CURLUPART_PORT, portText.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_URL, &url, 0) == CURLUE_OK && url) {
    out = url;
  }
  // Reached with url still null after a failed step; curl_free accepts that.
  curl_free(url);
  curl_url_cleanup(u);
  return out;
}

}  // namespace

Reachability::Reachability(Runtime& rt, std::string host, Listener listener, ReachabilityOptions options)
    : rt_(rt), host_(std::move(host)), listener_(std::move(listener)), options_(options) {
  initCurlOnce();
  multi_ = curl_multi_init();
  if (!multi_) throw std::runtime_error("libcurl handles could not be made");
  service_ = rt_.addFrameService([this] { poll(); });
  startProbe();
  timer_ = rt_.performWithDelay(options_.intervalMs, [this] { startProbe(); }, 0);
}

Reachability::~Reachability() {
  // Both callbacks capture this, so they are withdrawn first. libcurl wants the easy handle taken
  // out of the multi handle before either is cleaned up.
  timer_.cancel();
  rt_.removeFrameService(service_);
  if (probe_) {
    curl_multi_remove_handle(asMulti(multi_), probe_);
    curl_easy_cleanup(probe_);
  }
  curl_multi_cleanup(asMulti(multi_));
}

void Reachability::startProbe() {
  if (probe_ || failNext_) return;  // one probe at a time
  std::string address = isInvalidDomain(host_) ? std::string() : probeAddress(host_, options_.port);
  CURL* e = address.empty() ? nullptr : curl_easy_init();
  if (!e) {
    failNext_ = true;  // reported by the next poll, never inside the caller
    return;
  }
  curl_easy_setopt(e, CURLOPT_URL, address.c_str());
  // Ends the transfer once connected: no request is sent, so whatever the server would answer does
  // not count.
  curl_easy_setopt(e, CURLOPT_CONNECT_ONLY, 1L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // Through a proxy the connect would only show that the proxy answers.
  curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
  // curl_easy_setopt is variadic, so the double has to become a long here.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeoutMs));
  curl_multi_add_handle(asMulti(multi_), e);
  probe_ = e;
}

void Reachability::poll() {
  if (failNext_) {
    failNext_ = false;
    report(false);
    return;
  }
  if (!probe_) return;
  int running = 0;
  curl_multi_perform(asMulti(multi_), &running);
  int left = 0;
  while (CURLMsg* m = curl_multi_info_read(asMulti(multi_), &left)) {
    if (m->msg != CURLMSG_DONE || m->easy_handle != probe_) continue;
    // Read before the handle is removed, because the message does not outlive that call.
    bool reachable = m->data.result == CURLE_OK;
    curl_multi_remove_handle(asMulti(multi_), probe_);
    curl_easy_cleanup(probe_);
    probe_ = nullptr;
    report(reachable);
    return;
  }
}

void Reachability::report(bool reachable) {
  ReachabilityStatus s{reachable, false, reachable};
  // status_ is empty before the first result, so a first failure is reported too.
  if (status_ && *status_ == s) return;
  // Stored first, so that status() gives the new value inside the listener.
  status_ = s;
  if (listener_) rt_.guarded([&] { listener_(s); }, "reachability listener");
}

}  // namespace engine::net

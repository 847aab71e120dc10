#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/listeners.h"

namespace engine {
class Runtime;
}

namespace engine::net {

using RequestId = std::uint64_t;

struct HttpRequest {
  std::string method = "GET";  // "GET", "POST" or "HEAD"
  std::string url;             // http:// or https://
  std::map<std::string, std::string> headers;
  std::string body;         // sent with POST (empty: an empty body)
  std::string contentType;  // POST: the Content-Type, unless `headers` already holds one
  double timeoutSeconds = 30;  // the whole exchange, redirects included; 0 waits for ever
  // Off: a redirect is the answer itself (its status and body), and nothing is sent to the
  // host it names.
  bool followRedirects = true;
  // The largest body this request keeps in memory (a download: saves), below the client's
  // own limit; 0: the client's limit. A larger answer is cut off as it arrives and fails.
  std::size_t maxBodyBytes = 0;
};

// What a request or download ends with. A transport failure has `isError` set, the failure
// text in `response` and no status; otherwise `status` is the HTTP status and `response` the
// body (for a successful download: the path of the saved file).
struct HttpCompletion {
  bool isError = false;
  std::string response;
  std::optional<int> status;
  std::string url;  // as requested
  bool tooLarge = false;  // with isError: the body passed its size cap and was cut off
};
using HttpListener = std::function<void(const HttpCompletion&)>;

struct HttpClientOptions {
  // PEM file of the certificate authorities to trust instead of the system's. Peer and host
  // verification are always on.
  std::string caFile;
  // The largest body a request keeps in memory; a larger answer fails the request.
  std::size_t maxBodyBytes = std::size_t{64} << 20;
  // The same for the file of a download.
  std::size_t maxDownloadBytes = std::size_t{64} << 20;
  // A kept-alive connection idle longer than this is closed instead of reused. It stays below
  // the keep-alive of the servers this game meets (5 s and more), so a request never goes out
  // on a connection the server is closing.
  long maxIdleConnectionSeconds = 3;
  // At most this many transfers run per host; the rest wait in the client, in order, and their
  // timeouts start only once they run. A burst then costs time, never a request.
  std::size_t maxConnectionsPerHost = 6;
};

// HTTP and HTTPS over libcurl's multi interface, polled once per frame by the runtime, so
// every completion arrives on the main thread inside the runtime's exception boundary, never
// inside the call that started the request. Connections are kept alive between requests; a
// request that fails on a reused connection before any byte of its answer arrived is sent once
// more on a fresh connection.
// The client must not outlive its runtime; the first client made for a runtime becomes its
// `http()`.
class HttpClient {
 public:
  explicit HttpClient(Runtime& rt, HttpClientOptions options = {});
  ~HttpClient();  // drops every pending request without calling it back
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a request; `onComplete` is called once with the outcome, unless cancelled first.
  // Throws std::invalid_argument for a method other than GET, POST and HEAD.
  RequestId request(HttpRequest req, HttpListener onComplete);
  // Like request(), saving the body as `fileName` in `directory` (which must exist). The body
  // goes to a temporary file there and replaces the file only once a 2xx answer arrived whole;
  // any other outcome leaves the file as it was and reports the failure (or the answer).
  RequestId download(HttpRequest req, const std::string& directory, const std::string& fileName,
                     HttpListener onComplete);
  // Stops a pending request: its completion is never called. False when it is not pending.
  bool cancel(RequestId id);
  void cancelAll();
  std::size_t pendingCount() const;  // queued and running requests, and undelivered completions

  // Drives the transfers and delivers what finished; the runtime calls it every frame.
  void poll();

  const HttpClientOptions& options() const { return options_; }

 private:
  struct Transfer;
  struct Ready {
    std::uint64_t seq;
    RequestId id;
    HttpListener listener;
    HttpCompletion completion;
  };
  RequestId start(HttpRequest req, HttpListener onComplete, const std::string* directory, const std::string* fileName);
  void failSoon(RequestId id, HttpListener listener, const std::string& url, const std::string& text);
  void finish(Transfer& t, int curlCode);
  void discard(Transfer& t);
  void launch(Transfer& t);
  void launchQueued(const std::string& host);
  bool resendOnFreshConnection(Transfer& t, int curlCode);

  Runtime& rt_;
  HttpClientOptions options_;
  void* multi_ = nullptr;  // CURLM
  void* share_ = nullptr;  // CURLSH: TLS sessions across transfers
  ListenerId service_ = 0;
  RequestId nextId_ = 0;
  std::uint64_t nextSeq_ = 0;
  std::unordered_map<RequestId, std::unique_ptr<Transfer>> transfers_;  // queued and running
  std::unordered_map<std::string, std::size_t> running_;  // by host
  std::unordered_map<std::string, std::deque<RequestId>> queued_;  // by host, oldest first
  std::deque<Ready> ready_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine::net

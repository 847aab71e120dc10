/*
 * Runs HTTP transfers on one curl multi handle, driven from the frame loop. start() checks a
 * request, builds a Transfer and either launches it or queues it behind the cap of its origin.
 * poll() advances curl, passes ended transfers to finish() and then delivers from ready_. Early
 * failures go through ready_ too, and its sequence numbers decide what one poll may deliver. A
 * running Transfer must leave through discard(), which detaches it from curl, gives back its slot
 * and starts the next in the queue.
 */
#include "engine/net/httpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/net/curlSupport.h"
#include "engine/net/transportErrors.h"
#include "engine/runtime.h"

namespace engine::net {

namespace fs = std::filesystem;

namespace {

// How much of an error answer to a download is read back into the completion.
constexpr std::size_t kErrorBodyLimit = 64 * 1024;

CURLM* asMulti(void* p) { return static_cast<CURLM*>(p); }
CURLSH* asShare(void* p) { return static_cast<CURLSH*>(p); }

bool validHeaderName(const std::string& s) {
  if (s.empty()) return false;
  // The unsigned type keeps bytes from 0x80 up from comparing as negative. "X-Id" passes; "X Id"
  // and "X:Id" do not, since a colon would end the name early.
  for (unsigned char c : s)
    if (c <= ' ' || c >= 0x7f || c == ':') return false;
  return true;
}

bool validHeaderValue(const std::string& s) {
  // A line break would let the value begin a header line of its own, and a null byte would cut it
  // short once it is passed on as a C string.
  for (unsigned char c : s)
    if (c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

// A file name for a download: a plain name inside the directory, never a path.
bool validFileName(const std::string& s) {
  return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos &&
         s.find('\0') == std::string::npos;
}

bool hasHeader(const std::map<std::string, std::string>& headers, const std::string& name) {
  // Names compare without regard to case, so a caller's "content-type" counts as well.
  for (const auto& [k, v] : headers)
    if (strcasecmp(k.c_str(), name.c_str()) == 0) return true;
  return false;
}


// What the per-host cap counts: scheme, host and port, as curl reads the URL.
std::string originOf(const std::string& url) {
  std::string origin;
  if (CURLU* u = curl_url()) {
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
      for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        char* v = nullptr;
        // CURLU_DEFAULT_PORT fills in a port the URL leaves out: for host h, an https URL without
        // a port and one with port 443 both give "https|h|443|" and share one cap.
        if (curl_url_get(u, part, &v, CURLU_DEFAULT_PORT) == CURLUE_OK && v) origin += std::string(v) + "|";
        curl_free(v);
      }
    }
    curl_url_cleanup(u);
  }
  // A URL curl cannot read counts as an origin of its own.
  return origin.empty() ? url : origin;
}

// Failures that a connection closed by the server while it sat in the pool ends in.
bool isStaleConnectionFailure(CURLcode code) {
  return code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING;
}

std::string readHead(const std::string& path, std::size_t limit) {
  std::string out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    out.resize(limit);
    // Trims the buffer to the bytes really read; a file that cannot be opened gives an empty
    // string.
    out.resize(std::fread(out.data(), 1, limit, f));
    std::fclose(f);
  }
  return out;
}

}  // namespace

// Holds what curl points into while a request lives: the body, the header list, the error buffer
// and the write target. It must not move, so transfers_ keeps it behind a unique_ptr.
struct HttpClient::Transfer {
  RequestId id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  std::string received;
  std::FILE* file = nullptr;
  std::string tempPath, finalPath;
  std::string url;
  HttpListener listener;
  char error[CURL_ERROR_SIZE] = {};
  std::size_t limit = 0;    // of `received`, or of the file's bytes
  std::size_t written = 0;  // to the file
  bool tooLarge = false;
  std::string origin;    // what the per-host cap counts
  bool running = false;  // handed to curl; otherwise waiting in the queue
  bool resent = false;   // already sent once more on a fresh connection

  ~Transfer() {
    // A tempPath that is still set marks a download that was never renamed, and its file is
    // deleted. The easy handle goes before the header list it refers to, and must already be out
    // of the multi handle.
    if (file) std::fclose(file);
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

HttpClient::HttpClient(Runtime& rt, HttpClientOptions options) : rt_(rt), options_(std::move(options)) {
  initCurlOnce();
  multi_ = curl_multi_init();
  share_ = curl_share_init();
  if (!multi_ || !share_) throw std::runtime_error("libcurl handles could not be made");
  // Sharing TLS sessions lets a new connection to a known server resume an earlier session instead
  // of doing a full handshake.
  curl_share_setopt(asShare(share_), CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  curl_multi_setopt(asMulti(multi_), CURLMOPT_MAXCONNECTS, 16L);
  // The client's own queue keeps to the cap; curl's covers redirects to another host.
  curl_multi_setopt(asMulti(multi_), CURLMOPT_MAX_HOST_CONNECTIONS,
                    static_cast<long>(std::max<std::size_t>(1, options_.maxConnectionsPerHost)));
  service_ = rt_.addFrameService([this] { poll(); });
  if (!rt_.http()) rt_.setHttp(this);
}

HttpClient::~HttpClient() {
  *alive_ = false;
  // The service goes first so that no frame polls a client being torn down. Transfers must leave
  // the multi handle before it is cleaned up, and the share goes last because the easy handles use
  // it.
  rt_.removeFrameService(service_);
  if (rt_.http() == this) rt_.setHttp(nullptr);
  cancelAll();
  curl_multi_cleanup(asMulti(multi_));
  curl_share_cleanup(asShare(share_));
}

RequestId HttpClient::request(HttpRequest req, HttpListener onComplete) {
  return start(std::move(req), std::move(onComplete), nullptr, nullptr);
}

RequestId HttpClient::download(HttpRequest req, const std::string& directory, const std::string& fileName,
                               HttpListener onComplete) {
  return start(std::move(req), std::move(onComplete), &directory, &fileName);
}

// Queues a failure as an ordinary completion for poll() to deliver, so a caller of start() has its
// id before the listener runs.
void HttpClient::failSoon(RequestId id, HttpListener listener, const std::string& url, const std::string& text) {
  HttpCompletion c;
  c.isError = true;
  c.response = text;
  c.url = url;
  ready_.push_back({++nextSeq_, id, std::move(listener), std::move(c)});
}

RequestId HttpClient::start(HttpRequest req, HttpListener onComplete, const std::string* directory,
                            const std::string* fileName) {
  if (req.method != "GET" && req.method != "POST" && req.method != "HEAD")
    throw std::invalid_argument("unsupported HTTP method: " + req.method);
  RequestId id = ++nextId_;

  // Failures known before anything is sent still answer asynchronously, like any other.
  for (const auto& [name, value] : req.headers) {
    if (!validHeaderName(name) || !validHeaderValue(value)) {
      failSoon(id, std::move(onComplete), req.url, "Invalid header field: " + name);
      return id;
    }
  }
  // Checked for each method, though only POST sends it.
  if (!validHeaderValue(req.contentType)) {
    failSoon(id, std::move(onComplete), req.url, "Invalid header field: Content-Type");
    return id;
  }
  if (auto host = urlHost(req.url); host && isInvalidDomain(*host)) {
    failSoon(id, std::move(onComplete), req.url, kHostNotFoundText);
    return id;
  }

  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->url = req.url;
  t->listener = std::move(onComplete);
  // download() passes both the directory and the name, request() neither, so one test covers both
  // pointers.
  if (directory) {
    if (!validFileName(*fileName)) {
      failSoon(id, std::move(t->listener), req.url, "Invalid file name for a download: " + *fileName);
      return id;
    }
    t->finalPath = (fs::path(*directory) / *fileName).string();
    // The temporary file sits in the target directory so that the final rename() stays on one file
    // system and replaces the old file in one step. For "map.png" the name is ".map.png.part-" and
    // six characters chosen by mkstemp().
    std::string tmpl = (fs::path(*directory) / ("." + *fileName + ".part-XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0 || !(t->file = ::fdopen(fd, "wb"))) {
      // The text is taken before close() and unlink() can overwrite errno.
      std::string why = std::strerror(errno);
      if (fd >= 0) {
        ::close(fd);
        ::unlink(tmpl.c_str());
      }
      failSoon(id, std::move(t->listener), req.url, "Could not create the file " + t->finalPath + ": " + why);
      return id;
    }
    // From here on the destructor deletes the file; the branch above does it by hand because
    // tempPath is still empty there.
    t->tempPath = tmpl;
  }

  CURL* e = t->easy = curl_easy_init();
  if (!e) throw std::runtime_error("libcurl handle could not be made");
  // poll() finds its way from a curl message back to the Transfer through this pointer.
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_URL, req.url.c_str());
  // Keeps curl from using signals for timeouts, which would concern the whole process.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_SHARE, asShare(share_));
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, req.followRedirects ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  // Headers that carry credentials must never be redirected off HTTPS.
  bool secure = req.url.size() >= 8 && strncasecmp(req.url.c_str(), "https://", 8) == 0;
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options_.caFile.c_str());
  if (options_.maxIdleConnectionSeconds > 0)
    curl_easy_setopt(e, CURLOPT_MAXAGE_CONN, options_.maxIdleConnectionSeconds);
  // Curl counts in whole milliseconds and the added half rounds to the nearest: 0.0016 seconds
  // become 2. With 0 the option stays unset and curl applies no limit.
  if (req.timeoutSeconds > 0)
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(req.timeoutSeconds * 1000.0 + 0.5));

  if (req.method == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (req.method == "POST") {
    // Moved into the Transfer before its address is taken, because curl reads the body in place
    // and makes no copy. The explicit size lets the body contain null bytes.
    t->body = std::move(req.body);
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
    if (!req.contentType.empty() && !hasHeader(req.headers, "Content-Type"))
      t->headers = curl_slist_append(t->headers, ("Content-Type: " + req.contentType).c_str());
    // No waiting for "100 Continue" before a large body.
    t->headers = curl_slist_append(t->headers, "Expect:");
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  for (const auto& [name, value] : req.headers) {
    // "Name;" is curl's way of sending a header with an empty value.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    t->headers = curl_slist_append(t->headers, line.c_str());
  }
  if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

  if (t->file) {
    // Stopped as soon as it passes its cap: a hostile or broken server cannot fill the disk.
    curl_write_callback appendToFile = [](char* data, std::size_t size, std::size_t n, void* user) -> std::size_t {
      auto& tr = *static_cast<Transfer*>(user);
      std::size_t bytes = size * n;
      // Compares with the room left, so no sum can overflow, and min() keeps that room from going
      // below zero. With a limit of 100 and 90 written, a chunk of 10 is taken and one of 11 ends
      // the transfer.
      if (bytes > tr.limit - std::min(tr.limit, tr.written)) {
        tr.tooLarge = true;
        return 0;
      }
      tr.written += bytes;
      // A short write returns fewer bytes than curl offered, which makes curl fail the transfer.
      return std::fwrite(data, 1, bytes, tr.file);
    };
    // A request can lower the client's cap but not raise it: against a cap of 64 MiB, asking for
    // 10 gives 10 and asking for 100 gives 64.
    t->limit = req.maxBodyBytes ? std::min(req.maxBodyBytes, options_.maxDownloadBytes) : options_.maxDownloadBytes;
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendToFile);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  } else {
    curl_write_callback appendToBody = [](char* data, std::size_t size, std::size_t n, void* user) -> std::size_t {
      auto& tr = *static_cast<Transfer*>(user);
      std::size_t bytes = size * n;
      if (bytes > tr.limit - std::min(tr.limit, tr.received.size())) {
        tr.tooLarge = true;
        return 0;  // curl stops the transfer
      }
      tr.received.append(data, bytes);
      return bytes;
    };
    t->limit = req.maxBodyBytes ? std::min(req.maxBodyBytes, options_.maxBodyBytes) : options_.maxBodyBytes;
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendToBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  }

  t->origin = originOf(req.url);
  // The reference stays valid because the move changes the owner, not the object. The map must
  // hold the transfer before launch(), which erases it there when curl refuses the handle.
  Transfer& added = *t;
  transfers_.emplace(id, std::move(t));
  std::size_t cap = std::max<std::size_t>(1, options_.maxConnectionsPerHost);
  if (running_[added.origin] < cap) {
    launch(added);
  } else {
    queued_[added.origin].push_back(id);
  }
  return id;
}

// Callers must not touch t afterwards, since a refusal by curl turns into a completion and
// destroys it. The slot is counted only once curl has accepted the handle, so a refused launch has
// nothing to give back.
void HttpClient::launch(Transfer& t) {
  if (curl_multi_add_handle(asMulti(multi_), t.easy) != CURLM_OK) {
    failSoon(t.id, std::move(t.listener), t.url, "The request could not be started.");
    transfers_.erase(t.id);
    return;
  }
  t.running = true;
  ++running_[t.origin];
}

// Fills the free slots of an origin, oldest request first. With a cap of 6 and 5 running, one
// request goes out; if curl refuses it the count stays at 5 and the loop tries the next.
void HttpClient::launchQueued(const std::string& origin) {
  auto q = queued_.find(origin);
  std::size_t cap = std::max<std::size_t>(1, options_.maxConnectionsPerHost);
  while (q != queued_.end() && !q->second.empty() && running_[origin] < cap) {
    RequestId next = q->second.front();
    q->second.pop_front();
    if (auto it = transfers_.find(next); it != transfers_.end()) launch(*it->second);
  }
  // Entries that reached zero are dropped, so the maps do not keep one for each origin ever used.
  if (q != queued_.end() && q->second.empty()) queued_.erase(q);
  if (auto r = running_.find(origin); r != running_.end() && r->second == 0) running_.erase(r);
}

void HttpClient::discard(Transfer& t) {
  // A copy, because erasing the transfer destroys t while launchQueued() still needs the origin.
  std::string origin = t.origin;
  if (t.running) {
    // Curl wants the easy handle out of the multi handle before the destructor cleans it up.
    curl_multi_remove_handle(asMulti(multi_), t.easy);
    --running_[origin];
  } else if (auto q = queued_.find(origin); q != queued_.end()) {
    std::erase(q->second, t.id);
  }
  transfers_.erase(t.id);  // the destructor closes and removes a partial download
  launchQueued(origin);
}

// A pooled connection the server closed fails the request before any answer byte arrives;
// such a request goes out once more, on a connection of its own.
bool HttpClient::resendOnFreshConnection(Transfer& t, int curlCode) {
  if (t.resent || t.tooLarge || !isStaleConnectionFailure(static_cast<CURLcode>(curlCode))) return false;
  long connects = 0, headerBytes = 0;
  curl_easy_getinfo(t.easy, CURLINFO_NUM_CONNECTS, &connects);
  curl_easy_getinfo(t.easy, CURLINFO_HEADER_SIZE, &headerBytes);
  // Zero new connections means the request ran on a reused one. A header or body byte already
  // received rules out a repeat.
  if (connects != 0 || headerBytes != 0 || !t.received.empty()) return false;
  // Flushing first keeps buffered bytes from landing in the file after it has been emptied; the
  // rewind then moves the stream back to the start.
  if (t.file && (std::fflush(t.file) != 0 || ::ftruncate(::fileno(t.file), 0) != 0)) return false;
  if (t.file) std::rewind(t.file);
  t.written = 0;
  // A finished handle runs again only after being removed and added once more. Its slot stays
  // counted in running_ meanwhile, so no queued request takes it.
  curl_multi_remove_handle(asMulti(multi_), t.easy);
  curl_easy_setopt(t.easy, CURLOPT_FRESH_CONNECT, 1L);
  t.error[0] = '\0';
  t.resent = true;
  if (curl_multi_add_handle(asMulti(multi_), t.easy) == CURLM_OK) return true;
  t.running = false;  // finish() reports the failure without removing the handle again
  --running_[t.origin];
  return false;
}

void HttpClient::finish(Transfer& t, int curlCode) {
  HttpCompletion c;
  c.url = t.url;
  auto code = static_cast<CURLcode>(curlCode);
  // Asked before the curl code, because a write callback that returns 0 reaches us as a mere write
  // error.
  if (t.tooLarge) {
    c.isError = true;
    c.tooLarge = true;
    c.response = "The answer is larger than the limit of " + std::to_string(t.limit) + " bytes.";
  } else if (code == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    c.status = static_cast<int>(status);
    c.response = std::move(t.received);
  } else {
    long osErrno = 0;
    curl_easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &osErrno);
    // Only a failed name lookup checks whether the machine has a network interface; the other
    // codes pass true.
    bool networkUp = code == CURLE_COULDNT_RESOLVE_HOST ? hasNetworkInterface() : true;
    c.isError = true;
    c.response = transportErrorText(curlCode, osErrno, networkUp, t.error);
  }

  if (t.file) {
    // The status is set only when isError is false, so the order of these tests guards the
    // dereference.
    bool whole = !c.isError && *c.status >= 200 && *c.status < 300;
    int writeErr = 0;
    // The bytes are pushed to disk before the rename, so the final name does not appear ahead of
    // its contents. The first error is kept, as a later call may overwrite errno.
    if (std::fflush(t.file) != 0 || ::fsync(::fileno(t.file)) != 0) writeErr = errno;
    if (std::fclose(t.file) != 0 && !writeErr) writeErr = errno;
    // fclose() ends the stream even when it fails, so the pointer is cleared to keep the
    // destructor from closing it twice.
    t.file = nullptr;
    if (whole && writeErr) {
      c = HttpCompletion{true, "Could not write the file " + t.finalPath + ": " + std::strerror(writeErr), {}, t.url, false};
    } else if (whole) {
      if (::rename(t.tempPath.c_str(), t.finalPath.c_str()) == 0) {
        // Tells the destructor that there is no temporary file left to delete.
        t.tempPath.clear();
        c.response = t.finalPath;
      } else {
        c = HttpCompletion{true, "Could not save the file " + t.finalPath + ": " + std::strerror(errno), {}, t.url, false};
      }
    } else if (!c.isError) {
      // The answer went to the temporary file, so it is read back before discard() deletes it. A
      // 404 with a 100 KiB page reports its first 64 KiB and leaves the target file alone.
      c.response = readHead(t.tempPath, kErrorBodyLimit);
    }
  }
  // The listener must be moved out first, since discard() destroys t.
  ready_.push_back({++nextSeq_, t.id, std::move(t.listener), std::move(c)});
  discard(t);
}

void HttpClient::poll() {
  if (!transfers_.empty()) {
    int running = 0;
    curl_multi_perform(asMulti(multi_), &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(asMulti(multi_), &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      char* priv = nullptr;
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &priv);
      if (!priv) continue;
      auto& t = *reinterpret_cast<Transfer*>(priv);
      if (!resendOnFreshConnection(t, m->data.result)) finish(t, m->data.result);
    }
  }
  // Deliver what was ready when this poll began; anything a callback starts answers later.
  std::uint64_t last = nextSeq_;
  // A local share of the flag outlives the client, so it can still be read after a callback has
  // deleted the object.
  auto alive = alive_;
  // If entries 4 and 5 are waiting, last is 5; a request that fails at once inside callback 4 gets
  // number 6 and waits for the next poll.
  while (!ready_.empty() && ready_.front().seq <= last) {
    // Taken off the queue before the call, because the callback may itself cancel requests and
    // change ready_.
    Ready r = std::move(ready_.front());
    ready_.pop_front();
    if (r.listener) rt_.guarded([&] { r.listener(r.completion); }, "HTTP completion");
    if (!*alive) return;  // a callback destroyed the client
  }
}

// Looks among queued and running transfers first, then among outcomes not yet delivered. Inside
// its own callback a request is in neither place, so the answer there is false.
bool HttpClient::cancel(RequestId id) {
  if (auto it = transfers_.find(id); it != transfers_.end()) {
    discard(*it->second);
    return true;
  }
  for (auto it = ready_.begin(); it != ready_.end(); ++it) {
    if (it->id == id) {
      ready_.erase(it);
      return true;
    }
  }
  return false;
}

void HttpClient::cancelAll() {
  queued_.clear();  // nothing queued starts while the running ones go
  while (!transfers_.empty()) discard(*transfers_.begin()->second);
  ready_.clear();
}

std::size_t HttpClient::pendingCount() const { return transfers_.size() + ready_.size(); }

}  // namespace engine::net

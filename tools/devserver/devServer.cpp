#include "devserver/devServer.h"

#include <httplib.h>
#include <strings.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <thread>

#include "devserver/acceptLoopWait.h"
#include "devserver/boundedQueue.h"
#include "devserver/certificates.h"
#include "devserver/secrets.h"
#include "devserver/staticFiles.h"
#include "devserver/workerPool.h"

namespace devserver {

namespace fs = std::filesystem;

namespace {

// Limits on what one client can make the server hold.
constexpr std::size_t kMaxLoggedRequests = 2000;
constexpr std::size_t kMaxLoggedBytes = std::size_t{32} << 20;
constexpr std::size_t kMaxLoggedBody = std::size_t{1} << 20;
constexpr std::size_t kMaxBodyBytes = std::size_t{16} << 20;
constexpr std::size_t kMaxHeaders = 100;
constexpr std::size_t kWorkerThreads = 1024;
// Connections waiting to be accepted: a burst of clients must not have its handshakes dropped.
constexpr int kListenBacklog = 1024;

// What a log entry costs, roughly: its texts.
std::size_t loggedBytes(const Request& r) {
  std::size_t n = sizeof(Request) + r.method.size() + r.path.size() + r.body.size();
  for (const auto& [k, v] : r.params) n += k.size() + v.size() + 64;
  for (const auto& [k, v] : r.headers) n += k.size() + v.size() + 32;
  return n;
}

bool isFormBody(const httplib::Request& req) {
  return req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
}

std::string findHeader(const HeaderList& headers, const std::string& name) {
  for (const auto& [k, v] : headers)
    if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
  return {};
}

// Headers httplib adds to a request itself; the log shows only what the client sent.
bool isServerAddedHeader(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// Whether an answer of this status has a body that can break off in the middle.
bool hasBody(int status) { return status >= 200 && status != 204 && status != 304; }

std::optional<std::string> readWhole(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::string Request::header(const std::string& name) const { return findHeader(headers, name); }

bool Request::hasHeader(const std::string& name) const {
  for (const auto& [k, v] : headers)
    if (strcasecmp(k.c_str(), name.c_str()) == 0) return true;
  return false;
}

std::string Request::param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

void Response::json(const nlohmann::json& value, int s) {
  status = s;
  body = value.dump();
  contentType = "application/json";
}

void Response::redirect(const std::string& location, int s) {
  status = s;
  headers.emplace_back("Location", location);
}

struct DevServer::Impl {
  struct Route {
    std::string method;
    std::regex pattern;
    Handler handler;
  };

  Options options;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  std::atomic<bool> listenEnded{false};
  int port = 0;

  mutable std::mutex mutex;  // the route table's pointer, faults and the log
  // Replaced whole when a route is added, so a request matches its path against a snapshot
  // outside the lock: the regular expressions are the costly part of a dispatch.
  std::shared_ptr<const std::vector<Route>> routes = std::make_shared<std::vector<Route>>();
  std::map<std::string, Fault> faults;
  BoundedQueue<Request> log{kMaxLoggedRequests, kMaxLoggedBytes};
  RequestClassifier classify;
  AnswerObserver observe;

  std::mutex stopMutex;
  std::condition_variable stopCv;
  bool stopping = false;

  std::optional<Fault> takeFault(const Request& r) {
    const std::string& path = r.path;
    RequestClassifier classifier;
    {
      std::lock_guard lock(mutex);
      if (faults.empty()) return std::nullopt;
      classifier = classify;
    }
    // Classified outside the lock: it matches the path against every request type.
    std::string type = classifier ? classifier(r) : std::string();
    std::lock_guard lock(mutex);
    auto it = faults.end();
    if (!type.empty()) it = faults.find(type);
    if (it == faults.end()) it = faults.find(path);
    if (it == faults.end()) {
      // The longest prefix entry that covers the path.
      std::size_t best = 0;
      for (auto f = faults.begin(); f != faults.end(); ++f) {
        const std::string& key = f->first;
        if (key.empty() || key.back() != '*') continue;
        std::string prefix = key.substr(0, key.size() - 1);
        if (path.starts_with(prefix) && (it == faults.end() || prefix.size() > best)) {
          it = f;
          best = prefix.size();
        }
      }
    }
    if (it == faults.end()) return std::nullopt;
    Fault f = it->second;
    if (it->second.times > 0 && --it->second.times == 0) faults.erase(it);
    return f;
  }

  // Waits `ms`, or less when the server stops meanwhile.
  void pause(int ms) {
    std::unique_lock lock(stopMutex);
    stopCv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping; });
  }

  void dispatch(Request& r, Response& out) {
    Handler handler;
    std::shared_ptr<const std::vector<Route>> table;
    {
      std::lock_guard lock(mutex);
      table = routes;
    }
    for (const auto& route : *table) {
      bool methodOk = route.method == r.method || (route.method == "GET" && r.method == "HEAD");
      std::smatch m;
      if (methodOk && std::regex_match(r.path, m, route.pattern)) {
        r.matches.assign(m.begin(), m.end());
        handler = route.handler;
        break;
      }
    }
    if (handler) {
      try {
        handler(r, out);
      } catch (const std::exception& e) {
        out = Response{};
        out.status = 500;
        out.body = std::string("handler failed: ") + e.what();
      }
      return;
    }
    if (r.method == "GET" || r.method == "HEAD") {
      if (auto file = staticFilePath(options.contentDir, r.path)) {
        if (auto data = readWhole(*file)) {
          out.body = std::move(*data);
          out.contentType = contentTypeFor(*file);
          return;
        }
      }
    }
    out.status = 404;
    out.body = "Not Found";
  }

  void handle(const httplib::Request& req, httplib::Response& res) {
    Request r;
    r.method = req.method;
    r.path = req.path;
    for (const auto& [k, v] : req.params) r.params.emplace(k, v);
    for (const auto& [k, v] : req.headers)
      if (!isServerAddedHeader(k)) r.headers.emplace_back(k, v);
    r.body = req.body;
    r.remotePort = req.remote_port;
    {
      // Bounded, as is what each entry keeps of its body: a client may send a great deal.
      // The copy is made before the lock is taken.
      Request entry = r;
      if (entry.body.size() > kMaxLoggedBody) entry.body.resize(kMaxLoggedBody);
      std::size_t bytes = loggedBytes(entry);
      std::lock_guard lock(mutex);
      log.push(std::move(entry), bytes);
    }

    Response out;
    std::optional<Fault> fault = takeFault(r);
    if (fault && fault->delayMs > 0) pause(fault->delayMs);
    if (fault && fault->status) {
      out.status = *fault->status;
      out.body = "Injected fault " + std::to_string(*fault->status);
    } else if (fault && fault->emptyBody) {
      out.status = 200;
    } else if (!(fault && fault->dropConnection)) {
      dispatch(r, out);
    }
    if (fault && fault->lose) {
      pause(fault->holdMs);
      fault->dropConnection = true;
      // An answer that carries no body (a 204, say) is whole once its headers are out, so it
      // could not be cut: the cut one goes out as a 200 whose body breaks off.
      if (!hasBody(out.status)) out.status = 200;
    }
    AnswerObserver observer;
    {
      std::lock_guard lock(mutex);
      observer = observe;
    }
    if (observer) observer(r, fault && fault->dropConnection ? 0 : out.status);

    res.status = out.status;
    for (const auto& [k, v] : out.headers) res.set_header(k.c_str(), v);
    if (fault && fault->dropConnection) {
      // Too short a body cannot break in the middle: announce a longer one.
      auto full = std::make_shared<std::string>(out.body.size() >= 2 ? out.body : std::string(1024, '.'));
      std::size_t half = full->size() / 2;
      res.set_content_provider(full->size(), out.contentType,
                               [full, half](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset < half) sink.write(full->data() + offset, half - offset);
                                 return false;  // ends the answer here and closes the connection
                               });
    } else {
      res.set_content(out.body, out.contentType.c_str());
    }
  }
};

namespace {

// Reads a request's body (chunked too) under the one cap, then hands the request on. What
// comes past the cap is read and dropped, so the connection stays in step for the next request.
void readBodyThen(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read,
                  const std::function<void(const httplib::Request&, httplib::Response&)>& next) {
  std::string body;
  bool over = false;
  bool ok = read([&](const char* data, std::size_t n) {
    if (!over && body.size() + n <= kMaxBodyBytes) {
      body.append(data, n);
    } else if (!over) {
      over = true;
      std::string().swap(body);
    }
    return true;
  });
  if (over || res.status == 413) {
    res.status = 413;
    res.set_content("Payload Too Large", "text/plain");
    return;
  }
  if (!ok) {
    res.status = 400;
    res.set_content("Bad Request", "text/plain");
    return;
  }
  httplib::Request full = req;
  full.body = std::move(body);
  if (isFormBody(full)) {
    if (full.body.size() > CPPHTTPLIB_FORM_URL_ENCODED_PAYLOAD_MAX_LENGTH) {
      res.status = 413;
      res.set_content("Payload Too Large", "text/plain");
      return;
    }
    httplib::detail::parse_query_text(full.body, full.params);
  }
  next(full, res);
}

}  // namespace

DevServer::DevServer(Options options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }

DevServer::~DevServer() { stop(); }

void DevServer::start() {
  Impl& s = *impl_;
  if (s.server) throw std::runtime_error("devserver: already started");
  if (s.options.stateDir.empty()) throw std::runtime_error("devserver: no state directory");
  makePrivateDir(s.options.stateDir);
  Certificates certs = Certificates::loadOrMake(s.options.stateDir);

  auto server = std::make_unique<httplib::SSLServer>(certs.server.get(), certs.serverKey.get());
  if (!server->is_valid()) throw std::runtime_error("devserver: TLS setup failed");
  server->set_tcp_nodelay(true);
  server->set_keep_alive_max_count(100000);
  server->set_keep_alive_timeout(s.options.keepAliveSeconds);
  const int readMs = s.options.readTimeoutMs > 0 ? s.options.readTimeoutMs : 5000;
  server->set_read_timeout(readMs / 1000, (readMs % 1000) * 1000);
  server->set_payload_max_length(kMaxBodyBytes);
  // Enough workers that slow or idle kept-alive clients cannot hold up the others.
  std::size_t workers = s.options.threads > 0 ? static_cast<std::size_t>(s.options.threads) : kWorkerThreads;
  server->new_task_queue = [workers] { return new WorkerPool(workers); };
  int listening = -1;
  server->set_socket_options([&listening](socket_t sock) {
    httplib::default_socket_options(sock);
    listening = sock;
  });
  auto handler = [&s](const httplib::Request& req, httplib::Response& res) { s.handle(req, res); };
  server->set_pre_routing_handler([handler](const httplib::Request& req, httplib::Response& res) {
    if (req.headers.size() > kMaxHeaders) {
      res.status = 431;
      res.set_content("Too many header fields", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    // A request with neither a length nor chunks has no body (curl's -X POST sends such a
    // one): answered now, not after waiting for a body that never comes.
    if (!req.has_header("Content-Length") && !req.has_header("Transfer-Encoding")) {
      handler(req, res);
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server->set_write_timeout(10);
  auto withBody = [handler](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
    readBodyThen(req, res, read, handler);
  };
  server->Get(".*", handler);
  server->Post(".*", withBody);
  server->Put(".*", withBody);
  server->Patch(".*", withBody);
  server->Delete(".*", withBody);
  server->Options(".*", handler);

  int port = s.options.port == 0 ? server->bind_to_any_port(s.options.host)
                                 : (server->bind_to_port(s.options.host, s.options.port) ? s.options.port : -1);
  if (port <= 0)
    throw std::runtime_error("devserver: cannot listen on " + s.options.host + ":" + std::to_string(s.options.port));
  // httplib listens with a backlog of 5; listening again only widens the queue.
  if (listening >= 0) ::listen(listening, kListenBacklog);
  server->set_socket_options(httplib::default_socket_options);
  s.port = port;
  {
    std::lock_guard lock(s.stopMutex);
    s.stopping = false;
  }
  s.server = std::move(server);
  s.listenEnded = false;
  s.thread = std::thread([&s] {
    s.server->listen_after_bind();
    s.listenEnded = true;
  });
  // stop() only takes effect once the accept loop runs.
  try {
    waitForAcceptLoop([&s] { return s.server->is_running(); }, [&s] { return s.listenEnded.load(); },
                      std::chrono::seconds(10));
  } catch (...) {
    s.server->stop();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!s.listenEnded && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (s.listenEnded) {
      s.thread.join();
      s.server.reset();
    } else {
      // The thread may still use the server: it keeps it, and is left to the process.
      s.thread.detach();
      (void)s.server.release();
    }
    throw;
  }
}

void DevServer::stop() {
  Impl& s = *impl_;
  if (!s.server) return;
  {
    std::lock_guard lock(s.stopMutex);
    s.stopping = true;
  }
  s.stopCv.notify_all();
  s.server->stop();
  if (s.thread.joinable()) s.thread.join();
  s.server.reset();
}

int DevServer::port() const { return impl_->port; }

std::string DevServer::baseUrl() const {
  return "https://" + impl_->options.host + ":" + std::to_string(impl_->port) + "/";
}

std::string DevServer::stateDir() const { return impl_->options.stateDir; }

std::string DevServer::caFile() const { return (fs::path(impl_->options.stateDir) / "ca.pem").string(); }

void DevServer::route(const std::string& method, const std::string& pattern, Handler handler) {
  Impl::Route added{method, std::regex(pattern), std::move(handler)};
  std::lock_guard lock(impl_->mutex);
  auto table = std::make_shared<std::vector<Impl::Route>>(*impl_->routes);
  table->push_back(std::move(added));
  impl_->routes = std::move(table);
}

void DevServer::setFault(const std::string& path, Fault fault) {
  std::lock_guard lock(impl_->mutex);
  impl_->faults[path] = fault;
}

void DevServer::clearFault(const std::string& path) {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.erase(path);
}

void DevServer::setClassifier(RequestClassifier classify) {
  std::lock_guard lock(impl_->mutex);
  impl_->classify = std::move(classify);
}

void DevServer::setAnswerObserver(AnswerObserver observe) {
  std::lock_guard lock(impl_->mutex);
  impl_->observe = std::move(observe);
}

bool DevServer::hasFault(const std::string& path) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->faults.count(path) != 0;
}

void DevServer::clearFaults() {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.clear();
}

std::vector<Request> DevServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  std::vector<Request> out;
  impl_->log.forEach([&](const Request& r) { out.push_back(r); });
  return out;
}

std::vector<Request> DevServer::requestsTo(const std::string& path) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<Request> out;
  impl_->log.forEach([&](const Request& r) {
    if (r.path == path) out.push_back(r);
  });
  return out;
}

void DevServer::clearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->log.clear();
}

}  // namespace devserver

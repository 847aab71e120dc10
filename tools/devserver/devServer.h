#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace devserver {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as the server received it; also the entry of the request log.
struct Request {
  std::string method;
  std::string path;  // decoded, without the query
  std::map<std::string, std::string> params;  // query and form parameters
  HeaderList headers;
  std::string body;
  int remotePort = 0;  // the client's port: equal for requests on one connection
  std::vector<std::string> matches;  // captures of the route pattern; [0] is the whole path

  // Header lookup ignoring case; empty when absent.
  std::string header(const std::string& name) const;
  bool hasHeader(const std::string& name) const;
  std::string param(const std::string& name) const;
};

struct Response {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  HeaderList headers;

  void json(const nlohmann::json& value, int status = 200);
  void redirect(const std::string& location, int status = 302);
};

using Handler = std::function<void(const Request&, Response&)>;

// A fault injected for the requests to one path or of one request type. Its parts combine:
// the delay comes first, then a status or an empty answer replaces the route's, and a drop
// cuts the connection in the middle of an answer before the route ran (nothing is applied).
// A lost answer is the route's own, applied, then held for `holdMs` and cut the same way:
// the client times out on a request that took effect.
struct Fault {
  int delayMs = 0;
  std::optional<int> status;    // answer with this status (500, 825, ...) instead
  bool emptyBody = false;       // answer 200 with an empty body instead
  bool dropConnection = false;  // announce a body, send half of it, then close
  bool lose = false;            // run the route, then hold its answer and cut it
  int holdMs = 60000;
  int times = -1;               // how many requests it hits; 0 or less: until cleared

  static Fault withStatus(int s) { Fault f; f.status = s; return f; }
  static Fault empty() { Fault f; f.emptyBody = true; return f; }
  static Fault delay(int ms) { Fault f; f.delayMs = ms; return f; }
  static Fault drop() { Fault f; f.dropConnection = true; return f; }
  static Fault lost(int holdMs) { Fault f; f.lose = true; f.holdMs = holdMs; return f; }
};

// Names the request type of a request ("1719"), or "" for none; faults can be set per type.
using RequestClassifier = std::function<std::string(const Request&)>;
// Sees every request once it is answered (for the request log line).
using AnswerObserver = std::function<void(const Request&, int status)>;

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;             // 0 picks a free port
  std::string stateDir;     // where ca.pem is written (made when missing)
  std::string contentDir;   // static files; empty serves none
  int keepAliveSeconds = 5;  // an idle kept-alive connection is closed after this
  // A connection that sends nothing of its request (TLS handshake, header line, body) for
  // this long is closed: slow clients hold a worker only so long. Clients that the tests step
  // frame by frame may pause a while between two flights of a handshake.
  int readTimeoutMs = 5000;
  // The most worker threads, made as connections need them; each open connection holds one
  // while it is kept alive. 0: 1024.
  int threads = 0;
};

// The HTTPS test server: a CA and a server certificate made at start, static files, route
// handlers, per-path faults and a request log. It runs on threads of its own; every method
// may be called from any thread.
class DevServer {
 public:
  explicit DevServer(Options options);
  ~DevServer();  // stops
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Makes the certificates, writes ca.pem, binds and starts serving. Once it returns,
  // connections are accepted. Throws std::runtime_error when any of that fails.
  void start();
  void stop();

  int port() const;
  std::string baseUrl() const;  // "https://HOST:PORT/"
  std::string caFile() const;   // the ca.pem in the state directory
  std::string stateDir() const;

  // Adds a handler for `method` ("GET" also answers HEAD) and every path fully matching the
  // regular expression `pattern`; the first matching route, in the order added, answers.
  // Paths no route takes are served from the content directory (GET and HEAD), else 404.
  void route(const std::string& method, const std::string& pattern, Handler handler);

  // `path` is an exact path, or a prefix when it ends with '*'. An exact entry wins. A key
  // that is not a path ("1719") names a request type of the classifier; it wins over paths.
  void setFault(const std::string& path, Fault fault);
  void clearFault(const std::string& path);
  void clearFaults();
  // True while the entry is set: a fault of limited `times` goes once it hit them all.
  bool hasFault(const std::string& path) const;

  void setClassifier(RequestClassifier classify);
  void setAnswerObserver(AnswerObserver observe);

  std::vector<Request> requests() const;
  // The logged requests to one path.
  std::vector<Request> requestsTo(const std::string& path) const;
  void clearRequests();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace devserver

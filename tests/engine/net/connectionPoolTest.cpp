// Pooled connections: stale ones never lose a request, and a burst waits for the per-host cap.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "netFixture.h"

using devserver::Fault;
using engine::net::HttpClient;
using engine::net::HttpClientOptions;
using engine::net::HttpCompletion;
using net_test::NetTest;

namespace {

// Sends `n` requests to `path` at once and waits for all; returns how many failed.
int sendAll(testing_support::TestEngine& te, HttpClient& client, const std::string& url, int n) {
  int done = 0, failed = 0;
  for (int i = 0; i < n; ++i) {
    client.request(net_test::requestTo(url), [&](const HttpCompletion& c) {
      ++done;
      if (c.isError || c.status != 200) ++failed;
    });
  }
  EXPECT_TRUE(net_test::stepUntil(te, [&] { return done == n; }, 120));
  return failed + (n - done);
}

TEST(ConnectionPool, ParallelRequestsAfterIdleGapsLongerThanTheKeepAliveAllArrive) {
  testing_support::TempDir root;
  net_test::writeFile(std::filesystem::path(root.path()) / "content" / "a.json", "{}");
  devserver::DevServer server({.stateDir = root.path() + "/state", .contentDir = root.path() + "/content",
                               .keepAliveSeconds = 1});
  server.start();
  testing_support::TestEngine te;
  // Connections kept longer than the server keeps them: only the resend saves such requests.
  HttpClientOptions keepLong{server.caFile()};
  keepLong.maxIdleConnectionSeconds = 60;
  HttpClient stale(te.rt(), keepLong);
  HttpClient standard(te.rt(), {server.caFile()});
  for (int gap = 0; gap < 2; ++gap) {
    SCOPED_TRACE(gap);
    EXPECT_EQ(sendAll(te, stale, server.baseUrl() + "a.json", 8), 0);
    EXPECT_EQ(sendAll(te, standard, server.baseUrl() + "a.json", 8), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));  // the server closes the idle ones
  }
  EXPECT_EQ(sendAll(te, stale, server.baseUrl() + "a.json", 8), 0);
  EXPECT_EQ(sendAll(te, standard, server.baseUrl() + "a.json", 8), 0);
}

TEST_F(NetTest, ABurstOf500WaitsForTheCapAndLosesNothing) {
  EXPECT_EQ(sendAll(te, *client, url("hello.json"), 500), 0);
  EXPECT_EQ(server->requests().size(), 500u);
  std::set<int> connections;
  for (const auto& q : server->requests()) connections.insert(q.remotePort);
  EXPECT_LE(connections.size(), HttpClientOptions{}.maxConnectionsPerHost);
  EXPECT_EQ(client->pendingCount(), 0u);
}

TEST_F(NetTest, AQueuedRequestCanBeCancelledAndStartsItsTimeoutOnlyOnceItRuns) {
  HttpClientOptions one{server->caFile()};
  one.maxConnectionsPerHost = 1;
  HttpClient client1(te.rt(), one);
  server->setFault("/slow", Fault::delay(400));
  std::vector<std::string> got;
  auto note = [&](const std::string& name) {
    return [&got, name](const HttpCompletion& c) { got.push_back(name + (c.isError ? " failed" : " ok")); };
  };
  client1.request(net_test::requestTo(url("slow")), note("slow"));
  auto cancelled = client1.request(net_test::requestTo(url("hello.json")), note("cancelled"));
  engine::net::HttpRequest waiting = net_test::requestTo(url("hello.json"));
  waiting.timeoutSeconds = 0.3;  // shorter than its wait behind the slow one
  client1.request(waiting, note("waiting"));
  EXPECT_EQ(client1.pendingCount(), 3u);
  EXPECT_TRUE(client1.cancel(cancelled));
  ASSERT_TRUE(net_test::stepUntil(te, [&] { return got.size() == 2; }));
  EXPECT_EQ(got, (std::vector<std::string>{"slow ok", "waiting ok"}));
  EXPECT_EQ(server->requestsTo("/hello.json").size(), 1u);
}

// A plain HTTP server that answers the first request of the first connection, keeps that
// connection open, and resets every other request the moment it has read it.
class ResettingServer {
 public:
  ResettingServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw std::runtime_error("cannot listen");
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~ResettingServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int requests() const { return requests_; }

 private:
  void run() {
    std::vector<int> conns;
    std::vector<std::string> pending;
    while (!stop_) {
      std::vector<pollfd> fds{{fd_, POLLIN, 0}};
      for (int c : conns) fds.push_back({c, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        conns.push_back(::accept(fd_, nullptr, nullptr));
        pending.emplace_back();
      }
      for (std::size_t i = 0; i < conns.size(); ++i) {
        if (!(fds.size() > i + 1 && (fds[i + 1].revents & (POLLIN | POLLHUP)))) continue;
        char buf[4096];
        ssize_t n = ::read(conns[i], buf, sizeof buf);
        if (n <= 0) continue;
        pending[i].append(buf, static_cast<std::size_t>(n));
        if (pending[i].find("\r\n\r\n") == std::string::npos) continue;
        pending[i].clear();
        if (++requests_ == 1) {
          static const char ok[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
          (void)!::write(conns[i], ok, sizeof ok - 1);
        } else {
          linger l{1, 0};  // close with a reset, as a server dropping a pooled connection can
          ::setsockopt(conns[i], SOL_SOCKET, SO_LINGER, &l, sizeof l);
          ::close(conns[i]);
          conns[i] = -1;
        }
      }
      for (std::size_t i = conns.size(); i-- > 0;)
        if (conns[i] < 0) {
          conns.erase(conns.begin() + static_cast<long>(i));
          pending.erase(pending.begin() + static_cast<long>(i));
        }
    }
    for (int c : conns) ::close(c);
  }

  int fd_ = -1, port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

TEST(ConnectionPool, AFailureOnAReusedConnectionIsSentOnceMoreOnAFreshOne) {
  ResettingServer server;
  testing_support::TestEngine te;
  HttpClient client(te.rt());
  auto fetch = [&](const std::string& path) {
    std::optional<HttpCompletion> out;
    client.request(net_test::requestTo(server.url(path)), [&](const HttpCompletion& c) { out = c; });
    EXPECT_TRUE(net_test::stepUntil(te, [&] { return out.has_value(); }));
    return out.value_or(HttpCompletion{});
  };
  EXPECT_EQ(fetch("/first").status, 200);
  // Reset on the reused connection, then once more on a fresh one, which also fails: no more.
  auto second = fetch("/second");
  EXPECT_TRUE(second.isError);
  EXPECT_EQ(server.requests(), 3);
  // A failure on a fresh connection is not sent again.
  EXPECT_TRUE(fetch("/third").isError);
  EXPECT_EQ(server.requests(), 4);
}

}  // namespace

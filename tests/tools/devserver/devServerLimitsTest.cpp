// What a bad client can make the double hold or wait for: bodies, chunked ones too, under one
// cap; requests without a body answered at once; slow connections cut and never in the way.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devserver/devServer.h"
#include "support/testEngine.h"

namespace {

struct Answer {
  long status = 0;  // 0: no answer
  std::string body;
};

size_t keep(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

// One request with curl, blocking: the double answers on threads of its own.
class Curl {
 public:
  explicit Curl(std::string ca) : ca_(std::move(ca)), h_(curl_easy_init()) {}
  ~Curl() {
    curl_slist_free_all(headers_);
    curl_easy_cleanup(h_);
  }
  CURL* handle() { return h_; }
  void header(const std::string& line) { headers_ = curl_slist_append(headers_, line.c_str()); }
  Answer perform(const std::string& url, const std::string& method, long timeoutSeconds = 10) {
    Answer a;
    curl_easy_setopt(h_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h_, CURLOPT_CAINFO, ca_.c_str());
    curl_easy_setopt(h_, CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(h_, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(h_, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(h_, CURLOPT_WRITEDATA, &a.body);
    curl_easy_setopt(h_, CURLOPT_HTTPHEADER, headers_);
    if (curl_easy_perform(h_) == CURLE_OK) curl_easy_getinfo(h_, CURLINFO_RESPONSE_CODE, &a.status);
    return a;
  }

 private:
  std::string ca_;
  CURL* h_;
  curl_slist* headers_ = nullptr;
};

// Sends `total` bytes of 'a' in chunks of 64 KiB, as a chunked upload does.
struct ChunkedBody {
  std::size_t total, sent = 0;
  static size_t read(char* buf, size_t size, size_t n, void* self) {
    auto* b = static_cast<ChunkedBody*>(self);
    std::size_t len = std::min({size * n, b->total - b->sent, std::size_t{1} << 16});
    std::fill(buf, buf + len, 'a');
    b->sent += len;
    return len;
  }
};

class Limits : public ::testing::Test {
 protected:
  void start(int readTimeoutMs) {
    devserver::Options o;
    o.stateDir = (std::filesystem::path(root.path()) / "state").string();
    o.readTimeoutMs = readTimeoutMs;
    server = std::make_unique<devserver::DevServer>(o);
    server->route("POST", "/echo", [](const devserver::Request& q, devserver::Response& s) {
      s.json({{"bytes", q.body.size()}, {"n", q.param("n")}});
    });
    server->route("GET", "/ping", [](const devserver::Request&, devserver::Response& s) { s.body = "pong"; });
    server->start();
  }
  std::string url(const std::string& path) const { return server->baseUrl() + path; }

  // A loopback connection that sends nothing, as a client stalled in its handshake.
  int openSilentConnection() const {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(server->port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  testing_support::TempDir root;
  std::unique_ptr<devserver::DevServer> server;
};

TEST_F(Limits, APostWithoutLengthOrBodyHasAnEmptyBodyAndIsAnsweredAtOnce) {
  start(60000);  // waiting for a body would outlast the client's 10 s
  Curl c(server->caFile());
  Answer a = c.perform(url("echo?n=1"), "POST");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(nlohmann::json::parse(a.body, nullptr, false), (nlohmann::json{{"bytes", 0}, {"n", "1"}}));
}

TEST_F(Limits, ChunkedBodiesAreCappedAsOthersAndTheConnectionStaysUsable) {
  start(5000);
  Curl c(server->caFile());
  c.header("Expect:");
  c.header("Transfer-Encoding: chunked");
  c.header("Content-Type: application/x-www-form-urlencoded");
  std::string text = "n=7&x=1";
  curl_easy_setopt(c.handle(), CURLOPT_POSTFIELDS, text.c_str());
  Answer small = c.perform(url("echo"), "POST");
  EXPECT_EQ(small.status, 200);
  EXPECT_EQ(nlohmann::json::parse(small.body, nullptr, false)["n"], "7") << "a chunked form is read as a form";

  Curl big(server->caFile());
  big.header("Expect:");
  big.header("Transfer-Encoding: chunked");
  ChunkedBody body{(std::size_t{16} << 20) + (std::size_t{1} << 20)};
  curl_easy_setopt(big.handle(), CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(big.handle(), CURLOPT_READFUNCTION, ChunkedBody::read);
  curl_easy_setopt(big.handle(), CURLOPT_READDATA, &body);
  EXPECT_EQ(big.perform(url("echo"), "POST", 60).status, 413);
  EXPECT_EQ(body.sent, body.total);
  ASSERT_FALSE(server->requestsTo("/echo").empty());
  EXPECT_EQ(server->requestsTo("/echo").size(), 1u) << "the refused body reached no route";
  // The double goes on answering: the rest of the body was read and dropped.
  curl_easy_setopt(big.handle(), CURLOPT_UPLOAD, 0L);
  EXPECT_EQ(big.perform(url("ping"), "GET").status, 200);

  Curl sized(server->caFile());
  sized.header("Expect:");
  std::string over((std::size_t{16} << 20) + 1, 'a');
  curl_easy_setopt(sized.handle(), CURLOPT_POSTFIELDS, over.data());
  curl_easy_setopt(sized.handle(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(over.size()));
  EXPECT_EQ(sized.perform(url("echo"), "POST", 60).status, 413);
}

TEST_F(Limits, HundredsOfStalledConnectionsLeaveWorkersForOthers) {
  start(60000);  // the stalled ones are not cut while the test runs
  std::vector<int> stalled;
  for (int i = 0; i < 500; ++i) {
    int fd = openSilentConnection();
    ASSERT_GE(fd, 0);
    stalled.push_back(fd);
  }
  Curl c(server->caFile());
  Answer a = c.perform(url("ping"), "GET", 10);
  double seconds = 0;
  curl_easy_getinfo(c.handle(), CURLINFO_TOTAL_TIME, &seconds);
  RecordProperty("answerMs", static_cast<int>(seconds * 1000));
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, "pong");
  for (int fd : stalled) ::close(fd);
}

TEST_F(Limits, AConnectionThatSendsNothingIsClosedAfterTheReadDeadline) {
  start(200);
  int fd = openSilentConnection();
  ASSERT_GE(fd, 0);
  pollfd p{fd, POLLIN, 0};
  // Closed by the server: readable, and the read finds the end (or a reset).
  ASSERT_EQ(::poll(&p, 1, 5000), 1) << "still open after 5 s";
  char byte;
  EXPECT_LE(::recv(fd, &byte, 1, 0), 0);
  ::close(fd);
}

}  // namespace

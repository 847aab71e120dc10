/*
 * Tests the HTTP client against a real local TLS server: requests, redirects, trust, limits,
 * cancelling and the error texts that callers match. A request returns at once and its completion
 * arrives while the engine is stepped, so the tests store the completion in an optional and step
 * until it is filled. An answer with any HTTP status counts as a success of the transport; isError
 * is kept for requests that got no usable answer, and those carry a text in place of the body. The
 * server's log shows what was really sent, or that nothing was.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "engine/net/transportErrors.h"
#include "netFixture.h"

using devserver::Fault;
using engine::net::HttpCompletion;
using engine::net::HttpRequest;
using net_test::NetTest;

namespace {

TEST_F(NetTest, GetAnswersAsynchronouslyWithStatusAndBody) {
  // The fixture's client is the one the runtime hands out.
  EXPECT_EQ(te.rt().http(), client.get());
  HttpRequest r;
  r.url = url("hello.json");
  r.headers = {{"clientversion", "dev-build"}, {"Client-Platform", "ios"}};
  std::optional<HttpCompletion> got;
  client->request(r, [&](const HttpCompletion& c) { got = c; });
  EXPECT_FALSE(got) << "completions never arrive inside the call";
  ASSERT_TRUE(net_test::stepUntil(te, [&] { return got.has_value(); }));
  EXPECT_FALSE(got->isError);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->response, R"({"hello":"world"})");
  EXPECT_EQ(got->url, r.url);

  auto log = server->requestsTo("/hello.json");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].header("clientversion"), "dev-build");
  // Sent as "Client-Platform" and found in lower case: header names are looked up without regard
  // to case.
  EXPECT_EQ(log[0].header("client-platform"), "ios");
  EXPECT_EQ(client->pendingCount(), 0u);
}

TEST_F(NetTest, PostSendsBodyAndContentType) {
  // The group in the pattern reaches the handler as matches[1], here "create".
  server->route("POST", "/rest/game/(\\w+)", [](const devserver::Request& q, devserver::Response& s) {
    s.json({{"what", q.matches[1]}, {"body", q.body}, {"type", q.header("Content-Type")}});
  });
  HttpRequest r;
  r.method = "POST";
  r.url = url("rest/game/create");
  // The characters &, = and [ ] must arrive as they are: the client sends the body without
  // encoding it again.
  r.body = "fqvid=12&powerup=[0,2]";
  r.contentType = "application/x-www-form-urlencoded";
  auto got = fetch(r);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(nlohmann::json::parse(got->response),
            (nlohmann::json{{"what", "create"}, {"body", r.body}, {"type", r.contentType}}));

  // A Content-Type among the headers wins over the field; an empty POST sends an empty body.
  r.body.clear();
  r.headers = {{"Content-Type", "application/json"}};
  got = fetch(r);
  ASSERT_TRUE(got);
  EXPECT_EQ(nlohmann::json::parse(got->response)["type"], "application/json");
  EXPECT_EQ(nlohmann::json::parse(got->response)["body"], "");
}

TEST_F(NetTest, HeadAnswersStatusWithoutBody) {
  HttpRequest r;
  r.method = "HEAD";
  r.url = url("hello.json");
  auto got = fetch(r);
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->isError);
  EXPECT_EQ(got->status, 200);
  // The same path gives a non-empty body to GET, so the empty response comes from the method.
  EXPECT_EQ(got->response, "");
  r.url = url("missing.json");
  got = fetch(r);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 404);
  EXPECT_EQ(server->requests().at(0).method, "HEAD");
}

// Statuses outside the standard range, such as 825, must come through unchanged, and an error
// status alone does not set isError.
TEST_F(NetTest, ErrorStatusesAndEmptyAnswersReachTheCaller) {
  struct Case {
    std::string path;
    std::optional<Fault> fault;
    int status;
    std::string body;
  } cases[] = {
      {"/a", Fault::withStatus(500), 500, "Injected fault 500"},
      {"/b", Fault::withStatus(825), 825, "Injected fault 825"},
      {"/hello.json", Fault::empty(), 200, ""},
      {"/nothing/here", std::nullopt, 404, "Not Found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.fault) server->setFault(c.path, *c.fault);
    // Faults are keyed by a path with its leading slash, while get takes the path without it.
    auto got = get(c.path.substr(1));
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->isError);
    EXPECT_EQ(got->status, c.status);
    EXPECT_EQ(got->response, c.body);
  }
}

TEST_F(NetTest, FollowsRedirectsAndKeepsTheConnectionAlive) {
  server->route("GET", "/redirector/update\\w*", [](const devserver::Request&, devserver::Response& s) {
    s.redirect("/hello.json");
  });
  auto got = get("redirector/updateandroid");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->response, R"({"hello":"world"})");
  // The completion keeps the address that was asked for, not the one the redirect led to.
  EXPECT_EQ(got->url, url("redirector/updateandroid"));
  ASSERT_TRUE(get("hello.json"));
  ASSERT_TRUE(get("hello.json"));

  auto log = server->requests();
  // The redirect, its target and two plain requests make four.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1].path, "/hello.json");
  // The client's port stays the same only while one TCP connection is reused, across the redirect
  // as well.
  for (const auto& q : log) EXPECT_EQ(q.remotePort, log[0].remotePort) << "one connection for all";
}

TEST_F(NetTest, TrustsOnlyTheNamedAuthorityAndChecksTheHostName) {
  // Without the test CA the system's authorities do not know the server.
  engine::net::HttpClient plain(te.rt());
  std::optional<HttpCompletion> got;
  plain.request(net_test::requestTo(url("hello.json")), [&](const HttpCompletion& c) { got = c; });
  ASSERT_TRUE(net_test::stepUntil(te, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->isError);
  EXPECT_FALSE(got->status);
  // Callers see the library's own wording here, so the test looks for one word of it.
  EXPECT_NE(got->response.find("certificate"), std::string::npos) << got->response;
  EXPECT_TRUE(server->requests().empty()) << "nothing is sent over an unverified connection";

  // The certificate names 127.0.0.1 and localhost, not 127.0.0.2.
  testing_support::TempDir state;
  devserver::DevServer other({.host = "127.0.0.2", .port = 0, .stateDir = state.path(), .contentDir = ""});
  other.start();
  // This client trusts the second server's own authority, which leaves the host name as the only
  // reason to refuse.
  engine::net::HttpClient trusting(te.rt(), {other.caFile()});
  got.reset();
  trusting.request(net_test::requestTo("https://127.0.0.2:" + std::to_string(other.port()) + "/"),
                   [&](const HttpCompletion& c) { got = c; });
  ASSERT_TRUE(net_test::stepUntil(te, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->isError);
  EXPECT_NE(got->response.find("127.0.0.2"), std::string::npos) << got->response;

  // The fixture's server again, under the other name in its certificate: a matching name is
  // accepted.
  got = fetch(net_test::requestTo("https://localhost:" + std::to_string(server->port()) + "/hello.json"));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
}

TEST_F(NetTest, TransportFailuresCarryTheTextsTheGameMatches) {
  // Far longer than the 0.3 s timeout below, so the timeout is sure to come first.
  server->setFault("/slow", Fault::delay(3000));
  struct Case {
    std::string url;
    double timeout;
    std::string text;
  } cases[] = {
      {url("slow"), 0.3, "timed out"},
      {"https://127.0.0.1:" + std::to_string(net_test::closedPort()) + "/", 5, engine::net::kCannotConnectText},
      // Reserved names fail at once, with no resolver asked.
      {"https://game.server.invalid/rest/game/profile", 5, engine::net::kHostNotFoundText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    HttpRequest r;
    r.url = c.url;
    r.timeoutSeconds = c.timeout;
    auto got = fetch(r);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->isError);
    EXPECT_FALSE(got->status);
    // Searched for rather than compared whole, since the text may carry more detail.
    EXPECT_NE(got->response.find(c.text), std::string::npos) << got->response;
    EXPECT_EQ(got->url, c.url);
  }
}

// An unreachable network counts as offline even when the system reports the network as up, while
// an unreachable host or a refused connection does not. A failed name lookup is offline only if
// the network is down. Other codes keep curl's message, or its standard text for the code when the
// message is empty.
TEST(TransportErrors, MapCurlFailuresToTheGameTexts) {
  using namespace engine::net;
  struct Case {
    int code;
    long osErrno;
    bool networkUp;
    std::string message, expected;
  } cases[] = {
      {CURLE_OPERATION_TIMEDOUT, 0, true, "Operation timed out after 300 ms", kTimedOutText},
      {CURLE_COULDNT_CONNECT, ECONNREFUSED, true, "", kCannotConnectText},
      {CURLE_COULDNT_CONNECT, EHOSTUNREACH, true, "", kCannotConnectText},
      {CURLE_COULDNT_CONNECT, ENETUNREACH, true, "", kOfflineText},
      {CURLE_COULDNT_RESOLVE_HOST, 0, true, "Could not resolve host: x", kHostNotFoundText},
      {CURLE_COULDNT_RESOLVE_HOST, 0, false, "Could not resolve host: x", kOfflineText},
      {CURLE_PEER_FAILED_VERIFICATION, 0, true, "SSL certificate problem", "SSL certificate problem"},
      {CURLE_PARTIAL_FILE, 0, true, "", curl_easy_strerror(CURLE_PARTIAL_FILE)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(transportErrorText(c.code, c.osErrno, c.networkUp, c.message), c.expected) << c.code;

  // Only the last label counts, in any case and with an optional final dot. "notinvalid" guards
  // against a plain comparison of endings, and "invalid.example" against a search anywhere in the
  // name.
  EXPECT_TRUE(isInvalidDomain("nowhere.invalid"));
  EXPECT_TRUE(isInvalidDomain("A.B.INVALID."));
  EXPECT_TRUE(isInvalidDomain("invalid"));
  EXPECT_FALSE(isInvalidDomain("notinvalid"));
  EXPECT_FALSE(isInvalidDomain("invalid.example"));
}

TEST_F(NetTest, CancelStopsTheCompletion) {
  server->setFault("/slow", Fault::delay(300));
  bool called = false;
  auto id = client->request(net_test::requestTo(url("slow")), [&](const HttpCompletion&) { called = true; });
  // One frame lets the request get under way, so that a running transfer is cancelled and not just
  // a queued one.
  te.nextFrame();
  EXPECT_TRUE(client->cancel(id));
  // The id is used up by the first cancel, so a second one reports that there was nothing to stop.
  EXPECT_FALSE(client->cancel(id));
  EXPECT_EQ(client->pendingCount(), 0u);
  // A cancelled request that already failed before sending stays silent too.
  client->cancel(client->request(net_test::requestTo("https://x.invalid/"), [&](const HttpCompletion&) { called = true; }));
  // Long enough for the delayed answer to have come back.
  std::optional<HttpCompletion> after;
  client->request(net_test::requestTo(url("slow")), [&](const HttpCompletion& c) { after = c; });
  ASSERT_TRUE(net_test::stepUntil(te, [&] { return after.has_value(); }));
  EXPECT_FALSE(called);
}

// A throwing completion must not stop the ones after it. The first request throws and the second
// is still delivered; the hook receives the exception's text exactly once.
TEST_F(NetTest, AnExceptionInACompletionReachesTheCrashHookAlone) {
  std::vector<std::string> crashes;
  te.rt().setCrashHook([&](const std::string& what) { crashes.push_back(what); });
  int delivered = 0;
  // Reserved names fail without any network traffic, which gives two quick completions.
  client->request(net_test::requestTo("https://a.invalid/"), [&](const HttpCompletion&) { throw std::runtime_error("boom"); });
  client->request(net_test::requestTo("https://b.invalid/"), [&](const HttpCompletion&) { ++delivered; });
  ASSERT_TRUE(net_test::stepUntil(te, [&] { return delivered == 1; }));
  EXPECT_EQ(crashes, std::vector<std::string>{"boom"});
}

TEST_F(NetTest, RejectsHeadersThatWouldSplitTheRequest) {
  HttpRequest r;
  r.url = url("hello.json");
  // Sent as it stands, the line break would end this header and start a second one.
  r.headers = {{"qvid", "12\r\nX-Injected: 1"}};
  auto got = fetch(r);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->isError);
  // The error names the offending header, so the caller can find it.
  EXPECT_NE(got->response.find("qvid"), std::string::npos);
  EXPECT_TRUE(server->requests().empty());
  // An unsupported method is a mistake in the calling code, so it throws from the call itself
  // instead of arriving as a failed completion.
  EXPECT_THROW(client->request(net_test::requestTo(url("x"), "PUT"), nullptr), std::invalid_argument);
}

TEST_F(NetTest, AnAnswerAboveTheBodyLimitFailsButADownloadDoesNot) {
  EXPECT_EQ(engine::net::HttpClientOptions{}.maxBodyBytes, std::size_t{64} << 20);
  // The limit is inclusive: 4096 bytes pass whole with a limit of 4096, while 200000 fail.
  net_test::writeFile(contentDir() / "exact.txt", std::string(4096, 'a'));
  net_test::writeFile(contentDir() / "big.txt", std::string(200000, 'b'));
  engine::net::HttpClientOptions o{server->caFile()};
  o.maxBodyBytes = 4096;
  engine::net::HttpClient small(te.rt(), o);
  auto send = [&](const std::string& path) {
    std::optional<HttpCompletion> out;
    small.request(net_test::requestTo(url(path)), [&](const HttpCompletion& c) { out = c; });
    EXPECT_TRUE(net_test::stepUntil(te, [&] { return out.has_value(); }));
    return out.value_or(HttpCompletion{});
  };
  auto exact = send("exact.txt");
  EXPECT_FALSE(exact.isError);
  EXPECT_EQ(exact.response.size(), 4096u);
  auto big = send("big.txt");
  EXPECT_TRUE(big.isError);
  EXPECT_EQ(big.response, "The answer is larger than the limit of 4096 bytes.");
  // The status is left out although the server did answer, so a cut-off body cannot be taken for a
  // good 200.
  EXPECT_FALSE(big.status);

  std::optional<HttpCompletion> saved;
  // The client-wide limit guards bodies held in memory. A download goes to disk and is capped only
  // by its own request's maxBodyBytes, which is not set here.
  small.download(net_test::requestTo(url("big.txt")), root.path(), "big.txt", [&](const HttpCompletion& c) { saved = c; });
  ASSERT_TRUE(net_test::stepUntil(te, [&] { return saved.has_value(); }));
  EXPECT_FALSE(saved->isError) << saved->response;
  EXPECT_EQ(net_test::readFile(std::filesystem::path(root.path()) / "big.txt").value_or("").size(), 200000u);
}

}  // namespace

/*
 * Checks the text of a single request log line without a server: a request is built by hand,
 * passed to requestLogLine, and the result is searched for what must and must not be in it.
 */
#include "devserver/requestLog.h"

#include <gtest/gtest.h>

namespace {

using devserver::Request;

// Headers stay empty; a test that needs them sets them afterwards.
Request requestWith(std::string path, std::map<std::string, std::string> params) {
  Request r;
  r.method = "GET";
  r.path = std::move(path);
  r.params = std::move(params);
  return r;
}

TEST(RequestLog, SecretsOfEveryKindShowMasked) {
  struct Case {
    const char* path;
    const char* key;
    bool secret;
  };
  const Case cases[] = {
      {"/social/me", "access_token", true},          {"/social/login-success", "code", true},
      {"/rest/connect/facebook/1", "facebookToken", true}, {"/rest/connect/qv", "pushtoken", true},
      {"/rest/connect/qv", "password", true},        {"/rest/mtx/android", "signature", true},
      {"/rest/mtx/android", "signeddata", true},     {"/rest/mtx/apple", "receipt", true},
      {"/social/token", "client_secret", true},      {"/rest/connect/qv", "qvid", false},
      {"/rest/connect/qv", "velkauid", false},       {"/rest/game/powerups/hint/9", "letter", false},
  };
  for (const Case& c : cases) {
    std::string line = devserver::requestLogLine(requestWith(c.path, {{c.key, "s3cr3tvalue"}}), 200);
    // Both checks turn on the same flag: a secret must be gone and its key shown with ***, while
    // an ordinary value must appear as it is.
    EXPECT_EQ(line.find("s3cr3tvalue") == std::string::npos, c.secret) << line;
    EXPECT_EQ(line.find(std::string(c.key) + "=***") != std::string::npos, c.secret) << line;
  }
}

TEST(RequestLog, ControlCharactersCannotForgeALine) {
  // Line breaks and an escape byte sit in the path, a parameter's key and value, and a header,
  // since each of these reaches the line by its own way.
  Request r = requestWith("/rest/game/\r\nGET /x", {{"to", "a\n2026 GET /rest/game/profile -> 200"}, {"k\x1b", "\\"}});
  r.headers = {{"qvid", "7\n8"}};
  std::string line = devserver::requestLogLine(r, 200);
  EXPECT_EQ(line.find_first_of("\r\n\x1b"), std::string::npos) << line;
  EXPECT_NE(line.find("/rest/game/\\x0d\\x0aGET /x"), std::string::npos) << line;
  EXPECT_NE(line.find("to=a\\x0a2026"), std::string::npos) << line;
  EXPECT_NE(line.find("k\\x1b=\\\\"), std::string::npos) << "a backslash is escaped too, so escapes stay unambiguous";
  EXPECT_NE(line.find("qvid=7\\x0a8"), std::string::npos) << line;
}

}  // namespace

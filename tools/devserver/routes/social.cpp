// The social network's web API and sign-in pages, under social/.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "devserver/routes/routes.h"
#include "devserver/server.h"

namespace devserver {

namespace {

// Returns nothing, so a handler can answer and leave in one statement with `return apiError(...)`.
void apiError(Response& res, const std::string& message) {
  res.json({{"error", {{"message", message}, {"type", "OAuthException"}, {"code", 190}}}}, 400);
}

// Goes through the text once, so an ampersand it has just written is not escaped again. A single
// quote passes unchanged, so the result suits element text and attributes in double quotes.
std::string htmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Reads plain decimal digits only: empty text, a sign as in "-5", or more than nine characters
// gives the fallback. Nine digits reach at most 999999999, which fits an unsigned long on any
// platform, so std::stoul cannot throw here.
std::size_t number(const std::string& text, std::size_t fallback) {
  if (text.empty() || text.size() > 9) return fallback;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return fallback;
  return static_cast<std::size_t>(std::stoul(text));
}

// The title is escaped here but the body goes in as it is, so callers must escape any text they
// place in it.
std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><title>" + htmlEscape(title) + "</title></head><body><h1>" +
         htmlEscape(title) + "</h1>" + body + "</body></html>";
}

}  // namespace

// These routes go straight onto the server and not through the methods of Routes, so no request
// type is named for them here. The handlers keep references to the server, the store and its
// social network, which must therefore outlive the routes.
void addSocialRoutes(Routes& r) {
  DevServer& http = r.server;
  GameStore& store = r.store;
  SocialNetwork& net = store.social();
  // The picture handler captures this by copy, because the local is gone once this function
  // returns.
  const std::string pictures =
      r.options.socialPicturesDir.empty() ? std::string(TINDRAL_SOCIAL_PICTURES_DIR) : r.options.socialPicturesDir;

  // Profile and token check.
  http.route("GET", "/social/me", [&http, &net](const Request& req, Response& res) {
    auto user = net.accountOfToken(req.param("access_token"));
    if (!user) return apiError(res, "Invalid OAuth access token.");
    // The picture address leads to the picture route below. Joining the parts this way needs a
    // base URL that ends in a slash.
    res.json({{"id", user->id},
              {"name", user->name},
              {"picture", {{"data", {{"url", http.baseUrl() + "social/" + user->id + "/picture"}}}}}});
  });

  // Friends, a page at a time; `next` is an absolute address on this host.
  http.route("GET", "/social/me/friends", [&http, &net, &store](const Request& req, Response& res) {
    std::string token = req.param("access_token");
    auto user = net.accountOfToken(token);
    if (!user) return apiError(res, "Invalid OAuth access token.");
    std::vector<SocialUser> friends;
    // Ids without an account are dropped before paging, so offsets count only friends that can be
    // shown.
    for (const auto& id : net.friendsOf(user->id))
      if (auto f = net.account(id)) friends.push_back(*f);
    // A missing or malformed limit becomes 0, which pageSize takes as no limit given.
    std::size_t size = net.pageSize(number(req.param("limit"), 0));
    std::size_t offset = number(req.param("offset"), 0);
    Json data = Json::array();
    // With 60 friends, size 25 and offset 50, this lists indices 50 to 59. An offset past the end
    // leaves the array empty and is no error.
    for (std::size_t i = offset; i < friends.size() && i < offset + size; ++i)
      data.push_back({{"id", friends[i].id}, {"name", friends[i].name}, {"installed", store.hasSocialPlayer(friends[i].id)}});
    Json body = {{"data", data}};
    // Only a page with friends after it gets a `next`: of 60 friends at size 25, offset 25 links
    // to offset 50, and offset 50 has no link since 75 is past the end. The link carries the size
    // actually used, not the one asked for, so the pages join without gaps.
    if (offset + size < friends.size())
      body["paging"] = {{"next", http.baseUrl() + "social/me/friends?fields=name,installed&access_token=" + token +
                                     "&limit=" + std::to_string(size) + "&offset=" + std::to_string(offset + size)}};
    res.json(body);
  });

  // Profile pictures drawn at build time; other ids have none.
  http.route("GET", "/social/([A-Za-z0-9]{1,64})/picture", [pictures](const Request& req, Response& res) {
    // The route's pattern captures letters and digits only, so the id cannot hold a dot or a slash
    // and the file name stays directly in the picture folder.
    std::ifstream in(std::filesystem::path(pictures) / (req.matches.at(1) + ".png"), std::ios::binary);
    if (!in) return res.json({{"error", {{"message", "no picture"}, {"code", 404}}}}, 404);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    res.body = bytes.str();
    res.contentType = "image/png";
  });

  // The invite and share dialogs' posts, recorded.
  for (const char* kind : {"apprequests", "feed"}) {
    // A string of its own for each route, captured by copy, so that the handler compares text and
    // not pointers.
    std::string k = kind;
    http.route("POST", "/social/" + k, [&net, k](const Request& req, Response& res) {
      auto user = net.accountOfToken(req.param("access_token"));
      if (!user) return apiError(res, "Invalid OAuth access token.");
      SocialNetwork::Post post{k, user->id, req.params};
      // The parameters were copied whole; the token is taken out so that the recorded post does
      // not keep it.
      post.params.erase("access_token");
      std::size_t n = net.recordPost(std::move(post));
      // Both kinds share one count. If the third post is a feed post from account "u7", the answer
      // is post_id=u7_3; if it is an apprequests post to "u7", it is request=3&to=u7.
      res.body = k == "feed" ? "post_id=" + user->id + "_" + std::to_string(n)
                             : "request=" + std::to_string(n) + "&to=" + req.param("to");
    });
  }

  // Sign-in: the accounts, each link carrying a one-time code, and a cancel link.
  http.route("GET", "/social/dialog/oauth", [&http, &net, &store](const Request&, Response& res) {
    std::string success = http.baseUrl() + "social/login-success";
    std::string body = "<p>Choose the account to log in with.</p><ul>";
    // Each load of this page issues a fresh code for every account, which may push the oldest
    // codes out of the network's list. A code is hex and needs no escaping, unlike the name.
    for (const auto& u : net.accounts())
      body += "<li><a href=\"" + success + "?code=" + net.issueCode(u.id, store.now()) + "\">Log in as " +
              htmlEscape(u.name) + "</a></li>";
    body += "</ul><p><a href=\"" + success + "?error=access_denied\">Cancel</a></p>";
    res.body = page("Log in", body);
    res.contentType = "text/html";
  });
  http.route("GET", "/social/login-success", [](const Request& req, Response& res) {
    // Only the wording depends on the request. The code in the address is not redeemed here; that
    // is left to the token route.
    res.body = page(req.param("error").empty() ? "Logged in" : "Log-in cancelled",
                    "<p>You can go back to the game now.</p>");
    res.contentType = "text/html";
  });
  // Trades a one-time code for the account's access token.
  http.route("POST", "/social/signin/token", [&net, &store](const Request& req, Response& res) {
    // Looking a code up also uses it up, even when it turns out to be expired, so a second try
    // with the same code is refused.
    auto user = net.redeemCode(req.param("code"), store.now());
    if (!user) return apiError(res, "This code is not valid.");
    res.json({{"access_token", user->token}, {"user_id", user->id}});
  });
}

}  // namespace devserver

// Content the game reads besides the protocol: the dictionary and the redirects.
#include <fstream>

#include "devserver/routes/routes.h"

namespace devserver {

void addContentRoutes(Routes& r) {
  std::string words = r.store.words().wordsFile();
  r.plain("1721", "GET", "/content/dictionary.txt", [words](const Request&, Response& out) {
    std::ifstream in(words, std::ios::binary);
    if (!in) {
      out.status = 404;
      return;
    }
    out.body.assign(std::istreambuf_iterator<char>(in), {});
    out.contentType = "text/plain";
  });
  r.typed("1706", "GET", "/content/kestrun\\.json");
  r.typed("1707", "GET", "/content/web/about\\.html");
  // The strip's icons are drawn at build time with the game's own art; a name is letters only.
  r.plain("", "GET", "/content/discovery/icons/([a-z]+)\\.png", [](const Request& req, Response& out) {
    std::ifstream in(std::string(TINDRAL_DISCOVERY_ICONS_DIR) + "/" + req.matches[1] + ".png", std::ios::binary);
    if (!in) {
      out.status = 404;
      return;
    }
    out.body.assign(std::istreambuf_iterator<char>(in), {});
    out.contentType = "image/png";
  });
  r.typed("1727", "GET", "/content/discovery/.*");
  r.typed("1731", "GET", "/content/store/.*");
  r.plain("", "GET", "/redirector/update[a-z]*",
          [](const Request&, Response& out) { out.redirect("/content/web/update.html"); });
  r.plain("", "GET", "/redirector/fbshare[a-z]*link",
          [](const Request&, Response& out) { out.redirect("/content/web/share.html"); });
}

}  // namespace devserver

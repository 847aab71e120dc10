#include "network/webPageLoader.h"

#include "app.h"
#include "engine/net/httpClient.h"

namespace game {

void installWebPageLoader(App& app) {
  App* a = &app;
  std::weak_ptr<const void> alive = app.aliveToken();
  app.rt().native().setPageLoader([a, alive](const std::string& url,
                                            std::function<void(const engine::PageResponse&)> done) {
    if (!alive.lock()) return;
    // A plain GET of its own: none of the game server's headers or credentials go along.
    engine::net::HttpRequest req;
    req.url = url;
    req.timeoutSeconds = webPageTimeoutSeconds;
    req.maxBodyBytes = webPageMaxBytes;
    // The runtime's client when one is made (it may trust other CAs), else the app's own.
    engine::net::HttpClient* client = a->rt().http() ? a->rt().http() : &a->http();
    client->request(std::move(req), [alive, done](const engine::net::HttpCompletion& c) {
      if (!alive.lock()) return;
      engine::PageResponse r;
      r.ok = !c.isError;
      r.status = c.status.value_or(0);
      if (c.isError) r.error = c.response;
      else r.body = c.response;
      done(r);
    });
  });
}

}  // namespace game

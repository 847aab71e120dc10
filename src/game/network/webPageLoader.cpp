#include "network/webPageLoader.h"

#include "app.h"
#include "engine/net/httpClient.h"

namespace game {

void installWebPageLoader(App& app) {
  engine::Runtime* rt = &app.rt();
  std::weak_ptr<const void> alive = app.aliveToken();
  rt->native().setPageLoader([rt, alive](const std::string& url, std::function<void(const engine::PageResponse&)> done) {
    if (!rt->http()) {
      rt->performWithDelay(0, [alive, done] {
        if (!alive.lock()) return;
        engine::PageResponse r;
        r.error = "The Internet connection appears to be offline";
        done(r);
      });
      return;
    }
    // A plain GET of its own: none of the game server's headers or credentials go along.
    engine::net::HttpRequest req;
    req.url = url;
    req.timeoutSeconds = webPageTimeoutSeconds;
    req.maxBodyBytes = webPageMaxBytes;
    rt->http()->request(std::move(req), [alive, done](const engine::net::HttpCompletion& c) {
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

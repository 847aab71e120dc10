/*
 * Posts registration and purchase events as JSON to the attribution server and sends every failure
 * through fail, to the log sink or else to standard error.
 */
#include "sdk/attributionSdk.h"

#include <cstdio>

#include "engine/json.h"
#include "engine/net/httpClient.h"

namespace sdk {

void AttributionSdk::uploadRegistrationEvent() { post(engine::Json{{"kind", "registration"}}.dump()); }

void AttributionSdk::uploadPurchaseEvent(const std::string& currency, double price) {
  post(engine::Json{{"kind", "purchase"}, {"currency", currency}, {"price", price}}.dump());
}

void AttributionSdk::fail(const std::string& why) {
  std::string line = "attribution SDK: upload failed: " + why;
  if (sink_) sink_(line);
  else std::fprintf(stderr, "%s\n", line.c_str());
}

void AttributionSdk::post(const std::string& body) {
  std::string base = serverUrl_ ? serverUrl_() : "";
  // Without an address or a network the event is dropped at once, and the failure is told before
  // the call returns.
  if (base.empty() || !rt_.http()) return fail("no server");
  engine::net::HttpRequest r;
  r.method = "POST";
  r.url = base + "attribution/events";
  r.contentType = "application/json";
  r.body = body;
  std::weak_ptr<bool> alive = alive_;
  rt_.http()->request(std::move(r), [this, alive](const engine::net::HttpCompletion& c) {
    // An answer that arrives after destruction is ignored, as fail would use the sink of a dead
    // object.
    if (!alive.lock()) return;
    // Any status from 200 to 299 passes; 404 is told as "status 404" and a missing one as "status
    // 0".
    if (c.isError) fail(c.response);
    else if (!c.status || *c.status < 200 || *c.status >= 300) fail("status " + std::to_string(c.status.value_or(0)));
  });
}

}  // namespace sdk

#include "network/httpService.h"

#include "app.h"

namespace game {

engine::net::HttpClient& App::http() { return module<HttpService>().client(); }

HttpService::HttpService(App& app) {
  engine::net::HttpClientOptions o;
  o.caFile = app.options().caFile;
  // Answers are capped where they are decoded; the transport only bounds what it buffers.
  o.maxBodyBytes = std::size_t{32} << 20;
  client_ = std::make_unique<engine::net::HttpClient>(app.rt(), o);
}

}  // namespace game

#include "startup/responder.h"

#include "app.h"
#include "plugins/kestrunWrapper.h"
#include "startup/tapi.h"
#include "startup/utils.h"

namespace game {

Responder& App::responder() { return module<Responder>(); }

namespace {

double number(const engine::Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : 0;
}

}  // namespace

void Responder::onMessage(const std::string& name, const engine::Json& data) {
  if (name == "presentAd" || name == "dismissAd") {
    app_.kestrunWrapper().nativeEvent(name, data);
  } else if (name == "bannerClick") {
    engine::Json rect = data.is_object() && data.contains("rect") ? data["rect"] : engine::Json::object();
    if (!rect.is_object()) rect = engine::Json::object();
    app_.tapi().onAdClicked(number(rect, "width"), number(rect, "height"));
  } else {
    app_.utils().log("NATIVE", "Responder: no handler for the message " + name);
  }
}

}  // namespace game

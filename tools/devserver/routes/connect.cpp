// The connect, push data and the social-account link.
#include "devserver/routes/routes.h"

namespace devserver {

void addConnectRoutes(Routes& r) {
  GameStore& s = r.store;
  // typeOf reports this route as 1705 when the request is a guest's, so the type given here is
  // only the default.
  r.open("1702", "GET", "/rest/connect/qv", [&s](GameStore::Call& c) { return s.connectQv(c); });
  r.open("1704", "GET", "/rest/connect/dev", [&s](GameStore::Call& c) { return s.connectDev(c); });
  r.open("1703", "GET", "/rest/connect/facebook/([^/]+)", [&s](GameStore::Call& c) {
    return s.connectSocial(c, c.req.matches.at(1), c.req.param("facebookToken"));
  });
  r.authenticated("1730", "POST", "/rest/connect/updatepush", [&s](GameStore::Call& c) { return s.updatePush(c); });
  // With checklinkonly=true typeOf calls this 1733; the same parameter reaches link as a flag, and
  // a value other than "true" counts as false.
  r.authenticated("1732", "GET", "/rest/connect/link/facebook", [&s](GameStore::Call& c) {
    return s.link(c, c.req.param("checklinkonly") == "true");
  });
}

}  // namespace devserver

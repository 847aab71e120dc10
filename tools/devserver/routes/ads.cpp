/*
 * Serves the ad pages and takes in attribution events. addAdsRoutes makes one ledger and shares it
 * between the POST handler, which fills it, and its caller; addAdsArea keeps that second share in
 * Routes, where the events can be read back. Requests and readers meet only in the ledger, whose
 * mutex guards the queue.
 */
#include "devserver/routes/ads.h"

#include "devserver/routes/routes.h"

namespace devserver {

namespace {

// Title and body go into the markup unescaped, so pass only fixed text, as each caller here does.
void page(Response& out, const std::string& title, const std::string& body) {
  out.contentType = "text/html; charset=utf-8";
  out.body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body +
             "</body></html>\n";
}

}  // namespace

// Returns a copy made under the lock, so the caller can walk it while handlers go on adding.
std::vector<nlohmann::json> AttributionLedger::events() const {
  std::lock_guard lock(mutex_);
  std::vector<nlohmann::json> out;
  events_.forEach([&](const nlohmann::json& e) { out.push_back(e); });
  return out;
}

bool AttributionLedger::add(const nlohmann::json& e) {
  // A body that failed to parse arrives as a discarded value, which is no object and so ends here.
  if (!e.is_object() || !e.contains("kind") || !e["kind"].is_string()) return false;
  std::string kind = e["kind"];
  if (kind == "purchase") {
    auto c = e.find("currency");
    auto p = e.find("price");
    // A price of 0 passes and -0.01 does not; the currency may have up to 8 bytes.
    if (c == e.end() || !c->is_string() || c->get<std::string>().size() > 8 || p == e.end() || !p->is_number() ||
        p->get<double>() < 0)
      return false;
  } else if (kind != "registration") {
    return false;
  }
  // The size of the text counts towards maxBytes: {"kind":"registration"} weighs 23. It is
  // measured before locking to keep the lock short.
  const std::size_t bytes = e.dump().size();
  std::lock_guard lock(mutex_);
  events_.push(e, bytes);
  return true;
}

std::shared_ptr<AttributionLedger> addAdsRoutes(DevServer& server) {
  auto ledger = std::make_shared<AttributionLedger>();
  server.route("GET", "/ads/interstitial\\.html", [](const Request& req, Response& out) {
    std::string kind = req.param("kind");
    if (kind != "ingame" && kind != "postgame") {
      out.status = 400;
      return;
    }
    std::string title = kind == "ingame" ? "A short break" : "Well played";
    page(out, title,
         "<h1>" + title + "</h1><p>Tindral Deluxe: every word list, no ads.</p>"
         "<p><a href=\"/ads/click\">Find out more</a></p><p><a href=\"/ads/close\">Close</a></p>");
  });
  server.route("GET", "/ads/banner\\.html",
               [](const Request&, Response& out) { page(out, "Banner", "<p><a href=\"/ads/click\">Tindral Deluxe</a></p>"); });
  server.route("GET", "/ads/(close|click)", [](const Request& req, Response& out) {
    // The page after "Find out more" keeps a way back: an interstitial is full-screen.
    page(out, "Ad",
         req.matches.size() > 1 && req.matches[1] == "close"
             ? "<p>Closed.</p>"
             : "<h1>Thanks!</h1><p>Tindral Deluxe is in the store.</p><p><a href=\"/ads/close\">Close</a></p>");
  });
  server.route("POST", "/attribution/events", [ledger](const Request& req, Response& out) {
    // With exceptions off, a broken body becomes a value that add refuses, so the client gets a
    // 400 instead of the parser throwing.
    if (!ledger->add(nlohmann::json::parse(req.body, nullptr, false))) {
      out.json({{"error", "malformed event"}}, 400);
      return;
    }
    out.status = 204;
  });
  return ledger;
}

void addAdsArea(Routes& r) { r.attribution = addAdsRoutes(r.server); }

}  // namespace devserver

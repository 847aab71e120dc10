/*
 * Registers handlers with the server and keeps a table of types from which typeOf names a request.
 * The authenticated, reading and open forms wrap a store operation, unpack a form body first and
 * go through plain, which fills both the server and the table. Their handlers capture this, so the
 * Routes object must stay alive and in place while the server runs.
 */
#include "devserver/routes/routes.h"

#include "devserver/gameRows.h"

namespace devserver {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Both hex digits must be present: "%41" gives 4 * 16 + 1 = 65, an "A", while "%4" at the end
    // or "%zz" stays as written.
    if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i] == '+' ? ' ' : s[i];
    }
  }
  return out;
}

// A form body the server did not take apart (sent without its content type) fills the
// parameters it lacks.
Request withFormBody(const Request& req) {
  Request r = req;
  if (r.method != "POST" || r.body.empty() || r.header("Content-Type").starts_with("application/json")) return r;
  std::size_t at = 0;
  // The <= lets a body ending in "&" run one more round with an empty pair, which has no "=" and
  // is skipped.
  while (at <= r.body.size()) {
    std::size_t amp = r.body.find('&', at);
    std::string pair = r.body.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
    std::size_t eq = pair.find('=');
    // Splits at the first "=" and decodes afterwards, so "a=b=c" gives a the value "b=c" and an
    // encoded "%26" stays inside its value.
    if (eq != std::string::npos) r.params.emplace(percentDecode(pair.substr(0, eq)), percentDecode(pair.substr(eq + 1)));
    if (amp == std::string::npos) break;
    at = amp + 1;
  }
  return r;
}

}  // namespace

Routes::Routes(DevServer& s, GameStore& g, const ServerOptions& o) : server(s), store(g), options(o) {}

void Routes::authenticated(const std::string& type, const std::string& method, const std::string& pattern,
                           GameStore::Op op) {
  plain(type, method, pattern, [this, op](const Request& req, Response& out) {
    store.authenticated(withFormBody(req), op).to(out);
  });
}

void Routes::reading(const std::string& type, const std::string& method, const std::string& pattern,
                     GameStore::Op op) {
  plain(type, method, pattern,
        [this, op](const Request& req, Response& out) { store.reading(withFormBody(req), op).to(out); });
}

void Routes::open(const std::string& type, const std::string& method, const std::string& pattern, GameStore::Op op) {
  plain(type, method, pattern,
        [this, op](const Request& req, Response& out) { store.open(withFormBody(req), op).to(out); });
}

void Routes::plain(const std::string& type, const std::string& method, const std::string& pattern, Handler handler) {
  // A route with an empty type is served but stays out of the table, so it gives typeOf no match.
  if (!type.empty()) types_.push_back({type, method, std::regex(pattern)});
  server.route(method, pattern, std::move(handler));
}

// Adds to the table only; no handler is registered here.
void Routes::typed(const std::string& type, const std::string& method, const std::string& pattern) {
  types_.push_back({type, method, std::regex(pattern)});
}

std::string Routes::typeOf(const Request& r) const {
  for (const auto& t : types_) {
    bool methodOk = t.method == r.method || (t.method == "GET" && r.method == "HEAD");
    // The first match in order of registration wins, so a narrow pattern must be added before a
    // wider one that covers it. The whole path must match.
    if (!methodOk || !std::regex_match(r.path, t.pattern)) continue;
    // The link route serves two types, told apart by the query.
    if (t.type == "1732" && r.param("checklinkonly") == "true") return "1733";
    // The connect serves two too: a guest's comes without an id, or with a guest account's id
    // and its key; any other id makes it a player's.
    if (t.type == "1702" && isGuestConnect(r)) return "1705";
    return t.type;
  }
  // An empty type means that no entry matched.
  return {};
}

bool Routes::isGuestConnect(const Request& r) const {
  std::string idText = r.param("qvid");
  // The query comes first, then the header; the text "null" counts as no id.
  if (idText.empty() || idText == "null") idText = r.header("qvid");
  auto id = parseId(idText);
  if (!id) return true;
  // A guest account's id without the password header still counts as a player's connect.
  return r.hasHeader("password") && store.isGuestAccount(*id);
}

std::optional<std::int64_t> capturedId(const Request& req, std::size_t index) {
  // Index 0 is the whole match and groups start at 1. A group the pattern lacks gives no id
  // instead of a read past the end.
  if (index >= req.matches.size()) return std::nullopt;
  return parseId(req.matches[index]);
}

}  // namespace devserver

#pragma once
// How an area of the server double adds its routes. Each area is one file in this folder
// with one function, `void addNameRoutes(Routes&)`, listed in areas.cpp; the function adds its
// routes through the Routes it is given, naming each route's request type so that faults can
// be set per type.
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "devserver/devServer.h"
#include "devserver/gameStore.h"

namespace devserver {

struct ServerOptions;
class PlatformSdkLedger;
class AttributionLedger;

class Routes {
 public:
  Routes(DevServer& server, GameStore& store, const ServerOptions& options);

  // A protocol call: the client version and the caller's keys are checked, then `op` runs in
  // one transaction with the caller in `Call::me`.
  void authenticated(const std::string& type, const std::string& method, const std::string& pattern,
                     GameStore::Op op);
  // The same for an operation that only reads (it runs beside the writer).
  void reading(const std::string& type, const std::string& method, const std::string& pattern, GameStore::Op op);
  // A call without keys (the connect): only the client version is checked.
  void open(const std::string& type, const std::string& method, const std::string& pattern, GameStore::Op op);
  // Anything else: static files, redirects, the SDK stand-ins' endpoints.
  void plain(const std::string& type, const std::string& method, const std::string& pattern, Handler handler);

  // Names the type of requests that no route of the area answers (static files).
  void typed(const std::string& type, const std::string& method, const std::string& pattern);

  // The request type of a request ("1719"), or "" when no typed route takes it.
  std::string typeOf(const Request& r) const;

  DevServer& server;
  GameStore& store;
  const ServerOptions& options;
  // What the platform SDK area holds (its tracking events and queued messages).
  std::shared_ptr<PlatformSdkLedger> platformSdk;
  // The attribution uploads of the ads area.
  std::shared_ptr<AttributionLedger> attribution;

 private:
  struct Typed {
    std::string type, method;
    std::regex pattern;
  };
  std::vector<Typed> types_;
  bool isGuestConnect(const Request& r) const;
};

using AddRoutes = void (*)(Routes&);
struct Area {
  const char* name;
  AddRoutes add;
};
// Every area, in the order their routes are added.
const std::vector<Area>& areas();

void addConnectRoutes(Routes& r);
void addGameRoutes(Routes& r);
void addStoreRoutes(Routes& r);
void addContentRoutes(Routes& r);
void addPlatformSdkArea(Routes& r);
void addAdsArea(Routes& r);
void addSocialRoutes(Routes& r);

// The id a route captured at `index`, or nothing.
std::optional<std::int64_t> capturedId(const Request& req, std::size_t index);

}  // namespace devserver

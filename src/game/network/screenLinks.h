#pragma once
#include "network/discoveryStripInterface.h"
#include "network/requestsInterface.h"
#include "network/socialInterface.h"
#include "plugins/kestrunWrapperInterface.h"
#include "startup/tapiInterface.h"

namespace game {

class App;

// The online services that the screens around a match (round results, summary, lobby) call. The
// online-services layer links its modules when it starts; tests link fakes. A screen whose
// service is not linked leaves that step out.
class ScreenLinks {
 public:
  struct Links {
    RequestsInterface* requests = nullptr;
    KestrunWrapperInterface* ads = nullptr;
    TapiInterface* tapi = nullptr;
    SocialInterface* social = nullptr;
    DiscoveryStripInterface* discovery = nullptr;  // the lobby's cross-promotion strip
  };
  explicit ScreenLinks(App&) {}
  void link(Links links) { links_ = links; }
  const Links& links() const { return links_; }

 private:
  Links links_;
};

}  // namespace game

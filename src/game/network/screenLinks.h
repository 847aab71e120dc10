#pragma once
#include "network/requestsInterface.h"
#include "network/socialInterface.h"
#include "plugins/kestrunWrapperInterface.h"
#include "startup/tapiInterface.h"

namespace game {

class App;

// The online services that the screens around a match (round results, summary) call. The
// online-services layer links its modules when it starts; tests link fakes. A screen whose
// service is not linked leaves that step out.
class ScreenLinks {
 public:
  struct Links {
    RequestsInterface* requests = nullptr;
    KestrunWrapperInterface* ads = nullptr;
    TapiInterface* tapi = nullptr;
    SocialInterface* social = nullptr;
  };
  explicit ScreenLinks(App&) {}
  void link(Links links) { links_ = links; }
  const Links& links() const { return links_; }

 private:
  Links links_;
};

}  // namespace game

#pragma once
#include <memory>
#include <string>

#include "network/clientInterface.h"
#include "network/requestsInterface.h"
#include "plugins/kestrunWrapperInterface.h"
#include "startup/tapiInterface.h"
#include "state/gameState.h"
#include "state/tutorialGameState.h"
#include "state/turnEnvironment.h"

namespace game {

class App;

// The module side of the two turn states: what all live state objects share (and all
// tutorial ones), the online services the live turn talks to, and the factories behind
// GameState::create and TutorialGameState::create.
class GameStateModule {
 public:
  // The online services of the live turn. The online-services layer links its modules when
  // it starts; tests link fakes.
  struct Links {
    RequestsInterface* requests = nullptr;
    ClientInterface* client = nullptr;
    KestrunWrapperInterface* ads = nullptr;
    TapiInterface* tapi = nullptr;
  };

  explicit GameStateModule(App& app);
  void link(Links links) { links_ = std::move(links); }
  const Links& links() const { return links_; }

  // Throws std::logic_error while the online services are not linked.
  std::shared_ptr<GameState> createGameState(GameStateListener& listener);
  std::shared_ptr<TutorialGameState> createTutorialGameState(GameStateListener& listener);

 private:
  TurnEnvironment environment(const std::shared_ptr<TurnModuleSlot>& slot);
  App& app_;
  Links links_;
  std::shared_ptr<TurnModuleSlot> live_ = std::make_shared<TurnModuleSlot>();
  std::shared_ptr<TurnModuleSlot> tutorial_ = std::make_shared<TurnModuleSlot>();
};

}  // namespace game

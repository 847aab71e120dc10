/*
 * Gives the App access to its module of linked online services.
 */
#include "network/screenLinks.h"

#include "app.h"

namespace game {

ScreenLinks& App::screenLinks() { return module<ScreenLinks>(); }

}  // namespace game

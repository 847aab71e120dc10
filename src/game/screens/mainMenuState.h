#pragma once
#include <deque>

#include "data/matchData.h"
#include "engine/native.h"

namespace game {

class App;

// What the lobby keeps for the whole process, across its screens and lists (a memory
// warning or a strip change makes them anew): one lobby exists at a time.
class MainMenuState {
 public:
  explicit MainMenuState(App&) {}

  // The banner ad was shown by the lobby and not hidden since.
  bool bannerShown = false;
  // A suspend reached the lobby and its resume was not handled yet.
  bool suspended = false;
  // A match is being opened or played: match rows run no action until the next refresh.
  bool openLatch = false;
  // New random matches to announce, filled by the list's build and emptied by its alerts.
  std::deque<data::MatchPtr> pendingRandomMatchesQueue;
  // The new-random-match alert on screen, if any: the next one waits for it to close.
  std::weak_ptr<engine::Alert> announcement;
};

}  // namespace game

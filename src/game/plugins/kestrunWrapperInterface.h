#pragma once
#include "closure/cmd.h"

namespace game {

// The interstitial hooks of the ad wrapper (plugins/kestrunWrapper) that the turn opens
// between render steps. Each runs `cmd` itself: at once when no ad is due, else when the ad
// is dismissed (or after its time-out when none was presented).
class KestrunWrapperInterface {
 public:
  virtual ~KestrunWrapperInterface() = default;

  // `n`: the attempts used in the round so far.
  virtual void showAdAfterAttemptIfNeeded(int n, Command cmd) = 0;
  // `n`: the index of the word just finished.
  virtual void showAdAfterWordIfNeeded(int n, Command cmd) = 0;
};

}  // namespace game

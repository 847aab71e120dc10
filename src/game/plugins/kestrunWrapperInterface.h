#pragma once
#include "closure/cmd.h"

namespace game {

// The interstitial hooks of the ad wrapper (plugins/kestrunWrapper): those the turn opens
// between render steps, the one after a round's results, and the lobby's banner. Each runs `cmd` itself: at
// once when no ad is due, else when the ad is dismissed (or after its time-out when none
// was presented).
class KestrunWrapperInterface {
 public:
  virtual ~KestrunWrapperInterface() = default;

  // `n`: the attempts used in the round so far.
  virtual void showAdAfterAttemptIfNeeded(int n, Command cmd) = 0;
  // `n`: the index of the word just finished.
  virtual void showAdAfterWordIfNeeded(int n, Command cmd) = 0;
  // The after-match interstitial; without the ad SDK `cmd` runs at once.
  virtual void displayPostGameInterstitial(Command cmd) {
    if (cmd) cmd();
  }
  // The banner ad at the bottom of the lobby; nothing without the ad SDK.
  virtual void showBannerAd() {}
  virtual void hideBannerAd() {}
};

}  // namespace game

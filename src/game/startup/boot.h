#pragma once
#include <string>

namespace game {

class App;

// The boot sequence's onboarding end and the start of the login flow. The onboarding ends
// once, whichever comes first: page 1's Skip, the tutorial match's quit prompt or page 2's
// Done. The login flow starts once per process.
class Boot {
 public:
  static constexpr const char* logCategory = "BOOT";

  explicit Boot(App& app) : app_(app) {}
  Boot(const Boot&) = delete;
  Boot& operator=(const Boot&) = delete;

  // Marks the tutorial as played, saves the settings and starts the login flow.
  void onOnboardingTutorialDone();
  // Funnel step 5 ("QUIT GS"), then the same.
  void onOnboardingTutorialQuit();
  void startLoginFlow();
  // The no-space screen found enough free space: the boot goes on from where the space check
  // stopped it, once; at any other time nothing happens.
  void onEnoughSpace();
  // The lifelong background: "background" at full size scaled by 0.75, its top-left corner at
  // the visible screen's, behind every scene.
  void showBackground();

  bool onboardingEnded() const { return onboardingEnded_; }
  bool loginFlowStarted() const { return loginFlowStarted_; }

 private:
  void funnel(int step);
  App& app_;
  bool onboardingEnded_ = false;
  bool loginFlowStarted_ = false;
  bool stoppedForSpace_ = false;
};

}  // namespace game

#pragma once
#include <memory>
#include <string>

#include "closure/cmd.h"
#include "engine/listeners.h"
#include "engine/shapes.h"

namespace game {

class App;

// The boot sequence (launch image on Android, free-space check, scene manager, sprite
// preload and platform-SDK wait on Android, services, the lifelong background,
// connectivity, the about page), the first-run onboarding (tutorial page 1, the tutorial
// match, tutorial page 2) and the login flow. The onboarding ends once, whichever comes
// first: page 1's Skip, the match's quit prompt or page 2's Done; the login flow starts once
// per process. Until the login flow starts, network failures change nothing on screen.
class Boot {
 public:
  // The boot's lines go with the network's (the developer switches have no category of its own).
  static constexpr const char* logCategory = "NETWORK";
  static constexpr double sdkWaitMs = 3000;
  static constexpr double backgroundScale = 0.75;

  explicit Boot(App& app) : app_(app) {}
  ~Boot();
  Boot(const Boot&) = delete;
  Boot& operator=(const Boot&) = delete;

  // Runs the boot sequence; once.
  void boot();
  // The native shell's "launch" message, delivered once the platform SDK is up (after boot
  // step 1) and before any scene: its launch tracking and funnel step 1 then reach the SDK
  // ahead of page 1's step.
  void setShellLaunch(Command launch) { shellLaunch_ = std::move(launch); }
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

  // The launch image for a screen of that many pixels (Android).
  static std::string launchImageFor(int pixelWidth, int pixelHeight);

  bool onboardingEnded() const { return onboardingEnded_; }
  bool loginFlowStarted() const { return loginFlowStarted_; }
  bool stoppedForSpace() const { return stoppedForSpace_; }
  bool servicesStarted() const { return servicesStarted_; }
  const std::shared_ptr<engine::Image>& launchImage() const { return launchImage_; }

 private:
  void deliverShellLaunch();
  void checkSpace();
  void afterSpace();
  void waitForSdk();
  void startServices();
  void showLaunchImage();
  void removeLaunchImage();
  void fetchAboutPage();
  void runOnboarding();
  void onReachability();
  // The "transition" indicator from the login flow's start until its first scene change.
  void holdTransitionIndicator();
  void funnel(int step);
  void log(const std::string& text);

  App& app_;
  bool booted_ = false;
  bool onboardingEnded_ = false;
  bool loginFlowStarted_ = false;
  bool stoppedForSpace_ = false;
  bool servicesStarted_ = false;
  std::shared_ptr<engine::Image> launchImage_;
  Command shellLaunch_;
  engine::ListenerId memoryListener_ = 0;
  engine::ListenerId frameListener_ = 0;
  bool indicatorHeld_ = false;
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

}  // namespace game

/*
 * Carries the game from launch to its first scenes as a chain of steps, each calling the next
 * directly or from a timer, an alert or a scene command. The chain runs from the space check
 * through the services to either the onboarding or the login flow, with extra waits on Android.
 * Boolean members keep a step that several paths can reach from running twice. Timers, alerts and
 * scene commands hold a weak pointer to alive_ and do nothing once it has expired; the memory and
 * frame listeners are removed in the destructor instead.
 */
#include "startup/boot.h"

#include <algorithm>

#include "app.h"
#include "audio/audio.h"
#include "data/dictionarySingleton.h"
#include "data/playerData.h"
#include "lang/hal.h"
#include "network/activityIndicatorManager.h"
#include "plugins/nativeWrapper.h"
#include "profiling/profiler.h"
#include "spriteVane/atlasManager.h"
#include "startup/bootLinks.h"
#include "startup/constants.h"
#include "startup/settings.h"
#include "startup/utils.h"
#include "storyboard/storyboard.h"

namespace game {

namespace {

constexpr const char* kMainFamily = "content.atlasses.pallixSheet";
constexpr const char* kBackgroundFamily = "content.atlasses.pallixBackgroundSheet";

// A command that runs its inner command the first time only.
Command once(Command inner) {
  // The flag is shared so that all copies of the returned command see it; a bool captured by value
  // would be separate in each copy. It is set before inner runs, so a call made from within inner
  // is ignored too.
  auto done = std::make_shared<bool>(false);
  return [done, inner = std::move(inner)] {
    if (*done) return;
    *done = true;
    if (inner) inner();
  };
}

}  // namespace

Boot& App::boot() { return module<Boot>(); }

Boot::~Boot() {
  if (memoryListener_) app_.rt().removeMemoryWarningListener(memoryListener_);
  // This listener calls through this without checking alive_, so it must not outlast the object.
  // An id of 0 means that none is registered.
  if (frameListener_) app_.rt().removeEnterFrameListener(frameListener_);
}

void Boot::log(const std::string& text) { app_.utils().log(logCategory, text); }

void Boot::funnel(int step) { app_.bootLinks().platform().onFunnelProgression(step); }

// --- the boot sequence

void Boot::boot() {
  if (booted_) return;
  booted_ = true;
  // Until the login flow starts the game is offline: no failure may change the scene.
  app_.bootLinks().network().holdNetworkFailures(true);
  if (app_.constants().android) {
    showLaunchImage();
    std::weak_ptr<const void> alive = alive_;
    // The rest runs from a timer, so boot() returns with the launch image already created. This
    // branch does not call initTova; waitForSdk later polls for the SDK.
    app_.rt().performWithDelay(0, [this, alive] {
      if (!alive.lock()) return;
      deliverShellLaunch();
      checkSpace();
    });
    return;
  }
  app_.bootLinks().platform().initTova();
  deliverShellLaunch();
  checkSpace();
}

void Boot::deliverShellLaunch() {
  Command launch = std::move(shellLaunch_);
  // Emptied before the command runs, since a moved-from function object need not be empty. A
  // second delivery then finds nothing to run.
  shellLaunch_ = nullptr;
  if (launch) launch();
}

void Boot::checkSpace() {
  App& a = app_;
  // Having exactly the required space is enough.
  if (a.utils().getDiskFreeSizeInMegabytes() >= a.constants().diskTotalRequiredSpace) {
    afterSpace();
    return;
  }
  // The chain stops here: from this point only onEnoughSpace leads on to afterSpace.
  stoppedForSpace_ = true;
  // Android already has its launch image on the stage; elsewhere the alert would have nothing
  // behind it.
  if (!a.constants().android) showBackground();
  auto& hal = a.hal();
  std::weak_ptr<const void> alive = alive_;
  a.utils().showAlert(hal.text("Popup_NoMoreSpace_Title"), hal.text("Popup_NoMoreSpace_Message"),
                      {hal.text("PopUp_Crash_NotRecovered_Button")},
                      [this, alive](const engine::AlertResult& r) {
                        // Only a click exits. Any other result leaves the game running, which
                        // matters because onEnoughSpace cancels this very alert when the boot can
                        // go on.
                        if (alive.lock() && r.action == "clicked") app_.nativeWrapper().exit();
                      },
                      true);
}

void Boot::onEnoughSpace() {
  if (!stoppedForSpace_) return;
  // Cleared before the boot goes on, so a repeated report of free space cannot run afterSpace
  // again.
  stoppedForSpace_ = false;
  if (auto alert = app_.utils().currentAlert()) app_.rt().native().cancelAlert(alert);
  afterSpace();
}

void Boot::afterSpace() {
  App& a = app_;
  a.bootLinks().platform().initAttribution();
  a.storyboard().init();
  if (!a.constants().android) {
    startServices();
    return;
  }
  std::weak_ptr<const void> alive = alive_;
  // The callback also runs when the family has no modules, so missing sheets do not stop the boot.
  // With three modules, waitForSdk is first called after about 400 ms.
  a.atlasManager().preload(kMainFamily, [this, alive](const auto&) {
    if (alive.lock()) waitForSdk();
  });
}

void Boot::waitForSdk() {
  // The limit is compared with the runtime's clock itself, not with the time spent waiting here.
  // If the preload ends at 3200 ms, the services start on the first check even without the SDK.
  if (app_.bootLinks().platform().isTovaInitialized() || app_.rt().getTimer() >= sdkWaitMs) {
    startServices();
    return;
  }
  std::weak_ptr<const void> alive = alive_;
  // Checks again from a timer instead of looping, so the runtime keeps running while the SDK
  // starts.
  app_.rt().performWithDelay(0, [this, alive] {
    if (alive.lock()) waitForSdk();
  });
}

void Boot::startServices() {
  if (servicesStarted_) return;
  servicesStarted_ = true;
  App& a = app_;
  a.profiler().init();
  memoryListener_ = a.rt().addMemoryWarningListener([&a] {
    a.storyboard().purgeAll();
    a.profiler().collect();
  });
  a.audio().init();
  a.playerData().clearLocalPlayer1Data();
  auto& net = a.bootLinks().network();
  net.initDictionary();
  net.initRequestQueue();
  net.initSocialNetwork();
  removeLaunchImage();
  showBackground();
  net.startConnectivity();
  // Nothing below depends on the answer; a failure is only logged.
  fetchAboutPage();
  if (a.settings().isOn(Settings::tutorialPlayedKey)) startLoginFlow();
  else runOnboarding();
}

// --- launch image (Android) and background

std::string Boot::launchImageFor(int w, int h) {
  // 320 x 480 takes the first image and 768 x 1024 the second. Larger portrait sizes, and every
  // square or landscape one, fall through to the last.
  if (w < h && h <= 480) return "Default~iphone.png";
  if (w < h && h <= 1024) return "Default-Portrait~ipad.png";
  return "Default-Portrait@2x~ipad.png";
}

void Boot::showLaunchImage() {
  removeLaunchImage();
  auto& rt = app_.rt();
  const auto& s = rt.screen();
  const std::string name = launchImageFor(s.pixelWidth, s.pixelHeight);
  launchImage_ = rt.newImage(&rt.stage(), rt.files().path(name, engine::BaseDir::resource));
  // The size check also protects the scale below, which divides by both dimensions.
  if (!launchImage_ || launchImage_->width() <= 0 || launchImage_->height() <= 0) {
    log("No launch image " + name);
    launchImage_.reset();
    return;
  }
  // Covers the visible screen, centred on the content area.
  const double w = s.viewableContentWidth, h = s.viewableContentHeight;
  const double iw = launchImage_->width(), ih = launchImage_->height();
  // Takes the larger of the two ratios, so the image fills both directions and may spill over in
  // one. A 320 x 480 view with a 768 x 1024 image compares 0.667 with 0.75, takes 480 / 1024 =
  // 0.469 and gives 360 x 480.
  const double scale = w / h < iw / ih ? h / ih : w / iw;
  launchImage_->xScale = launchImage_->yScale = scale;
  launchImage_->x = engine::ScreenMetrics::contentWidth / 2;
  launchImage_->y = engine::ScreenMetrics::contentHeight / 2;
}

void Boot::removeLaunchImage() {
  if (launchImage_) launchImage_->removeSelf();
  launchImage_.reset();
}

void Boot::showBackground() {
  auto factory = app_.atlasManager().get(kBackgroundFamily, true);
  if (!factory) return;
  auto& stage = app_.rt().stage();
  auto bg = factory->newSpriteGroup("background", false, &stage);
  if (!bg) return;
  bg->xScale = bg->yScale = backgroundScale;
  // Placed by its registration point, the art's own corner: the frame's top-left corner lies
  // in the clear margin around the art, and put at the screen's corner it left a dark stripe
  // along the left and top edges.
  bg->x = app_.rt().screen().screenOriginX;
  bg->y = app_.rt().screen().screenOriginY;
  bg->toBack();
}

// --- the about page

void Boot::fetchAboutPage() {
  App* a = &app_;
  std::weak_ptr<const void> alive = alive_;
  a->bootLinks().network().getAboutPage(
      [a, alive](const std::string& page) {
        if (!alive.lock()) return;
        // The page is a template with one value: "%s" takes the version, "%%" gives "%".
        const std::string text = formatText(page, a->utils().getVersion());
        std::string error;
        if (!a->rt().files().writeAtomic(a->constants().aboutFile, text, engine::BaseDir::temporary, &error))
          a->utils().log(logCategory, "The about page could not be written: " + error);
      },
      [a, alive] {
        if (alive.lock()) a->utils().log(logCategory, "No about page this time; the earlier one stays");
      });
}

// --- the onboarding

void Boot::runOnboarding() {
  App& a = app_;
  // A tutorial list that cannot be used would refuse every guess: no tutorial match then.
  auto& dictionary = a.dictionarySingleton();
  if (!dictionary.loadTutorialDictionary()) {
    a.utils().printError("dictionary: the tutorial word list cannot be used (" +
                         dictionary.tutorialTrie()->failure() + "); the tutorial is not offered");
    // The tutorial is not marked as played on this path, so the next start tries the onboarding
    // again.
    startLoginFlow();
    return;
  }
  std::weak_ptr<const void> alive = alive_;
  // The commands are built back to front, because each scene is handed the one that leaves it:
  // done for page 2, then page2 for the match, then startMatch for page 1.
  Command done = [this, alive] {
    if (alive.lock()) onOnboardingTutorialDone();
  };
  Command quit = [this, alive] {
    if (alive.lock()) onOnboardingTutorialQuit();
  };
  // The game screen may run its exit command more than once; the second run would reload
  // the tutorial without its params.
  SceneOptions toPage2;
  SceneParams p2;
  p2.page = 2;
  p2.exitSceneCmd = done;
  toPage2.params = p2;
  // Without immediate set, gotoScene gives back a command to run later; the calls below that set
  // it change the scene at once and ignore the result.
  Command toPage2Change = a.utils().gotoScene("scenes.tutorial", toPage2);
  // Nor is there a page 2 once the onboarding has ended (the quit prompt, then the match's end).
  Command page2 = once([this, alive, toPage2Change] {
    if (alive.lock() && !onboardingEnded_) toPage2Change();
  });
  App* ap = &a;
  Command startMatch = once([this, alive, ap, page2, quit] {
    if (!alive.lock()) return;
    // Being inside once, the step is reported a single time even if page 1 runs its exit command
    // again.
    funnel(4);
    SceneOptions o;
    o.immediate = true;
    SceneParams p;
    p.isTutorialMatch = true;
    p.exitSceneCmd = page2;
    p.tutorialQuitFunction = quit;
    o.params = p;
    ap->utils().gotoScene("scenes.game", o);
  });
  SceneOptions page1;
  page1.immediate = true;
  page1.effect = "instant";
  SceneParams p1;
  p1.page = 1;
  p1.exitSceneCmd = startMatch;
  page1.params = p1;
  a.utils().gotoScene("scenes.tutorial", page1);
}

void Boot::onOnboardingTutorialDone() {
  if (onboardingEnded_) return;
  onboardingEnded_ = true;
  auto& settings = app_.settings();
  settings.set(Settings::tutorialPlayedKey, engine::Json(true));
  // Saved before the login flow starts, so closing the game during login does not bring the
  // onboarding back.
  settings.save();
  startLoginFlow();
}

void Boot::onOnboardingTutorialQuit() {
  // Checked here as well as in onOnboardingTutorialDone, so that a late quit does not report step
  // 5.
  if (onboardingEnded_) return;
  funnel(5);
  onOnboardingTutorialDone();
}

// --- the login flow

void Boot::startLoginFlow() {
  if (loginFlowStarted_) return;
  loginFlowStarted_ = true;
  // Must come before anything below that can change the scene, because it records the current
  // scene state to compare against.
  holdTransitionIndicator();
  auto& net = app_.bootLinks().network();
  net.holdNetworkFailures(false);
  net.initAds();
  net.startCheckOnResume();
  std::weak_ptr<const void> alive = alive_;
  net.addReachabilityListener([this, alive] {
    if (alive.lock()) onReachability();
  });
  // The listener only hears later news, so a network that is already reachable is handled by this
  // direct call.
  onReachability();
  // Before the first probe has answered, unreachable only means unknown; the listener then decides
  // once there is an answer.
  if (!net.isReachable() && !net.beforeFirstPoll()) {
    app_.utils().log("NETWORK", "BOOT: startLoginFlow: No Connection reachable");
    SceneOptions now;
    now.immediate = true;
    app_.utils().gotoScene("scenes.noConnection", now);
  }
}

void Boot::onReachability() {
  auto& utils = app_.utils();
  auto& net = app_.bootLinks().network();
  utils.log("NETWORK", "Network state changed.");
  if (!net.isReachable()) return;
  utils.log("NETWORK", "Network is now reachable!");
  if (net.isConnected()) return;
  // One automatic connect at a time: two would make two connections.
  if (!net.isConnecting()) net.tryAutoConnect();
  utils.log("NETWORK", "Going to login scene");
  SceneOptions now;
  now.immediate = true;
  // Reached whether or not an automatic connect is under way; only an established connection skips
  // the login scene.
  utils.gotoScene("scenes.login", now);
}

void Boot::holdTransitionIndicator() {
  if (indicatorHeld_) return;
  indicatorHeld_ = true;
  App& a = app_;
  a.activityIndicatorManager().show(ActivityCategory::transition);
  auto& board = a.storyboard();
  const std::string from = board.getCurrentSceneName();
  const std::size_t queued = board.queuedChanges();
  const bool changing = board.isChanging();
  auto release = [this] {
    if (!indicatorHeld_) return;
    indicatorHeld_ = false;
    app_.activityIndicatorManager().hide(ActivityCategory::transition);
    if (frameListener_) app_.rt().removeEnterFrameListener(frameListener_);
    frameListener_ = 0;
  };
  // Whichever road changes the scene first (this flow, the automatic connect, the error
  // handling), the indicator goes when that change starts.
  frameListener_ = a.rt().addEnterFrameListener([this, from, queued, changing, release](const engine::EnterFrameEvent&) {
    auto& b = app_.storyboard();
    // Compares with the state recorded at the start: another scene name, a longer queue (2 after
    // 1), or a change begun when none was running. A change already running at the start counts
    // only once the scene name differs.
    const bool moved = b.getCurrentSceneName() != from || b.queuedChanges() > queued || (b.isChanging() && !changing);
    if (moved) release();
  });
}

}  // namespace game

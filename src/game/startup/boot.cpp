#include "startup/boot.h"

#include "app.h"
#include "spriteVane/atlasManager.h"
#include "startup/settings.h"
#include "startup/utils.h"
#include "state/gameStateModule.h"

namespace game {

Boot& App::boot() { return module<Boot>(); }

void Boot::onOnboardingTutorialDone() {
  if (onboardingEnded_) return;
  onboardingEnded_ = true;
  auto& settings = app_.settings();
  settings.set(Settings::tutorialPlayedKey, engine::Json(true));
  settings.save();
  startLoginFlow();
}

void Boot::onOnboardingTutorialQuit() {
  if (onboardingEnded_) return;
  funnel(5);
  onOnboardingTutorialDone();
}

void Boot::startLoginFlow() {
  if (loginFlowStarted_) return;
  loginFlowStarted_ = true;
  app_.utils().log("NETWORK", "BOOT: startLoginFlow");
}

void Boot::onEnoughSpace() {
  if (!stoppedForSpace_) return;
  stoppedForSpace_ = false;
}

void Boot::showBackground() {
  auto factory = app_.atlasManager().get("content.atlasses.pallixBackgroundSheet", true);
  if (!factory) return;
  auto& stage = app_.rt().stage();
  auto bg = factory->newSpriteGroup("background", false, &stage);
  if (!bg) return;
  bg->xScale = bg->yScale = 0.75;
  bg->setReferencePoint(engine::ReferencePoint::TopLeft);
  bg->x = app_.rt().screen().screenOriginX;
  bg->y = app_.rt().screen().screenOriginY;
  bg->toBack();
}

void Boot::funnel(int step) {
  if (auto* tapi = app_.gameState().links().tapi) tapi->onFunnelProgression(step);
}

}  // namespace game

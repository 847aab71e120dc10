/*
 * Listens for system events while the scene is entered and, on a resume with enough free storage,
 * lets the boot sequence continue.
 */
#include "screens/noSpaceScreen.h"

#include "app.h"
#include "data/dictionarySingleton.h"
#include "startup/boot.h"
#include "startup/constants.h"
#include "startup/utils.h"

namespace game {

NoSpaceScreen::~NoSpaceScreen() { stopListening(); }

void NoSpaceScreen::onEnter(const SceneParams& params) {
  PanelScreen::onEnter(params);
  stopListening();  // one listener, however often the scene is entered
  rt_ = &app().rt();
  std::weak_ptr<BaseModule> weak = weak_from_this();
  systemListener_ = app().rt().addSystemListener([weak](const engine::SystemEvent& e) {
    if (auto s = std::static_pointer_cast<NoSpaceScreen>(weak.lock())) s->onSystem(e);
  });
}

void NoSpaceScreen::onExit() {
  PanelScreen::onExit();
  stopListening();
}

void NoSpaceScreen::removeSelf() {
  stopListening();
  PanelScreen::removeSelf();
}

bool NoSpaceScreen::hasEnoughSpace() {
  App& a = app();
  const double free = a.utils().getDiskFreeSizeInMegabytes();
  const auto& c = a.constants();
  // If the other files needed 20 MB and the whole 50, 30 MB free would pass only with the
  // dictionary on disk.
  return (a.dictionarySingleton().isOnDisk() && free >= c.diskOtherSpace) || free >= c.diskTotalRequiredSpace;
}

void NoSpaceScreen::onSystem(const engine::SystemEvent& e) {
  if (e.type != engine::SystemEventType::applicationResume || !hasEnoughSpace()) return;
  // Stopped before the hand-over, so that a later resume cannot trigger it again.
  stopListening();
  app().boot().onEnoughSpace();
}

void NoSpaceScreen::stopListening() {
  // Zero means no listener, so the repeated calls from exit, removal and destructor are harmless.
  if (systemListener_ == 0) return;
  if (rt_) rt_->removeSystemListener(systemListener_);
  systemListener_ = 0;
}

}  // namespace game

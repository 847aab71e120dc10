/*
 * Runs the whole app in a real SDL window and hands tests its screens. open builds the runtime
 * first, then the mouse and the app on top of it, and close takes them down before the runtime. In
 * between, the test steps the frames itself, so open must have succeeded before the other methods
 * are used.
 */
#include "support/windowGame.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "scenes/game.h"
#include "scenes/tutorial.h"
#include "screens/gameScreen.h"
#include "screens/tutorialScreen.h"
#include "storyboard/storyboard.h"
#include "support/windowRuntime.h"

namespace testing_support {

engine::DeviceProfile shippedProfile(const std::string& file) {
  return engine::DeviceProfile::load(std::string(TINDRAL_RESOURCE_DIR) + "/content/profiles/" + file);
}

void WindowGame::close() {
  mouse.reset();
  app.reset();
  // SDL's event state is shared by the process, so motion events are switched on again for the
  // next window. The check makes a second close, such as the destructor's after TearDown, do
  // nothing.
  if (rt) {
    rt.reset();
    SDL_EventState(SDL_MOUSEMOTION, SDL_ENABLE);
  }
}

bool WindowGame::open(const std::string& dir, std::string& why, const engine::DeviceProfile& profile,
                      game::AppOptions options) {
  rt = makeWindowRuntime(dir, why, TINDRAL_RESOURCE_DIR, &backend, profile);
  if (!rt) return false;
  // The X server's pointer may sit over the window: its motion is no part of the clicks.
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  mouse = std::make_unique<WindowMouse>(*rt, *backend);
  app = std::make_unique<game::App>(*rt, std::move(options));
  app->start();
  return true;
}

void WindowGame::frames(int n) {
  for (int i = 0; i < n; ++i) rt->step();
}

void WindowGame::click(const engine::DisplayObjectPtr& o) {
  // ASSERT_TRUE returns from this method only: a null object fails the test, but the caller's next
  // lines still run.
  ASSERT_TRUE(o);
  mouse->click(o->contentBounds());
}

std::shared_ptr<game::TutorialScreen> WindowGame::tutorial() const {
  auto s = std::dynamic_pointer_cast<game::TutorialScene>(app->storyboard().getScene("scenes.tutorial"));
  return s ? s->screen() : nullptr;
}

std::shared_ptr<game::GameScreen> WindowGame::gameScreen() const {
  auto s = std::dynamic_pointer_cast<game::GameScene>(app->storyboard().getScene("scenes.game"));
  return s ? s->screen() : nullptr;
}

}  // namespace testing_support

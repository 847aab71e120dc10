#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app.h"
#include "engine/backends/sdl/sdlBackend.h"
#include "engine/runtime.h"
#include "support/windowMouse.h"

namespace game {
class GameScreen;
class TutorialScreen;
}

namespace testing_support {

// A device profile the game ships (content/profiles/FILE of the built content).
engine::DeviceProfile shippedProfile(const std::string& file);

// The whole game in a real SDL window (under Xvfb) on the virtual clock, clicked with the
// mouse through the window's own event loop.
class WindowGame {
 public:
  WindowGame() = default;
  ~WindowGame() { close(); }
  WindowGame(const WindowGame&) = delete;
  WindowGame& operator=(const WindowGame&) = delete;

  // Opens the window and starts the app; false with `why` set when no window can be had.
  bool open(const std::string& dir, std::string& why, const engine::DeviceProfile& profile = {},
            game::AppOptions options = {});

  // Ends the app and the window; a fixture calls it in TearDown, before its own server and
  // folders go.
  void close();

  void frames(int n);
  template <class Pred>
  bool framesUntil(Pred pred, int maxFrames = 900) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      rt->step();
    }
    return pred();
  }
  // Frames on the virtual clock while a server answers in real time.
  template <class Pred>
  bool until(Pred pred, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (pred()) return true;
      rt->step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
  }
  // A left click on the middle of the object: down in one frame, up in the next.
  void click(const engine::DisplayObjectPtr& o);
  std::shared_ptr<game::TutorialScreen> tutorial() const;
  std::shared_ptr<game::GameScreen> gameScreen() const;

  engine::SdlBackend* backend = nullptr;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<game::App> app;
  std::unique_ptr<WindowMouse> mouse;
};

}  // namespace testing_support

#pragma once
#include <memory>
#include <string>

namespace engine {

class Runtime;
class AudioDevice;

// Where frames go and input comes from: a window (SDL) or nothing (headless).
class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  // Called once the runtime exists.
  virtual void attach(Runtime&) {}
  // Feeds window and input events into the runtime.
  virtual void pollEvents(Runtime&) {}
  // Draws the frame.
  virtual void present(Runtime&) {}
  // Writes the last frame as PNG; false with a message in `error` when it cannot.
  virtual bool screenshot(Runtime&, const std::string& path, std::string* error) {
    if (error) *error = std::string("the ") + name() + " backend cannot take screenshots yet";
    (void)path;
    return false;
  }
  // The audio this backend offers.
  virtual std::unique_ptr<AudioDevice> makeAudio();
  // Must the runtime itself swallow touches that begin while the busy indicator shows? Not
  // when the backend's own modal layer does it before a touch reaches the runtime (a window's).
  virtual bool runtimeSwallowsBusyTouches() const { return false; }
};

// Draws nothing while it runs; a screenshot draws the current frame offscreen.
class HeadlessBackend : public Backend {
 public:
  const char* name() const override { return "headless"; }
  // Headless input follows the window's: nothing new reaches the app under the indicator.
  bool runtimeSwallowsBusyTouches() const override { return true; }
  bool screenshot(Runtime& rt, const std::string& path, std::string* error) override;
};

}  // namespace engine

#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/runtime.h"

namespace testing_support {

// A headless engine on a virtual clock, with its own documents and temporary folders.
class TestEngine {
 public:
  explicit TestEngine(engine::DeviceProfile profile = {}, std::string resourceDir = TINDRAL_RESOURCE_DIR);
  ~TestEngine();

  engine::Runtime& rt() { return *rt_; }
  engine::VirtualClock& clock() { return *clock_; }
  engine::RecordingAudio& audio();
  const std::string& documentsDir() const { return docs_; }
  const std::string& tempDir() const { return tmp_; }

  void nextFrame() { rt_->step(); }
  // Steps whole frames until at least `ms` have passed.
  void runFor(double ms);
  // Steps frames until `pred` holds or `maxMs` pass; returns whether it held.
  template <typename Pred>
  bool runUntil(Pred pred, double maxMs = 10000) {
    double end = rt_->getTimer() + maxMs;
    while (!pred()) {
      if (rt_->getTimer() >= end) return false;
      rt_->step();
    }
    return true;
  }

  // Display objects by name or by text, searching the whole stage (first in draw order).
  engine::DisplayObjectPtr find(const std::string& name) const;
  std::shared_ptr<engine::Text> findText(const std::string& text) const;

  // Input at content points.
  void tap(double x, double y);
  void touch(engine::TouchPhase phase, double x, double y, int id = 0);
  void drag(double x0, double y0, double x1, double y1, int steps = 4);
  // A key press: down then up. Returns whether the up was handled.
  bool pressKey(const std::string& name);

  engine::AlertHandle currentAlert() const { return rt_->native().currentAlert(); }
  void answerAlert(int index);

 private:
  std::string root_, docs_, tmp_;
  engine::VirtualClock* clock_ = nullptr;
  std::unique_ptr<engine::Runtime> rt_;
};

// A fresh empty folder for one test, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace testing_support

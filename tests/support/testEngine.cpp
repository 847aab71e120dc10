/*
 * Runs a headless runtime on a virtual clock, with documents and temporary folders of its own
 * under one root that is deleted at the end. Tests move time by running frames, put touches and
 * keys straight into the runtime, and look up objects by walking the stage tree.
 */
#include "support/testEngine.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace testing_support {

namespace fs = std::filesystem;

namespace {
std::string makeTempRoot() {
  std::string tmpl = (fs::temp_directory_path() / "tindral-test-XXXXXX").string();
  std::string buf = tmpl;
  // mkdtemp makes the folder and writes the unique name over the X's in the buffer. On failure the
  // unchanged template is returned and no folder has been made.
  if (!::mkdtemp(buf.data())) return tmpl;
  return buf;
}

engine::DisplayObjectPtr findIn(const engine::DisplayObjectPtr& o,
                                const std::function<bool(const engine::DisplayObject&)>& match) {
  // Searches depth first, an object before its children and children in order, so the first match
  // wins. The object passed in must not be null.
  if (match(*o)) return o;
  if (o->kind() == engine::DisplayObject::Kind::Group) {
    for (auto& c : static_cast<engine::Group&>(*o).children())
      if (auto r = findIn(c, match)) return r;
  }
  return nullptr;
}
}  // namespace

TempDir::TempDir() : path_(makeTempRoot()) {}
TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

TestEngine::TestEngine(engine::DeviceProfile profile, std::string resourceDir) : root_(makeTempRoot()) {
  docs_ = root_ + "/documents";
  tmp_ = root_ + "/tmp";
  engine::RuntimeConfig cfg;
  cfg.resourceDir = std::move(resourceDir);
  cfg.documentsDir = docs_;
  cfg.tempDir = tmp_;
  cfg.profile = std::move(profile);
  auto clock = std::make_unique<engine::VirtualClock>();
  // The runtime takes ownership of the clock below, so this plain pointer is valid only while the
  // runtime lives.
  clock_ = clock.get();
  rt_ = std::make_unique<engine::Runtime>(cfg, std::move(clock), std::make_unique<engine::HeadlessBackend>());
}

TestEngine::~TestEngine() {
  // The runtime goes before the folders it was given are deleted.
  rt_.reset();
  std::error_code ec;
  fs::remove_all(root_, ec);
}

engine::RecordingAudio& TestEngine::audio() { return dynamic_cast<engine::RecordingAudio&>(rt_->audio()); }

void TestEngine::runFor(double ms) {
  // Whole steps are run, so the time may overshoot: with steps of 10 ms, 25 ms ends at 30. The
  // small margin keeps a rounding error from costing an extra step.
  double end = rt_->getTimer() + ms;
  while (rt_->getTimer() + 1e-9 < end) rt_->step();
}

engine::DisplayObjectPtr TestEngine::find(const std::string& name) const {
  // An empty name finds nothing, rather than the first object without a name.
  return findIn(rt_->stagePtr(), [&](const engine::DisplayObject& o) { return !name.empty() && o.name == name; });
}

std::shared_ptr<engine::Text> TestEngine::findText(const std::string& text) const {
  auto o = findIn(rt_->stagePtr(), [&](const engine::DisplayObject& d) {
    return d.kind() == engine::DisplayObject::Kind::Text && static_cast<const engine::Text&>(d).text() == text;
  });
  return std::static_pointer_cast<engine::Text>(o);
}

void TestEngine::touch(engine::TouchPhase phase, double x, double y, int id) { rt_->injectTouch(id, phase, x, y); }

void TestEngine::tap(double x, double y) {
  touch(engine::TouchPhase::began, x, y);
  touch(engine::TouchPhase::ended, x, y);
}

void TestEngine::drag(double x0, double y0, double x1, double y1, int steps) {
  touch(engine::TouchPhase::began, x0, y0);
  // With 4 steps from 0 to 100 the moves land on 25, 50, 75 and 100, so the last is already at the
  // end point. No frame runs between them.
  for (int i = 1; i <= steps; ++i) {
    double f = static_cast<double>(i) / steps;
    touch(engine::TouchPhase::moved, x0 + (x1 - x0) * f, y0 + (y1 - y0) * f);
  }
  touch(engine::TouchPhase::ended, x1, y1);
}

bool TestEngine::pressKey(const std::string& name) {
  rt_->dispatchKey({name, "down"});
  // The result is that of the release; the press's own is dropped.
  return rt_->dispatchKey({name, "up"});
}

void TestEngine::answerAlert(int index) { rt_->native().clickAlert(currentAlert(), index); }

}  // namespace testing_support

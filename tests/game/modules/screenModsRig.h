#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app.h"
#include "engine/audio.h"
#include "storyboard/storyboard.h"
#include "support/testApp.h"

namespace screen_mods_rig {

// A scene that records the changes reaching it.
struct Arrival {
  std::string scene;
  game::SceneParams params;
};

class RecordingScene : public game::SceneModule {
 public:
  RecordingScene(game::App& app, std::string name, std::shared_ptr<std::vector<Arrival>> log,
                 std::shared_ptr<std::function<void()>> onArrive)
      : SceneModule(app), name_(std::move(name)), log_(std::move(log)), onArrive_(std::move(onArrive)) {}

 protected:
  void createScene(const game::SceneEvent&) override { app().rt().newRect(view.get(), 0, 0, 320, 480); }
  void willEnterScene(const game::SceneEvent& e) override {
    log_->push_back({name_, e.params});
    if (*onArrive_) (*onArrive_)();
  }

 private:
  std::string name_;
  std::shared_ptr<std::vector<Arrival>> log_;
  std::shared_ptr<std::function<void()>> onArrive_;
};

// The shipped resources on a headless app, with recording scenes for the names given.
struct Rig {
  testing_support::TestApp t;
  std::shared_ptr<std::vector<Arrival>> arrivals = std::make_shared<std::vector<Arrival>>();
  // Runs when a recording scene is about to enter.
  std::shared_ptr<std::function<void()>> onArrive = std::make_shared<std::function<void()>>();

  explicit Rig(const std::vector<std::string>& scenes = {}, testing_support::TestApp::Options o = {}) : t(o) {
    t.app().storyboard().init();  // its stage lies beneath what the test adds
    for (const auto& name : scenes) {
      auto log = arrivals;
      auto hook = onArrive;
      t.app().storyboard().registerScene(
          name, [name, log, hook](game::App& a) { return std::make_shared<RecordingScene>(a, name, log, hook); });
    }
    t.nextFrame();
  }
  engine::Runtime& rt() { return t.rt(); }
  // A tap at the centre of the object's content bounds.
  void tapOn(const engine::DisplayObjectPtr& o) {
    auto b = o->contentBounds();
    t.engine().tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  std::vector<std::string> sounds() { return t.engine().audio().playedNames(); }
  void clearSounds() { t.engine().audio().clearPlays(); }
  // The settings file as written, or empty.
  std::string settingsFile() {
    return t.rt().files().read("settings", engine::BaseDir::documents).value_or("");
  }
};

}  // namespace screen_mods_rig

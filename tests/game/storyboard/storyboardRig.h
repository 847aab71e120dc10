/*
 * Gives the storyboard tests a running app with four small scenes that report what happens to
 * them. Rig registers a factory for each letter, and the scene it makes appends its events to a
 * trace shared by all four. Tests start changes with go(), read the events with take() and reach
 * into `scenes` to set answers or actions.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app.h"
#include "engine/easing.h"
#include "storyboard/storyboard.h"
#include "support/testApp.h"

namespace storyboard_rig {

using Trace = std::vector<std::string>;

// Gives the params as the trace shows them: page 2 and paused become "(page=2,paused)", and params
// with neither set add nothing.
inline std::string describe(const game::SceneParams& p) {
  std::string s;
  if (p.page) s += "page=" + std::to_string(*p.page);
  if (p.paused) s += std::string(s.empty() ? "" : ",") + "paused";
  return s.empty() ? "" : "(" + s + ")";
}

inline game::SceneParams pageParams(int page) {
  game::SceneParams p;
  p.page = page;
  return p;
}

// A scene that records every event as "<letter>:<event>(params)" and can be given actions.
class RecordingScene : public game::SceneModule {
 public:
  RecordingScene(game::App& app, std::string tag, std::shared_ptr<Trace> trace)
      : SceneModule(app), tag_(std::move(tag)), trace_(std::move(trace)) {}
  std::map<std::string, std::function<void()>> on;  // runs after the event is recorded
  bool backAnswer = false, menuAnswer = false;

 protected:
  void record(const std::string& what, const game::SceneEvent& e) {
    trace_->push_back(tag_ + ":" + what + describe(e.params));
    if (auto it = on.find(what); it != on.end()) {
      // Runs a copy, because an action may erase or replace its own entry in `on` while it runs.
      auto fn = it->second;
      fn();
    }
  }
  void createScene(const game::SceneEvent& e) override {
    // A full-width view, so slides have a width to travel.
    app().rt().newRect(view.get(), 0, 0, 320, 480);
    record("create", e);
  }
  void willEnterScene(const game::SceneEvent& e) override { record("willEnter", e); }
  void enterScene(const game::SceneEvent& e) override { record("enter", e); }
  void exitScene(const game::SceneEvent& e) override { record("exit", e); }
  void didExitScene(const game::SceneEvent& e) override { record("didExit", e); }
  void destroyScene(const game::SceneEvent& e) override { record("destroy", e); }
  // Key events go straight into the trace with their phase, so actions in `on` do not run for
  // them.
  bool onBackKeyPressed(const game::SceneEvent& e) override {
    trace_->push_back(tag_ + ":back:" + e.key->phase);
    return backAnswer;
  }
  bool onMenuKeyPressed(const game::SceneEvent& e) override {
    trace_->push_back(tag_ + ":menu:" + e.key->phase);
    return menuAnswer;
  }

 private:
  std::string tag_;
  std::shared_ptr<Trace> trace_;
};

// An app with scenes "scenes.a" to "scenes.d" registered and a sound for the keys.
struct Rig {
  // Declared before the app, so the resource directory is destroyed after it.
  testing_support::TestResources res;
  std::unique_ptr<testing_support::TestApp> t;
  std::shared_ptr<Trace> trace = std::make_shared<Trace>();
  std::map<std::string, std::shared_ptr<RecordingScene>> scenes;  // by letter, the latest made

  explicit Rig(engine::DeviceProfile profile = {}) {
    // Has to exist before the app starts on this directory. The four letters are no playable
    // sound; the tests look only at the names of what was played.
    res.write("content/audio/Softkey.wav", "RIFF");
    testing_support::TestApp::Options o;
    o.resourceDir = res.path();
    o.profile = profile;
    t = std::make_unique<testing_support::TestApp>(o);
    sb().init();
    for (std::string tag : {"a", "b", "c", "d"}) {
      // Copies the tag, since the loop variable is gone when the factory runs, and keeps `this`,
      // so a Rig must not move. A scene made again replaces the earlier one in `scenes`.
      sb().registerScene("scenes." + tag, [this, tag](game::App& a) {
        auto s = std::make_shared<RecordingScene>(a, tag, trace);
        scenes[tag] = s;
        return s;
      });
    }
  }
  game::Storyboard& sb() { return t->app().storyboard(); }
  void go(const std::string& tag, const std::string& effect, double time = 500, game::SceneParams params = {}) {
    game::SceneChangeOptions o;
    o.effect = effect;
    o.time = time;
    o.params = params;
    sb().gotoScene("scenes." + tag, o);
  }
  // Empties the trace in place, because the scenes hold the same object and would go on writing to
  // an old one.
  Trace take() {
    Trace out = *trace;
    trace->clear();
    return out;
  }
  // The letter must have been visited once, as at() throws otherwise. The view is null after a
  // purge.
  engine::GroupPtr view(const std::string& tag) { return scenes.at(tag)->view; }
};

}  // namespace storyboard_rig

/*
 * Moves the game from scene to scene, one change at a time, with input blocked while a change
 * runs. gotoScene makes the scene if needed, sends the leaving and entering events and starts one
 * or two halves; halfEnded counts them down, and complete unlocks input, clears the change's state
 * and lets runNext take the next queued change. While changing_ or reloading_ is set, new requests
 * go to queue_, so a scene may ask for a change from inside its own event handler.
 */
#include "storyboard/storyboard.h"

#include "app.h"
#include "audio/audio.h"
#include "plugins/nativeWrapper.h"
#include "startup/utils.h"
#include "storyboard/sceneTable.h"

namespace game {

namespace {
constexpr const char* kLog = "STORYBOARD";

SceneEvent event(const char* name, const SceneParams& params = {}) { return SceneEvent{name, params, std::nullopt}; }
}  // namespace

Storyboard& App::storyboard() { return module<Storyboard>(); }

// The key listener comes with the module, ahead of any later one (the audio module's volume
// keys among them), so that every key release reaches the manager.
Storyboard::Storyboard(App& app) : app_(app) {
  keyListener_ = app_.rt().addKeyListener([this](const engine::KeyEvent& e) { return _onHwKeyPressed(e); });
}

Storyboard::~Storyboard() {
  if (keyListener_) app_.rt().removeKeyListener(keyListener_);
  // The stage's listeners (the input lock's) must not outlive the manager.
  if (stage_) stage_->removeSelf();
}

void Storyboard::init() {
  // gotoScene and reloadScene call this on each use, so a repeated call must leave the existing
  // stage and its lock alone.
  if (stage_) return;
  auto& rt = app_.rt();
  stage_ = rt.newGroup();
  stage_->name = "storyboardStage";
  const auto& screen = rt.screen();
  auto& utils = app_.utils();
  lock_ = rt.newRect(stage_.get(), screen.screenOriginX, screen.screenOriginY, utils.getFullscreenWidth(),
                     utils.getFullscreenHeight());
  lock_->name = "storyboardInputLock";
  lock_->isVisible = false;
  // The rectangle is not drawn but must still be found by hit testing. Its two listeners give back
  // locked_, so they claim touches and taps only while a change runs.
  lock_->isHitTestable = true;
  lock_->addTouchListener([this](engine::TouchEvent&) { return locked_; });
  lock_->addTapListener([this](engine::TapEvent&) { return locked_; });
}

// Replaces an earlier factory of the same name. A scene already made stays in scenes_, so the new
// factory is used only once that scene has been removed.
void Storyboard::registerScene(const std::string& sceneName, SceneFactory factory) {
  extraFactories_[sceneName] = std::move(factory);
}

bool Storyboard::knows(const std::string& sceneName) const {
  return scenes_.count(sceneName) || extraFactories_.count(sceneName) || sceneTable().count(sceneName);
}

std::shared_ptr<Scene> Storyboard::getScene(const std::string& sceneName) const {
  auto it = scenes_.find(sceneName);
  return it == scenes_.end() ? nullptr : it->second;
}

// Gives the kept scene object, or makes one and keeps it. Registered factories win over the table.
// Null means that there is no factory or that the factory made nothing; neither case is stored, so
// a later call tries again.
std::shared_ptr<Scene> Storyboard::ensureScene(const std::string& sceneName) {
  if (auto s = getScene(sceneName)) return s;
  const SceneFactory* factory = nullptr;
  if (auto it = extraFactories_.find(sceneName); it != extraFactories_.end()) factory = &it->second;
  else if (auto jt = sceneTable().find(sceneName); jt != sceneTable().end()) factory = &jt->second;
  if (!factory) return nullptr;
  auto scene = (*factory)(app_);
  if (scene) scenes_[sceneName] = scene;
  return scene;
}

void Storyboard::makeView(Scene& scene) {
  scene.view = app_.rt().newGroup(stage_.get());
  // The new group was just added to the stage above the lock; without this step the scene's own
  // objects would get touches during a change.
  lock_->toFront();
}

void Storyboard::gotoScene(const std::string& sceneName, const SceneChangeOptions& options) {
  auto& utils = app_.utils();
  init();
  utils.log(kLog, "Going To Scene", sceneName.empty() ? std::string("nil") : sceneName);
  if (changing_ || reloading_ > 0) {
    utils.log(kLog, "Already In Transition, Queueing");
    // Only the head of the queue is compared. With A and B waiting, another request for A is
    // dropped, while another for B is added at the end.
    if (queue_.empty() || queue_.front().sceneName != sceneName) queue_.push_back({sceneName, options});
    else utils.log(kLog, "Scene " + sceneName + " already in queue.");
    return;
  }
  if (sceneName != current_ && !knows(sceneName)) {
    // Names also come from server data: a scene that does not exist changes nothing.
    utils.log(kLog, "Unknown Scene, Ignored", sceneName);
    // This call may itself have come from the queue, so the changes behind the unknown name must
    // be started here or they would stay waiting.
    runNext();
    return;
  }
  locked_ = true;
  if (sceneName == current_) {
    utils.log(kLog, "Already In Scene, Reloading");
    changing_ = true;  // a change asked for during the reload waits for the completion
    reloadCurrent(false);
    complete();
    return;
  }
  changing_ = true;
  auto scene = ensureScene(sceneName);
  if (!scene) {  // the factory made nothing
    utils.log(kLog, "Unknown Scene, Ignored", sceneName);
    complete();
    return;
  }
  params_ = options.params;
  // A scene without a view is either new or purged, and in both cases it needs createScene. The
  // view stays hidden while the scene fills it.
  if (!scene->view) {
    makeView(*scene);
    scene->view->isVisible = false;
    scene->dispatchEvent(event(sceneEvent::createScene, params_));
  }
  oldScene_ = current_.empty() ? nullptr : getScene(current_);
  newScene_ = scene;
  // Both names change before exitScene goes out, so handlers of the leaving scene already read the
  // new scene as current, and purgeAll called from one of them spares the new scene.
  previous_ = current_;
  current_ = sceneName;
  if (scene->view) scene->view->isVisible = true;
  if (oldScene_) oldScene_->dispatchEvent(event(sceneEvent::exitScene));
  scene->dispatchEvent(event(sceneEvent::willEnterScene, params_));
  if (oldScene_ && oldScene_->view) oldScene_->view->x = 0;

  const double contentW = engine::ScreenMetrics::contentWidth;
  const double L = app_.rt().screen().screenOriginX;
  const double time = options.time.value_or(kDefaultTime);
  const std::string effect = options.effect.value_or("instant");
  auto oldView = oldScene_ ? oldScene_->view : nullptr;
  auto newView = scene->view;
  double oldW = oldView ? oldView->width() : 0;
  // Must be set before any half starts, since halfEnded counts it down. The first scene of all has
  // no leaving half, so one end completes the change.
  halves_ = oldScene_ ? 2 : 1;
  bool hadOld = oldScene_ != nullptr;
  if (effect == "slideLeft" || effect == "slideRight") {
    bool left = effect == "slideLeft";
    // L is the screen's left edge in content units, at or below zero when the screen is wider than
    // the content. Taking a content width of 320 and L of -20, slideLeft starts the new view at
    // 340, and an old view 360 wide travels to -380; slideRight mirrors both numbers.
    if (newView) newView->x = left ? contentW - L : L - contentW;
    if (hadOld) runHalf(oldView, left ? L - oldW : oldW - L, time, true);
    runHalf(newView, 0, time, false);
    return;
  }
  if (newView) newView->x = L - contentW;
  if (hadOld) {
    if (oldView) oldView->x = oldW - L;
    // The leaving half ends first, so the old scene gets didExitScene before the new one gets
    // enterScene.
    halfEnded(true);
  }
  // The view is read from the scene again, as the didExitScene handler has run since newView was
  // taken.
  if (scene->view) scene->view->x = 0;
  halfEnded(false);
}

void Storyboard::runHalf(const engine::GroupPtr& view, double toX, double time, bool oldHalf) {
  auto& rt = app_.rt();
  engine::TransitionParams p;
  p.props.x = toX;
  p.time = time;
  p.easing = "inOutQuad";
  if (view) rt.to(view, p);
  // The half's end is timed on a stand-in that nothing can remove, so that a purge of the
  // view during the slide cannot hold the change (and the input lock) for ever. It ends in
  // the same frame as the view's slide, after it.
  auto pacer = std::make_shared<engine::Group>();
  // Expires together with alive_ when the manager is destroyed, so a transition that ends later
  // does not touch it.
  std::weak_ptr<const void> alive = alive_;
  p.props.x = 1;
  // Set only after the view's own transition was started, so the pacer alone reports the end and
  // each half is counted once. The callback holds the pacer and so keeps it alive.
  p.onComplete = [this, alive, oldHalf, pacer] {
    if (alive.lock()) halfEnded(oldHalf);
  };
  rt.to(pacer, p);
}

void Storyboard::halfEnded(bool oldHalf) {
  if (oldHalf) {
    // The local copy keeps the scene object alive even if its handler has it removed from scenes_.
    if (auto old = oldScene_) {
      old->dispatchEvent(event(sceneEvent::didExitScene));
      if (old->view) old->view->isVisible = false;
    }
  } else if (auto scene = newScene_) {
    scene->dispatchEvent(event(sceneEvent::enterScene, params_));
  }
  if (--halves_ == 0) complete();
}

void Storyboard::complete() {
  app_.utils().log(kLog, "SceneChange Completed");
  // The flags must be cleared before runNext: with changing_ still set, it would return at once
  // and the queue would never move.
  locked_ = false;
  changing_ = false;
  oldScene_.reset();
  newScene_.reset();
  params_ = {};
  runNext();
}

void Storyboard::runNext() {
  if (changing_ || reloading_ > 0 || queue_.empty()) return;
  // Taken out of the queue before the call, because gotoScene receives references to the name and
  // options and may itself add to the queue.
  Change next = std::move(queue_.front());
  queue_.pop_front();
  gotoScene(next.sceneName, next.options);
}

// Giving back true means the request was passed on; the change may still be waiting in the queue.
bool Storyboard::gotoOutsideScene(const std::string& sceneName, const SceneChangeOptions& options) {
  if (isDeveloperScene(sceneName) || !knows(sceneName)) {
    app_.utils().log(kLog, "Scene From Outside Refused", sceneName);
    return false;
  }
  gotoScene(sceneName, options);
  return true;
}

void Storyboard::reloadCurrent(bool purge) {
  auto scene = getScene(current_);
  if (!scene) return;
  // A counter and not a flag: a handler may call reloadScene again, and the end of the inner
  // reload must not release the queue while the outer one is still sending events.
  ++reloading_;
  scene->dispatchEvent(event(sceneEvent::exitScene));
  scene->dispatchEvent(event(sceneEvent::didExitScene));
  if (purge) purgeScene(current_);
  // True after a purge, and also when the view was purged earlier by other means. The events of a
  // reload carry no params.
  if (!scene->view) {
    makeView(*scene);
    scene->dispatchEvent(event(sceneEvent::createScene));
  }
  scene->dispatchEvent(event(sceneEvent::willEnterScene));
  scene->dispatchEvent(event(sceneEvent::enterScene));
  --reloading_;
}

void Storyboard::reloadScene(bool purge) {
  init();
  reloadCurrent(purge);
  runNext();  // what was asked for during the reload
}

void Storyboard::purgeScene(const std::string& sceneName) {
  auto scene = getScene(sceneName);
  if (!scene || !scene->view) return;
  // Sent while the view still exists, so the scene can release what it holds there. The scene
  // object stays in scenes_, and the empty view makes the next change send createScene again.
  scene->dispatchEvent(event(sceneEvent::destroyScene));
  app_.utils().safeRemove(scene->view);
  scene->view = nullptr;
}

void Storyboard::purgeAll() {
  // Names are gathered first, since a destroyScene handler may remove scenes and so invalidate an
  // iterator over the map. During a slide the leaving scene is no longer current and is purged
  // too.
  std::vector<std::string> names;
  for (auto& [name, scene] : scenes_)
    if (name != current_) names.push_back(name);
  for (auto& n : names) purgeScene(n);
}

void Storyboard::removeScene(const std::string& sceneName) {
  if (!getScene(sceneName)) return;
  purgeScene(sceneName);
  scenes_.erase(sceneName);  // the next change to it makes a new scene object
}

void Storyboard::removeAll() {
  std::vector<std::string> names;
  for (auto& [name, scene] : scenes_)
    if (name != current_) names.push_back(name);
  for (auto& n : names) removeScene(n);
}

// The argument is not used; the printed call stack shows which function was called.
void Storyboard::notProvided(const char*) {
  auto& utils = app_.utils();
  std::string stack = "\n";
  stack.append(Utils::getCallstack());
  utils.printError("Storyboard Function Not Yet Implemented", stack);
}

void Storyboard::hideOverlay() { notProvided("hideOverlay"); }
void Storyboard::showOverlay() { notProvided("showOverlay"); }
void Storyboard::loadScene() { notProvided("loadScene"); }
void Storyboard::printMemUsage() { notProvided("printMemUsage"); }

bool Storyboard::_onHwKeyPressed(const engine::KeyEvent& e) {
  if (current_.empty()) return false;
  auto scene = getScene(current_);
  if (!scene) return false;
  auto& utils = app_.utils();
  utils.log(kLog, "Phase: " + e.phase, "Key: " + e.keyName);
  if (e.phase == "up") app_.audio().play("Softkey");
  // The event carries the original key event, so a scene can tell a press from a release.
  SceneEvent ev{"", {}, e};
  if (e.keyName == "back") {
    ev.name = sceneEvent::onBackKeyPressed;
    bool handled = scene->dispatchEvent(ev);
    // The scene is asked in each phase, but the app ends only on an unhandled release, so the
    // press alone does not close it.
    if (e.phase == "up" && !handled) app_.nativeWrapper().exit();
    return true;  // the system's own back action never runs
  }
  if (e.keyName == "menu") {
    ev.name = sceneEvent::onMenuKeyPressed;
    return scene->dispatchEvent(ev);
  }
  return false;
}

}  // namespace game

/*
 * Shows one set at a time through a single image and steps it by the factory's clock. applySet()
 * swaps the set and stops playing, play() fixes a start time, and advance() works out the frame
 * from the time elapsed since then, so slow ticks skip frames instead of stretching the sequence.
 * The factory is held weakly; once it is gone, setSet() and play() change nothing.
 */
#include "engine/sprite/spriteGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "engine/sprite/spriteFactory.h"

namespace engine::sprite {

SpriteGroup::~SpriteGroup() = default;

void SpriteGroup::init(std::shared_ptr<SpriteFactory> factory, std::shared_ptr<const SpriteSet> set) {
  factory_ = factory;
  // Must exist before applySet(), since showFrame() returns early without an image.
  image_ = Image::createFrame(this, set->sheet->imagePath, {}, 1, 1);
  applySet(std::move(set));
}

double SpriteGroup::now() const {
  auto f = factory_.lock();
  return f ? f->runtime().getTimer() : 0;
}

Bounds SpriteGroup::localBounds() const {
  Bounds b = Group::localBounds();
  if (set_) {
    b.add(Point{0, 0});
    b.add(Point{static_cast<double>(set_->sourceWidth), static_cast<double>(set_->sourceHeight)});
  }
  return b;
}

void SpriteGroup::setReferencePoint(ReferencePoint rp) {
  customRef_ = true;
  Group::setReferencePoint(rp);
}

void SpriteGroup::applySet(std::shared_ptr<const SpriteSet> set) {
  set_ = std::move(set);
  playing_ = false;
  paused_ = false;
  showFrame(0);
  // The object stays where it is: its reference point (x, y) is that of the new set.
  if (customRef_) {
    // Measured after showFrame(0), so the bounds are those of the new set.
    Bounds b = localBounds();
    Point f = referenceFraction(ref_);
    refOffset_ = {b.xMin + f.x * b.width(), b.yMin + f.y * b.height()};
  } else {
    refOffset_ = {set_->regX(), set_->regY()};
  }
}

// Clamps the index: 12 in a 12-frame set shows frame index 11. Stored pixels 40 wide at colorX 10
// put the image's centre at x = 30.
void SpriteGroup::showFrame(int index) {
  if (!set_ || set_->frames.empty() || !image_) return;
  index = std::clamp(index, 0, static_cast<int>(set_->frames.size()) - 1);
  frame_ = index;
  const FrameRecord& fr = set_->frames[static_cast<std::size_t>(index)];
  const PixelRect& t = fr.textureRect;
  image_->setFrame(set_->sheet->imagePath, Image::SourceRect{t.x, t.y, t.width, t.height}, t.width, t.height);
  // The image's reference is its centre; the stored pixels sit at the colour offset.
  image_->x = fr.colorX + t.width / 2.0;
  image_->y = fr.colorY + t.height / 2.0;
}

bool SpriteGroup::setSet(const std::string& name) {
  auto f = factory_.lock();
  auto set = f ? f->findSet(name) : nullptr;
  if (!set) return false;
  applySet(std::move(set));
  return true;
}

bool SpriteGroup::play(const std::string& name) {
  if (!setSet(name)) return false;
  play();
  return true;
}

void SpriteGroup::play() {
  auto f = factory_.lock();
  if (!f || isRemoved() || !set_) return;
  double t = f->runtime().getTimer();
  if (paused_) {
    // Keeps the elapsed time: paused after 120 ms and resumed at 1000, the start becomes 880.
    startMs_ = t - pausedAtMs_;
    paused_ = false;
  } else {
    startMs_ = t;
    showFrame(0);
  }
  // A restart while playing is already ticked, so it does not register again.
  if (!playing_) {
    playing_ = true;
    f->startTicking(std::static_pointer_cast<SpriteGroup>(shared_from_this()));
  }
}

void SpriteGroup::pause() {
  if (!playing_) return;
  pausedAtMs_ = now() - startMs_;
  playing_ = false;
  paused_ = true;
}

void SpriteGroup::advance(double nowMs) {
  if (!playing_ || !set_) return;
  if (isRemoved()) {
    playing_ = false;
    return;
  }
  double elapsed = nowMs - startMs_;
  if (elapsed + 1e-6 >= set_->sequence.durationMs) {
    showFrame(set_->frameCount - 1);
    // Cleared before the listeners run, so that one of them can call play() again.
    playing_ = false;
    SpriteEvent ev{"end", set_->name};
    // Keeps the group alive if a listener drops the last other reference.
    auto keep = shared_from_this();
    listeners_.walk([&](Listener& fn) {
      fn(ev);
      return false;
    });
    return;
  }
  // With 12 frames over 400 ms, 100 ms gives index 3; the tiny addition stops rounding from
  // landing one frame short.
  double per = set_->frameMs();
  int idx = per > 0 ? static_cast<int>(std::floor((elapsed + 1e-6) / per)) : 0;
  if (idx != frame_) showFrame(idx);
}

}  // namespace engine::sprite

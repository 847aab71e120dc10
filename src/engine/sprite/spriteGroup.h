#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/group.h"
#include "engine/listeners.h"
#include "engine/shapes.h"
#include "engine/sprite/spriteSheet.h"

namespace engine::sprite {

class SpriteFactory;
class Animator;

struct SpriteEvent {
  std::string phase;     // "end": a sequence that plays once has shown its last frame
  std::string sequence;  // the set whose sequence ended
};

// A display group that shows one set of its factory at a time. Its position refers to the
// set's registration point until another reference point is chosen; its size is the set's
// full frame, whatever a trimmed frame stores.
class SpriteGroup : public Group {
 public:
  using Listener = std::function<void(const SpriteEvent&)>;
  ~SpriteGroup() override;

  const std::string& setName() const { return set_->name; }
  const SpriteSet& set() const { return *set_; }
  // Shows the first frame of another set of the factory (any sheet of it), still.
  // Returns false, changing nothing, when the factory has no such set.
  bool setSet(const std::string& name);
  // Switches to the set and plays its sequence from the start.
  bool play(const std::string& name);
  // Resumes a paused sequence, or plays the current one again from its first frame.
  void play();
  void pause();
  bool isPlaying() const { return playing_; }
  // The frame shown, counting from 1 within the set.
  int currentFrame() const { return frame_ + 1; }
  // The picture now shown, for effects on it alone (its alpha apart from the group's).
  const std::shared_ptr<Image>& sprite() const { return image_; }

  ListenerId addSpriteListener(Listener fn) { return listeners_.add(std::move(fn)); }
  void removeSpriteListener(ListenerId id) { listeners_.remove(id); }

  Bounds localBounds() const override;
  void setReferencePoint(ReferencePoint rp) override;

  // Advances a playing sequence to `nowMs` (called by the factory's animator each frame).
  void advance(double nowMs);

 protected:
  friend class SpriteFactory;
  SpriteGroup() = default;
  void init(std::shared_ptr<SpriteFactory> factory, std::shared_ptr<const SpriteSet> set);
  void showFrame(int index);
  void applySet(std::shared_ptr<const SpriteSet> set);
  double now() const;

  std::weak_ptr<SpriteFactory> factory_;
  std::shared_ptr<const SpriteSet> set_;
  std::shared_ptr<Image> image_;
  int frame_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  double startMs_ = 0;     // when the sequence began (shifted on resume)
  double pausedAtMs_ = 0;  // elapsed time kept while paused
  bool customRef_ = false;
  Listeners<Listener> listeners_;
};

using SpriteGroupPtr = std::shared_ptr<SpriteGroup>;

}  // namespace engine::sprite

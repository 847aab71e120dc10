#pragma once
#include <memory>

#include "engine/displayObject.h"

namespace game {

// Makes a curtain modal: while on, it takes every touch and every tap that reaches it, so
// nothing beneath it gets them. Turning it on (or off) again changes nothing.
class CurtainSwallow {
 public:
  void on(const engine::DisplayObjectPtr& curtain);
  void off();
  void set(const engine::DisplayObjectPtr& curtain, bool swallow) { swallow ? on(curtain) : off(); }
  bool isOn() const { return touch_ != 0; }

 private:
  std::weak_ptr<engine::DisplayObject> target_;
  engine::ListenerId touch_ = 0, tap_ = 0;
};

}  // namespace game

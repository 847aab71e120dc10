#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/listeners.h"
#include "engine/runtime.h"

namespace game {

// What every turn state of one kind (live or tutorial) shares across its objects: the
// suspended flag and the one system-event listener that the latest `init` installed.
struct TurnModuleSlot {
  bool suspended = false;
  engine::ListenerId listener = 0;
  const void* owner = nullptr;
};

// The app services a turn state works with, gathered once when the state is made.
struct TurnEnvironment {
  explicit TurnEnvironment(engine::Runtime& runtime) : rt(runtime) {}

  engine::Runtime& rt;  // timers, system events, native alerts
  std::function<void(const std::string& category, const std::string& text)> log;
  std::function<void(const std::string& name)> playSound;
  // The dictionary this kind of turn checks complete rows against.
  std::function<bool(const std::string& word)> isWord;
  // A uniformly drawn index below n (n > 0): the power-ups' random picks.
  std::function<std::size_t(std::size_t n)> pick;
  std::shared_ptr<TurnModuleSlot> module;
  bool noAnimations = false;
  bool noDictValidation = false;
};

}  // namespace game

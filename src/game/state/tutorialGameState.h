#pragma once
#include <memory>
#include <optional>
#include <string>

#include "state/turnState.h"

namespace game {

// The first-launch tutorial's turn: one fixed word with one fixed clue and six attempts,
// the live word rules, no server, no telemetry and no advertisements.
class TutorialGameState : public TurnState {
 public:
  static constexpr const char* word = "LATER";
  static constexpr const char* clue = "FUTURE";

  // A tutorial turn on the app's services (GameStateModule).
  static std::shared_ptr<TutorialGameState> create(GameStateListener& listener);
  // `env.isWord` is the tutorial word list.
  static std::shared_ptr<TutorialGameState> create(GameStateListener& listener, TurnEnvironment env);

  void enter() override;
  void confirm() override;
  // The tutorial never offers the skip; a call changes nothing.
  bool onSkipTap() override;

 protected:
  TutorialGameState(GameStateListener& listener, TurnEnvironment env);
  bool offersSkip() const override { return false; }
  bool lastLetterIsFree() const override { return true; }
  std::optional<std::string> wordAt(int index) const override;
  std::optional<std::string> clueAt(int index) const override;
  void roundEndSequence() override;
};

}  // namespace game
